/*
 * Tests the daily online rewards: seconds online unlock five steps in order, and each claim pays
 * gold, restarts the seconds and is written to the store. The fixture fixes the date and the step
 * table, then imitates app launches by creating new logic objects over the same store. What one
 * launch saved is therefore what the next one reads. Time comes from direct ticks, except in the
 * timer test, which runs engine frames.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "app/CommonGlobal.h"
#include "data/OnlineModel.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Store.h"
#include "engine/scene/Engine.h"
#include "player/OnlineRewardsLogic.h"
#include "player/Player.h"
#include "services/StringUtil.h"

namespace {

namespace fs = std::filesystem;

// The date the clock is fixed to; stored values in the tests start with it when they are meant to
// count as the same day.
constexpr const char* kToday = "2015-06-01";
// min, gold per step: distinct values so a wrong row shows.
constexpr int kMin[5] = {60, 120, 300, 600, 1200};
constexpr int kGold[5] = {100, 200, 300, 400, 500};

class OnlineRewardsLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    ASSERT_TRUE(reef::Store::get().open(scratch.str() + "/store.db"));
    // The sink captures the fixture, so TearDown has to remove it before the fixture is destroyed.
    // The collected lines show whether a bad stored value was reported.
    reef::setLogSink([this](reef::LogLevel, const std::string&, const std::string& line) { logged.push_back(line); });
    reef::Clock::overrideToday(kToday);
    reef::Engine::get().reset();
    OnlineModel::getInstance();  // its one-time load must not overwrite the rows below
    OnlineModel::models.clear();
    for (int i = 0; i < 5; ++i) {
      rapidjson::Document row;
      const std::string json = "{\"id\":" + std::to_string(i) + ",\"min\":" + std::to_string(kMin[i]) +
                               ",\"gold\":" + std::to_string(kGold[i]) + "}";
      // Rows go through the model's own JSON reader. It is given the document itself, and the
      // stored step is then a copy in the shared table.
      row.Parse(json.c_str());
      OnlineModel step;
      step.setJsonValue(row);
      OnlineModel::models[i] = step;
    }
  }
  void TearDown() override {
    // The logic goes before the engine is reset and the store closed. Clearing the shared rows
    // afterwards keeps these made-up steps out of other tests.
    logic.reset();
    reef::Engine::get().reset();
    reef::FramePool::drain();
    OnlineModel::models.clear();
    reef::Clock::overrideToday("");
    reef::setLogSink({});
    reef::Store::get().close();
  }

  // A launch of the app: a fresh instance reading the store.
  OnlineRewardsLogic* launch() {
    OnlineRewardsLogic* const made = reef::spawn<OnlineRewardsLogic>();
    // The handle holds only the latest launch, so a pointer from an earlier call must not be used
    // after the next one.
    logic = made;
    // No scene runs in these tests, so the object is entered by itself, without a parent node.
    made->enterWithoutParent();
    EXPECT_TRUE(made->init());
    return made;
  }
  // Stores a state in the same encoding the logic uses; it takes effect at the next launch,
  // because only init reads it.
  static void storePlain(const std::string& plain) {
    reef::Store::get().setString(OnlineRewardsLogic::kStoreKey, StringUtil::xorEncodeString(plain));
  }
  static std::string storedPlain() {
    return StringUtil::xorDecodeString(reef::Store::get().getString(OnlineRewardsLogic::kStoreKey, ""));
  }
  // One tick per second, as in play, instead of a single large step.
  static void stay(OnlineRewardsLogic* l, int seconds) {
    for (int i = 0; i < seconds; ++i) l->updateLogic(1.0f);
  }
  static int64_t gold() { return CommonGlobal::getInstance()->getPlayer()->getGold(); }

  gametest::ScratchDir scratch{"online_rewards_test"};
  std::vector<std::string> logged;
  reef::Handle<OnlineRewardsLogic> logic;
};

const std::vector<int> kZeros = {0, 0, 0, 0, 0};

TEST_F(OnlineRewardsLogicTest, FirstLaunchStoresTodayWithFiveZerosBeforeAnyClaim) {
  OnlineRewardsLogic* const l = launch();
  EXPECT_EQ(storedPlain(), "2015-06-01:0|0|0|0|0");
  EXPECT_EQ(l->get_status_list(), kZeros);
  EXPECT_EQ(l->getCurrentCountDown(), kMin[0]);
}

TEST_F(OnlineRewardsLogicTest, SameDayKeepsClaimsAndALaterDayStartsOver) {
  launch();
  // Overwrites what the first launch stored, so the claims seen next can only have come from the
  // store.
  storePlain("2015-06-01:1|1|0|0|0");
  EXPECT_EQ(launch()->get_status_list(), (std::vector<int>{1, 1, 0, 0, 0}));

  reef::Clock::overrideToday("2015-06-02");
  OnlineRewardsLogic* const nextDay = launch();
  EXPECT_EQ(nextDay->get_status_list(), kZeros);
  // The new day is written at launch, before any claim, and yesterday's two claims are gone from
  // it.
  EXPECT_EQ(storedPlain(), "2015-06-02:0|0|0|0|0");
  stay(nextDay, kMin[0]);
  ASSERT_TRUE(nextDay->getRewards(0));
  EXPECT_EQ(storedPlain(), "2015-06-02:1|0|0|0|0");
}

TEST_F(OnlineRewardsLogicTest, ClaimsGoInOrderOncePerDay) {
  OnlineRewardsLogic* const l = launch();
  // 5000 s is more than any step needs, so the refusals below come from the order or the index,
  // never from the time.
  stay(l, 5000);
  EXPECT_FALSE(l->getRewards(2)) << "step 1 not claimed yet";
  EXPECT_FALSE(l->getRewards(5));
  EXPECT_FALSE(l->getRewards(-1));
  EXPECT_TRUE(l->getRewards(0));
  EXPECT_FALSE(l->getRewards(0)) << "already claimed";
  // The claim of step 0 set the seconds back to 0, so the surplus from the 5000 s is lost and step
  // 1 needs its own 120 s.
  stay(l, kMin[1]);
  EXPECT_TRUE(l->getRewards(1));
  EXPECT_EQ(storedPlain(), "2015-06-01:1|1|0|0|0");
}

TEST_F(OnlineRewardsLogicTest, ClaimableExactlyAtMinNotASecondEarlier) {
  OnlineRewardsLogic* const l = launch();
  // 59 of 60 seconds: the countdown is 1, nothing is marked claimable and a claim pays nothing.
  stay(l, kMin[0] - 1);
  EXPECT_EQ(l->getCurrentCountDown(), 1);
  EXPECT_EQ(l->getCurrentStatus(), kZeros);
  const int64_t before = gold();
  EXPECT_FALSE(l->getRewards(0));
  EXPECT_EQ(gold(), before);

  stay(l, 1);
  EXPECT_EQ(l->getCurrentCountDown(), 0);
  // In the current status 0 is waiting, 1 claimed and 2 claimable now. The 2 is worked out from
  // the seconds.
  EXPECT_EQ(l->getCurrentStatus(), (std::vector<int>{2, 0, 0, 0, 0}));
  EXPECT_TRUE(l->getRewards(0));
  EXPECT_EQ(gold(), before + kGold[0]);
  EXPECT_EQ(CommonGlobal::getInstance()->getPlayer()->getGold(), gold());
}

TEST_F(OnlineRewardsLogicTest, AClaimRestartsTheSecondsForTheNextStep) {
  OnlineRewardsLogic* const l = launch();
  // 560 s have passed, 500 more than step 0 needs; the next countdown is still the full 120 and
  // not cut short by the surplus.
  stay(l, kMin[0] + 500);  // a late claim does not shorten the next wait
  ASSERT_TRUE(l->getRewards(0));
  EXPECT_EQ(l->getOnlineSeconds(), 0);
  EXPECT_EQ(l->getCurrentCountDown(), kMin[1]);
  EXPECT_EQ(l->getCurrentStatus(), (std::vector<int>{1, 0, 0, 0, 0}));
}

TEST_F(OnlineRewardsLogicTest, AllClaimedLeavesNoCountDownAndNothingClaimable) {
  storePlain("2015-06-01:1|1|1|1|1");
  OnlineRewardsLogic* const l = launch();
  stay(l, 5000);
  // With no step left the countdown is 0, which here does not mean that something can be claimed.
  EXPECT_EQ(l->getCurrentCountDown(), 0);
  EXPECT_EQ(l->getCurrentStatus(), (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_FALSE(l->getRewards(4));
}

TEST_F(OnlineRewardsLogicTest, AMalformedStoredValueStartsAFreshDay) {
  const struct {
    const char* plain;
    const char* why;
  } cases[] = {
      {"2015-06-01", "no colon"},
      {"2015-06-01:1|1", "two statuses"},
      {"2015-06-01:1|1|1|1|1|1", "six statuses"},
      {"2015-06-01:", "no statuses"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Each value carries today's date, so it is the malformed part and not a change of day that
    // causes the fresh start.
    storePlain(c.plain);
    // Cleared in each round so that the last check counts only what this launch logged.
    logged.clear();
    OnlineRewardsLogic* const l = launch();
    EXPECT_EQ(l->get_status_list(), kZeros);
    EXPECT_EQ(l->getCurrentStatus().size(), 5u);
    EXPECT_EQ(storedPlain(), "2015-06-01:0|0|0|0|0");
    EXPECT_FALSE(logged.empty());
  }
}

TEST_F(OnlineRewardsLogicTest, TheTimerCountsWholeSecondsWithoutAScene) {
  OnlineRewardsLogic* const l = launch();
  // Sixty frames of a sixtieth make one tick of the one-second timer.
  for (int i = 0; i < 60; ++i) reef::Engine::get().frame(1.0f / 60.0f);
  EXPECT_EQ(l->getOnlineSeconds(), 1);
  // 1 + 2 whole seconds = 3; the remaining 0.7 is not carried into the next tick.
  l->updateLogic(2.7f);  // a late tick gives its whole seconds, the fraction is dropped
  EXPECT_EQ(l->getOnlineSeconds(), 3);
}

}  // namespace
