/*
 * Drives the curved movement action by hand on a bare node and checks where it puts the node and
 * which way it turns it. Each test builds a config from absolute points, starts the action on the
 * node and steps it at a fixed rate until it is done, or reads back its reversed and cloned
 * configs. The start position matters, because starting the action makes the config's points
 * relative to it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Object.h"
#include "engine/scene/Node.h"
#include "fish/FishBezier.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

_FishBezierConfig piece(reef::Vec2 c1, reef::Vec2 c2, reef::Vec2 end) {
  _FishBezierConfig config;
  config.controlPoint1 = c1;
  config.controlPoint2 = c2;
  config.endPosition = end;
  return config;
}

// A bare node driven by hand, so the action's own arithmetic is all that is measured.
class FishBezierTest : public ::testing::Test {
 protected:
  void TearDown() override { reef::FramePool::drain(); }
  // The position must be set before startWithTarget, which measures the config's points from it.
  // The reference taken here is given back by release(), so call that before starting a second
  // action, or the first one's reference is lost.
  void start(FishBezier* action, reef::Vec2 from) {
    node.setPosition(from);
    action->retain();
    held = action;
    action->startWithTarget(&node);
  }
  // Steps until done; returns the number of steps.
  int runToEnd(FishBezier* action, const std::function<void(int)>& each = {}) {
    int steps = 0;
    // The step limit ends the loop for an action that never reports done; the position checks then
    // fail instead of the test hanging.
    while (!action->isDone() && steps < 10000) {
      action->step(kStep);
      if (each) each(steps);
      ++steps;
    }
    return steps;
  }
  // Clearing the pointer makes a second call harmless, so a test may release early and leave the
  // destructor to call it again.
  void release() {
    if (held) held->release();
    held = nullptr;
  }
  // The destructor body runs before the members are destroyed, so the action is released while its
  // target node still exists.
  ~FishBezierTest() override { release(); }

  reef::Node node;
  reef::Action* held = nullptr;
};

TEST_F(FishBezierTest, StraightPieceFacesRightAtEveryStepAndEndsOnTheEndPoint) {
  FishBezier* const action = FishBezier::create(1.0f, piece({300, 0}, {300, 0}, {300, 0}));
  ASSERT_NE(action, nullptr);
  start(action, {0, 0});
  float lastX = 0.0f;
  runToEnd(action, [&](int) {
    EXPECT_GE(node.getPosition().x, lastX);
    EXPECT_FLOAT_EQ(node.getPosition().y, 0.0f);
    // The first step is at t = 0 and moves nothing, so there is no direction to face until x has
    // grown.
    if (node.getPosition().x > 0.0f) {
      EXPECT_FLOAT_EQ(node.getRotation(), 90.0f);
    }
    lastX = node.getPosition().x;
  });
  EXPECT_FLOAT_EQ(node.getPosition().x, 300.0f);
  EXPECT_FLOAT_EQ(node.getRotation(), 90.0f);
}

// With no displacement there is no direction. Feeding atan2(0, 0) = 0 into the rotation formula
// would turn the node to 90, so keeping 17 shows that such steps leave the rotation alone.
TEST_F(FishBezierTest, PieceOnTheStartPointNeverMovesOrTurns) {
  FishBezier* const action = FishBezier::create(0.5f, piece({40, 70}, {40, 70}, {40, 70}));
  node.setRotation(17.0f);
  start(action, {40, 70});
  runToEnd(action);
  EXPECT_EQ(node.getPosition(), reef::Vec2(40, 70));
  EXPECT_FLOAT_EQ(node.getRotation(), 17.0f);
}

TEST_F(FishBezierTest, MovementGivenByOthersIsKeptToTheEnd) {
  FishBezier* const action = FishBezier::create(1.0f, piece({100, 0}, {200, 0}, {300, 0}));
  start(action, {0, 0});
  runToEnd(action, [&](int step) {
    // Shifts the node between two steps, as another action might. The curve must carry the 10
    // along and end at 300 + 10 = 310 instead of snapping back to its own path.
    if (step == 20) node.setPosition(node.getPosition() + reef::Vec2(10, 0));
  });
  EXPECT_FLOAT_EQ(node.getPosition().x, 310.0f);
  EXPECT_FLOAT_EQ(node.getPosition().y, 0.0f);
}

TEST_F(FishBezierTest, RotationFollowsTheDirectionOfTravel) {
  // 3.1416 stands for pi, so up, left and down miss 0, -90 and 180 by a hair.
  const auto turned = [](float angle) {
    // Repeats the float product and double division because EXPECT_FLOAT_EQ allows only a few
    // units in the last place, which is very little near zero. For straight up, pi/2 gives about
    // 89.9998 degrees, so the result is about 0.0002 and not 0.
    return static_cast<float>(90.0 - static_cast<double>(angle * 180.0f) / 3.1416);
  };
  struct Case {
    reef::Vec2 end;
    float rotation;
  } const cases[] = {
      {{300, 0}, 90.0f},
      {{0, 300}, turned(atan2f(1.0f, 0.0f))},
      {{-300, 0}, turned(atan2f(0.0f, -1.0f))},
      {{0, -300}, turned(atan2f(-1.0f, 0.0f))},
  };
  // Guards the table itself: the computed expectations must lie close to the plain compass angles.
  EXPECT_NEAR(cases[1].rotation, 0.0f, 1e-3f);
  EXPECT_NEAR(cases[2].rotation, -90.0f, 1e-3f);
  EXPECT_NEAR(cases[3].rotation, 180.0f, 1e-3f);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.end.x << "," << c.end.y);
    const reef::Vec2 end = reef::Vec2(500, 500) + c.end;
    FishBezier* const action = FishBezier::create(1.0f, piece(end, end, end));
    start(action, {500, 500});
    runToEnd(action);
    EXPECT_EQ(node.getPosition(), reef::Vec2(500, 500) + c.end);
    EXPECT_FLOAT_EQ(node.getRotation(), c.rotation);
    // start() overwrites held, so each action is released before the next case begins.
    release();
  }
}

// Walked backwards, the curve ends at -(100, 50). Its first control is (70, 50) - (100, 50) =
// (-30, 0) and its second is (30, 0) - (100, 50) = (-70, -50).
TEST_F(FishBezierTest, ReverseOfAStartedPieceUsesItsRelativePoints) {
  // Relative end (100, 50), controls (30, 0) and (70, 50) from a start at (50, 50).
  FishBezier* const action = FishBezier::create(2.0f, piece({80, 50}, {120, 100}, {150, 100}));
  start(action, {50, 50});
  auto* const back = dynamic_cast<FishBezier*>(action->reverse());
  ASSERT_NE(back, nullptr);
  EXPECT_FLOAT_EQ(back->getDuration(), 2.0f);
  EXPECT_EQ(back->getConfig().endPosition, reef::Vec2(-100, -50));
  EXPECT_EQ(back->getConfig().controlPoint1, reef::Vec2(-30, 0));
  EXPECT_EQ(back->getConfig().controlPoint2, reef::Vec2(-70, -50));

  auto* const copy = dynamic_cast<FishBezier*>(action->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
  // The clone of a started action carries the relative end (100, 50), not the absolute (150, 100)
  // it was created with.
  EXPECT_EQ(copy->getConfig().endPosition, reef::Vec2(100, 50));
}

// Starting at the origin makes relative and absolute points equal and drops the start term from
// the cubic. The expected point is x = 37.5 + 12.5 = 50 and y = 37.5 + 37.5 = 75.
TEST_F(FishBezierTest, CurveMatchesTheCubicAtHalfway) {
  FishBezier* const action = FishBezier::create(1.0f, piece({0, 100}, {100, 100}, {100, 0}));
  start(action, {0, 0});
  action->step(kStep);  // the first step is t = 0
  action->step(0.5f);   // t = 0.5
  // B(0.5) = 3/8 b + 3/8 c + 1/8 d.
  EXPECT_FLOAT_EQ(node.getPosition().x, 0.375f * 0 + 0.375f * 100 + 0.125f * 100);
  EXPECT_FLOAT_EQ(node.getPosition().y, 0.375f * 100 + 0.375f * 100);
}

}  // namespace
