// The rules that decide the effects drawn on top of play: how large a payout's number is,
// which catch is a big win and how its count runs, when the broke bubble shows and goes,
// and which sound a press makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/BigWinBanner.h"
#include "game/BrokeRule.h"
#include "game/PayoutStyle.h"
#include "ui/PressSounds.h"

namespace {

TEST(PayoutStyle, NumberGrowsWithTheShotPricesAPayoutIsWorth) {
  struct Case {
    int64_t payout, shotPrice;
    float scale;
  };
  const Case cases[] = {
      {1, 1, 1.0f},
      {2, 1, 1.0f},  // up to 2 shot prices: today's size
      {20, 1, 2.0f},
      {200, 10, 2.0f},  // 20 prices: twice the size, whatever the price
      {60, 1, 2.4771f},
      {100, 1, PayoutStyle::kMaxScale - 0.0010f},
      {1000, 1, PayoutStyle::kMaxScale},
      {5000000, 3, PayoutStyle::kMaxScale},
      {0, 1, 1.0f},
      {-5, 1, 1.0f},
      {30, 0, 1.0f},
      {30, -3, 1.0f},  // no payout or no price: plain
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.payout << " for a shot of " << c.shotPrice);
    EXPECT_NEAR(PayoutStyle::numberScale(c.payout, c.shotPrice), c.scale, 0.002f);
  }
  // Never smaller for a larger payout.
  float last = 0.0f;
  for (int64_t payout = 1; payout <= 300; ++payout) {
    const float scale = PayoutStyle::numberScale(payout, 3);
    EXPECT_GE(scale, last) << payout;
    last = scale;
  }
}

TEST(PayoutStyle, BigWinFromFiftyShotPrices) {
  struct Case {
    int64_t payout, shotPrice;
    bool big;
  };
  const Case cases[] = {
      {49, 1, false},     {50, 1, true},     {149, 3, false}, {150, 3, true},  {540, 3, true},
      {4999, 100, false}, {5000, 100, true}, {0, 1, false},   {100, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PayoutStyle::isBigWin(c.payout, c.shotPrice), c.big) << c.payout << " for a shot of " << c.shotPrice;
  }
}

TEST(BigWinCount, RisesToTheTotalInASecondAndNeverPassesIt) {
  EXPECT_EQ(BigWinBanner::countedAt(0, 540, 0.0f), 0);
  EXPECT_EQ(BigWinBanner::countedAt(0, 540, 0.25f), 236);  // eased out: quick at first
  EXPECT_EQ(BigWinBanner::countedAt(0, 540, 0.5f), 405);
  EXPECT_EQ(BigWinBanner::countedAt(0, 540, BigWinBanner::kCountSeconds), 540);
  EXPECT_EQ(BigWinBanner::countedAt(0, 540, 60.0f), 540);
  // A second big win while the banner is up counts on from the number shown.
  EXPECT_EQ(BigWinBanner::countedAt(405, 585, 0.0f), 405);
  EXPECT_EQ(BigWinBanner::countedAt(405, 585, 1.0f), 585);
  EXPECT_EQ(BigWinBanner::countedAt(0, 0, 0.5f), 0);
  int64_t last = 0;
  for (int frame = 0; frame <= 70; ++frame) {
    const int64_t shown = BigWinBanner::countedAt(0, 9999999, frame / 60.0f);
    EXPECT_GE(shown, last);
    EXPECT_LE(shown, 9999999);
    last = shown;
  }
}

// The fire checks of one session, step by step: what the bubble does at each.
TEST(BrokeRule, SaysSoOncePerHoldAndGoesWhenAShotCanBePaid) {
  enum Event { Down, Check };
  struct Step {
    const char* what;
    Event event;
    bool touching, fireDue, canPay;
    BrokeRule::Change change;
    bool shown;
  };
  using C = BrokeRule::Change;
  const Step steps[] = {
      {"no finger, broke", Check, false, true, false, C::None, false},
      {"finger down", Down, true, false, false, C::None, false},
      {"held, shot not due yet", Check, true, false, false, C::None, false},
      {"held, shot due, cannot pay", Check, true, true, false, C::Show, true},
      {"still held", Check, true, true, false, C::None, true},
      {"the finger lifts: it stays", Check, false, true, false, C::None, true},
      {"gold arrives", Check, false, true, true, C::Hide, false},
      {"spent again, same hold over", Check, false, true, false, C::None, false},
      {"a new hold", Down, true, true, false, C::None, false},
      {"told again", Check, true, true, false, C::Show, true},
      {"a lower level fits", Check, true, true, true, C::Hide, false},
      {"dearer again, same hold: once only", Check, true, true, false, C::None, false},
      {"a third hold that can pay", Down, true, true, true, C::None, false},
      {"never told", Check, true, true, true, C::None, false},
  };
  BrokeRule rule;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.event == Down) {
      rule.holdBegan();
    } else {
      EXPECT_EQ(rule.step(s.touching, s.fireDue, s.canPay), s.change);
    }
    EXPECT_EQ(rule.isShown(), s.shown);
  }
}

TEST(BrokeRule, ABubbleThatWentByItselfIsNotShownAgainInTheSameHold) {
  BrokeRule rule;
  rule.holdBegan();
  EXPECT_EQ(rule.step(true, true, false), BrokeRule::Change::Show);
  rule.expired();
  EXPECT_FALSE(rule.isShown());
  EXPECT_EQ(rule.step(true, true, false), BrokeRule::Change::None);
  EXPECT_EQ(rule.step(true, true, true), BrokeRule::Change::None);  // nothing to take away
  rule.holdBegan();
  EXPECT_EQ(rule.step(true, true, false), BrokeRule::Change::Show);
}

TEST(BrokeRule, PaysAndPulsesAgainstTheShownGold) {
  constexpr int64_t kBias = 1024;
  struct Case {
    int64_t price, held;
    int level;
    bool canPay, pulse;
  };
  const Case cases[] = {
      {1, 1024 + 2, 1, true, false},      // shown 2 > price 1
      {1, 1024 + 1, 1, false, false},     // shown equals the price: no shot, and 1 is the lowest level
      {10, 1024 + 1, 10, false, true},    // dearer than the gold: lower it
      {10, 1024 + 10, 10, false, false},  // equal: no shot, but not above the gold either
      {4, 1024 + 5, 4, true, false},     {5, 1000, 5, false, true},  // held below the bias shows 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "price " << c.price << ", held " << c.held << ", level " << c.level);
    EXPECT_EQ(BrokeRule::canPay(c.price, c.held, kBias), c.canPay);
    EXPECT_EQ(BrokeRule::pulseMinus(c.price, c.held, kBias, c.level), c.pulse);
  }
}

TEST(PressSounds, LevelButtonsStepAToneAndEverythingElseClicks) {
  EXPECT_STREQ(PressSounds::soundFor("levelUp"), PressSounds::kLevelUp);
  EXPECT_STREQ(PressSounds::soundFor("levelDown"), PressSounds::kLevelDown);
  for (const char* name : {"bomb", "freeze", "sound", "store", "", "levelup"}) {
    EXPECT_STREQ(PressSounds::soundFor(name), PressSounds::kClick) << name;
  }
}

}  // namespace
