// The balance report's pieces: the net's reach shared with the fishing screen, the
// Monte-Carlo over hand-made water, the table arithmetic and the ratio interval.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "balance/BalanceAnalytic.h"
#include "balance/CatchMonteCarlo.h"
#include "balance/ReturnEstimate.h"
#include "engine/core/Random.h"

namespace {

FishModel kind(double probability, int rateMin, int rateMax) {
  FishModel row;
  row.defeatProbability = probability;
  row.rateMin = rateMin;
  row.rateMax = rateMax;
  return row;
}

SampledFish fish(int id, int kindIndex, float x, float y, bool onScreen = true) {
  SampledFish one;
  one.id = id;
  one.kind = kindIndex;
  one.position = reef::Vec2(x, y);
  one.box = reef::Size(40, 40);
  one.onScreen = onScreen;
  return one;
}

TEST(BalanceAnalytic, LoneFishReturnFromTheDrawsOwnResolution) {
  EXPECT_DOUBLE_EQ(BalanceAnalytic::catchChance(kind(0.0, 1, 1)), 0.0);
  EXPECT_DOUBLE_EQ(BalanceAnalytic::catchChance(kind(1.0, 1, 1)), 1.0);
  EXPECT_DOUBLE_EQ(BalanceAnalytic::catchChance(kind(-0.5, 1, 1)), 0.0);
  // 2^-25 lies between the draw's two lowest values: only a draw of 0 catches.
  EXPECT_DOUBLE_EQ(BalanceAnalytic::catchChance(kind(std::ldexp(1.0, -25), 1, 1)), std::ldexp(1.0, -24));
  EXPECT_NEAR(BalanceAnalytic::loneFishReturn(kind(0.38, 2, 3)), 0.95, 1e-6);
  EXPECT_NEAR(BalanceAnalytic::loneFishReturn(kind(0.0054, 150, 200)), 0.945, 1e-6);
}

TEST(BalanceAnalytic, RoomReturnWeighsKindsByHowOftenTheyArrive) {
  FishModel often = kind(0.5, 2, 2);  // returns 1.0
  often.appearIntervalMin = often.appearIntervalMax = 2;
  FishModel rare = kind(0.5, 1, 1);  // returns 0.5
  rare.appearIntervalMin = 6;
  rare.appearIntervalMax = 10;
  rare.teamLimitMin = rare.teamLimitMax = 0;
  EXPECT_DOUBLE_EQ(BalanceAnalytic::arrivalRate(often), 0.5);
  EXPECT_DOUBLE_EQ(BalanceAnalytic::arrivalRate(rare), 0.125);
  EXPECT_NEAR(BalanceAnalytic::roomReturn({often, rare}), (0.5 * 1.0 + 0.125 * 0.5) / 0.625, 1e-12);
  FishModel never = kind(1.0, 9, 9);  // 0_0 intervals: no ordinary arrivals to speak of
  EXPECT_NEAR(BalanceAnalytic::roomReturn({often, never}), 1.0, 1e-6);
  EXPECT_DOUBLE_EQ(BalanceAnalytic::roomReturn({}), 0.0);
}

TEST(BalanceReturnEstimate, RatioOfSumsWithADeltaMethodInterval) {
  ReturnEstimate none;
  EXPECT_EQ(none.value(), 0.0);
  EXPECT_EQ(none.halfWidth(), 0.0);

  // Shots of price 2 paying 0 or 4 half the time: return 1, per-shot sd of paid/price 1.
  ReturnEstimate e;
  for (int i = 0; i < 100; ++i) e.add(2.0, i % 2 ? 4.0 : 0.0);
  EXPECT_DOUBLE_EQ(e.value(), 1.0);
  EXPECT_NEAR(e.halfWidth(), ReturnEstimate::kZ95 * std::sqrt(100.0 / 99.0) / 10.0, 1e-12);

  ReturnEstimate a;
  ReturnEstimate b;
  for (int i = 0; i < 50; ++i) a.add(2.0, i % 2 ? 4.0 : 0.0);
  for (int i = 50; i < 100; ++i) b.add(2.0, i % 2 ? 4.0 : 0.0);
  a.merge(b);
  EXPECT_DOUBLE_EQ(a.value(), e.value());
  EXPECT_NEAR(a.halfWidth(), e.halfWidth(), 1e-12);

  // Batches of unequal cost: a constant return has no spread at all.
  ReturnEstimate batches;
  batches.add(10.0, 9.0);
  batches.add(30.0, 27.0);
  batches.add(20.0, 18.0);
  EXPECT_DOUBLE_EQ(batches.value(), 0.9);
  EXPECT_NEAR(batches.halfWidth(), 0.0, 1e-9);
}

TEST(BalanceReturnEstimate, CoversTheTrueReturnAboutNineteenTimesInTwenty) {
  reef::Random::seed(11);
  const FishModel row = kind(0.25, 3, 5);  // true return 1.0
  int covered = 0;
  for (int run = 0; run < 400; ++run) {
    ReturnEstimate e;
    for (int shot = 0; shot < 200; ++shot) e.add(1.0, row.isKill() ? row.getKillRate() : 0);
    if (e.ciLow() <= 1.0 && 1.0 <= e.ciHigh()) ++covered;
  }
  EXPECT_NEAR(covered / 400.0, 0.95, 0.03);
}

class BalanceMonteCarloTest : public ::testing::Test {
 protected:
  void SetUp() override { reef::Random::seed(5); }
};

TEST_F(BalanceMonteCarloTest, ALoneSureFishPaysRateTimesMultiplierTimesLevel) {
  const CatchMonteCarlo mc({kind(1.0, 10, 10)}, {WaterSample{{fish(1, 0, 500, 300)}}});
  ASSERT_TRUE(mc.usable());
  EXPECT_EQ(mc.shoot(2, 3), 60);
  const ReturnEstimate e = mc.run(2, 3, 1000);
  EXPECT_EQ(e.samples(), 1000);
  EXPECT_DOUBLE_EQ(e.spent(), 6000.0);
  EXPECT_DOUBLE_EQ(e.value(), 10.0);
}

TEST_F(BalanceMonteCarloTest, TheNetChoosesUniformlyAmongItsCandidates) {
  // A sure fish and a never-caught one side by side: half the nets pay, whichever is hit.
  const CatchMonteCarlo mc({kind(1.0, 4, 4), kind(0.0, 100, 100)},
                           {WaterSample{{fish(1, 0, 500, 300), fish(2, 1, 560, 300)}}});
  const ReturnEstimate e = mc.run(1, 1, 200000);
  EXPECT_NEAR(e.value(), 2.0, 0.03);
  EXPECT_LT(e.ciLow(), 2.0);
  EXPECT_GT(e.ciHigh(), 2.0);
}

TEST_F(BalanceMonteCarloTest, FarFishAndOffScreenFishAreNeverTargetsButStillCandidates) {
  // The sure fish is off screen, so it is never aimed at, yet nets on its neighbour take
  // it half the time; the far sure fish shares no net with anything.
  const std::vector<FishModel> kinds{kind(1.0, 4, 4), kind(0.0, 1, 1)};
  const CatchMonteCarlo near(kinds, {WaterSample{{fish(1, 1, 500, 300), fish(2, 0, 520, 300, false)}}});
  EXPECT_NEAR(near.run(1, 1, 100000).value(), 2.0, 0.05);
  const CatchMonteCarlo far(kinds, {WaterSample{{fish(1, 1, 100, 300), fish(2, 0, 900, 300, false)}}});
  EXPECT_EQ(far.run(1, 1, 10000).value(), 0.0);
}

TEST_F(BalanceMonteCarloTest, WaterWithNothingToShootAtOrBrokenKindsIsNotUsable) {
  EXPECT_FALSE(CatchMonteCarlo({kind(1.0, 1, 1)}, {}).usable());
  EXPECT_FALSE(CatchMonteCarlo({kind(1.0, 1, 1)}, {WaterSample{{fish(1, 0, 5, 5, false)}}}).usable());
  const CatchMonteCarlo broken({kind(1.0, 1, 1)}, {WaterSample{{fish(1, 7, 500, 300)}}});
  EXPECT_FALSE(broken.usable());
  EXPECT_EQ(broken.shoot(1, 1), 0);
  EXPECT_EQ(broken.run(1, 1, 10).value(), 0.0);
}

TEST_F(BalanceMonteCarloTest, GoldCurveStopsFiringWhenAShotCannotBePaid) {
  const CatchMonteCarlo mc({kind(0.0, 1, 1)}, {WaterSample{{fish(1, 0, 500, 300)}}});
  // Price 4, two shots a second, 10 gold: two shots in the first second, none after.
  const std::vector<int64_t> curve = mc.goldCurve(2, 2, 10, 3.0, 0.5);
  EXPECT_EQ(curve, (std::vector<int64_t>{10, 2, 2, 2}));
}

}  // namespace
