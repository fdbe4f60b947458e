/*
 * Checks a radial timer built over a 40 by 40 sprite: how it clamps its percentage, which outline
 * it reveals, what it draws and how progress actions drive it. The percentage is the one value
 * they share: setPercentage or an action writes it, and the outline and the drawn fan follow from
 * it. Actions are stepped by hand, so elapsed time is exact.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RenderFixture.h"
#include "engine/actions/ProgressFromTo.h"
#include "engine/actions/ProgressTo.h"
#include "engine/scene/RadialProgress.h"
#include "engine/scene/Sprite.h"

namespace {

using reeftest::AssetFolder;
using reeftest::RecordingRenderer;

class RadialProgressTest : public AssetFolder {
 protected:
  void SetUp() override {
    AssetFolder::SetUp();
    writeSolidPng("lab_jindutiao.png", 40, 40, 0xffffffff);
    sprite = reef::Sprite::createWithFile("lab_jindutiao.png");
    ASSERT_NE(sprite, nullptr);
    timer = reef::RadialProgress::create(sprite);
    ASSERT_NE(timer, nullptr);
  }
  // Runs an action by hand the way the action runner does: start, then one step per frame.
  static void run(reef::Action* action, reef::Node* target, const std::vector<float>& steps) {
    action->startWithTarget(target);
    for (const float dt : steps) action->step(dt);
  }
  reef::Sprite* sprite = nullptr;
  reef::RadialProgress* timer = nullptr;
};

TEST_F(RadialProgressTest, PercentageIsClampedAndTheSizeIsTheSprites) {
  EXPECT_EQ(timer->getContentSize(), reef::Size(40, 40));
  // Each pair is the value set, then the value expected back. Out-of-range input is pulled to 0 or
  // 100, not refused.
  const float cases[][2] = {{-5, 0}, {0, 0}, {37.5f, 37.5f}, {100, 100}, {250, 100}};
  for (const auto& c : cases) {
    timer->setPercentage(c[0]);
    EXPECT_FLOAT_EQ(timer->getPercentage(), c[1]) << c[0];
  }
}

TEST_F(RadialProgressTest, SweepStartsAtTheTopAndTurnsEitherWay) {
  struct Case {
    float percent;
    bool reverse;
    std::vector<reef::Vec2> outline;
  };
  // Points start at the centre (20, 20), then the top middle (20, 40), with y pointing up. At 25
  // percent the sweep passes the corner (40, 40) and stops at (40, 20); reversed, it mirrors to
  // the left. A full turn ends where it began, repeating (20, 40), while 0 gives no points, not
  // even the centre.
  const Case cases[] = {
      {25, false, {{20, 20}, {20, 40}, {40, 40}, {40, 20}}},
      {25, true, {{20, 20}, {20, 40}, {0, 40}, {0, 20}}},
      {50, false, {{20, 20}, {20, 40}, {40, 40}, {40, 0}, {20, 0}}},
      {100, false, {{20, 20}, {20, 40}, {40, 40}, {40, 0}, {0, 0}, {0, 40}, {20, 40}}},
      {0, false, {}},
  };
  for (const Case& c : cases) {
    timer->setReverseDirection(c.reverse);
    timer->setPercentage(c.percent);
    const std::vector<reef::Vec2> got = timer->revealedOutline();
    // Has to stop the test on a mismatch, as the loop below indexes both lists by the same count.
    ASSERT_EQ(got.size(), c.outline.size()) << c.percent << (c.reverse ? " reverse" : "");
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, c.outline[i].x, 1e-3) << c.percent << " point " << i;
      EXPECT_NEAR(got[i].y, c.outline[i].y, 1e-3) << c.percent << " point " << i;
    }
  }
}

TEST_F(RadialProgressTest, DrawsAFanOnlyOverTheRevealedPart) {
  RecordingRenderer r;
  timer->setPercentage(0);
  timer->visit(r, reef::Transform(), 1.0f);
  EXPECT_TRUE(r.calls.empty());
  timer->setPercentage(50);
  timer->visit(r, reef::Transform(), 1.0f);
  ASSERT_EQ(r.calls.size(), 1u);
  // Half a turn has five outline points: centre, top, two corners, bottom. Fanned from the centre
  // they make three triangles of three vertices each.
  EXPECT_EQ(r.calls[0].vertices.size(), 3u * 3u);
  EXPECT_EQ(r.calls[0].texture, sprite->getTexture());
}

TEST_F(RadialProgressTest, ProgressActionsRunTheCountdown) {
  // The freeze countdown: 100 down to 0 over the freeze time.
  reef::Handle<reef::Action> countdown(reef::ProgressFromTo::create(2.0f, 100, 0));
  run(countdown.get(), timer, {0.0f, 0.5f});
  // 0.5 of 2 seconds is a quarter of the way from 100 to 0, hence 75.
  EXPECT_FLOAT_EQ(timer->getPercentage(), 75.0f);
  countdown->step(0.5f);
  EXPECT_FLOAT_EQ(timer->getPercentage(), 50.0f);
  // Brings the total to 2.5 seconds, past the duration. The value has to stop at 0 and the action
  // has to report that it is done.
  countdown->step(1.5f);
  EXPECT_FLOAT_EQ(timer->getPercentage(), 0.0f);
  EXPECT_TRUE(countdown->isDone());

  timer->setPercentage(40);
  reef::Handle<reef::Action> fill(reef::ProgressTo::create(1.0f, 90));
  run(fill.get(), timer, {0.0f, 0.5f});
  // Halfway from 40 to 90 is 65.
  EXPECT_FLOAT_EQ(timer->getPercentage(), 65.0f) << "ProgressTo starts where the timer is";

  // The reversed action runs from 0 to 100 over the same 2 seconds.
  reef::Handle<reef::Action> back(countdown->reverse());
  run(back.get(), timer, {0.0f, 2.0f});
  EXPECT_FLOAT_EQ(timer->getPercentage(), 100.0f);
}

}  // namespace
