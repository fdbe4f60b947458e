// Bullet flight and bounces, and the net's lifetime.
#include <gtest/gtest.h>

#include "combat/BulletWidget.h"
#include "combat/NetWidget.h"
#include "engine/core/Object.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace {

class BulletTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reef::Engine::get().reset();
    scene = reef::make<reef::Scene>();
    reef::Engine::get().runWithScene(scene);
    win = reef::Engine::get().getWinSize();
  }
  void TearDown() override {
    reef::Engine::get().reset();
    reef::FramePool::drain();
  }
  // Puts a bullet with default model values into the running scene. Most tests then call update
  // themselves, so that one call is exactly one step of flight.
  BulletWidget* launch(const reef::Vec2& at, float direction) {
    BulletWidget* const bullet = BulletWidget::create(at, direction, BulletModel());
    scene->addChild(bullet);
    return bullet;
  }
  reef::Scene* scene = nullptr;
  reef::Size win;
};

// Two updates with different frame times each move the bullet 20 points, taking y from 100 to 140.
// The step must not be scaled by the time passed in.
TEST_F(BulletTest, MovesTwentyPointsPerFrameWhateverTheFrameTime) {
  BulletWidget* const bullet = launch(reef::Vec2(win.width / 2, 100), 90);
  // Directions count counter-clockwise from the right and rotations clockwise from straight up, so
  // direction 90 is rotation 0.
  EXPECT_FLOAT_EQ(bullet->getRotation(), 0.0f);
  bullet->update(1.0f / 60);
  bullet->update(1.0f / 30);
  EXPECT_NEAR(bullet->getPosition().y, 140.0f, 1e-3f);
  EXPECT_NEAR(bullet->getPosition().x, win.width / 2, 1e-3f);
}

TEST_F(BulletTest, BouncesOffEachEdgeAndTurnsWithItsVelocity) {
  struct Case {
    reef::Vec2 start;
    float direction;
    float rotationAfter;
    bool flipsX, flipsY;
  };
  const Case cases[] = {
      {{win.width - 10, 300}, 45, 315.0f, true, false},   // right edge: 45 becomes 135
      {{10, 300}, 135, 45.0f, true, false},               // left edge: 135 becomes 45
      {{300, win.height - 10}, 90, 180.0f, false, true},  // top: straight back down
      {{300, 10}, 270, 0.0f, false, true},                // bottom: straight back up
  };
  for (const Case& c : cases) {
    BulletWidget* const bullet = launch(c.start, c.direction);
    const reef::Vec2 before = bullet->getVelocity();
    // A zero frame time still moves the bullet a full step. At 45 degrees that is about 14.14
    // points along x, so from 10 points inside the right edge it ends about 4.14 beyond it.
    bullet->update(0);
    const reef::Vec2 after = bullet->getVelocity();
    EXPECT_NEAR(after.x, c.flipsX ? -before.x : before.x, 1e-4f) << c.direction;
    EXPECT_NEAR(after.y, c.flipsY ? -before.y : before.y, 1e-4f) << c.direction;
    // Brought into 0 to 360 first, because -45 and 315 are the same heading and either may be
    // reported.
    float rotation = bullet->getRotation();
    if (rotation < 0) rotation += 360;
    if (rotation >= 360) rotation -= 360;
    EXPECT_NEAR(rotation, c.rotationAfter, 1e-3f) << c.direction;
    // It steps past the edge first; the reflected velocity brings it back.
    const reef::Vec2 beyond = bullet->getPosition();
    // The bullet may still be outside at this point, and must not be reflected a second time,
    // which would send it further out.
    bullet->update(0);
    EXPECT_NEAR(bullet->getPosition().x, beyond.x + after.x, 1e-3f);
    EXPECT_NEAR(bullet->getPosition().y, beyond.y + after.y, 1e-3f);
  }
}

TEST_F(BulletTest, SerialsAreNeverShared) {
  const BulletWidget* const a = launch(reef::Vec2(100, 100), 0);
  const BulletWidget* const b = launch(reef::Vec2(100, 100), 0);
  EXPECT_NE(a->getSerial(), 0u);
  EXPECT_GT(b->getSerial(), a->getSerial());
}

TEST_F(BulletTest, BodyIsATwentyPointBoxOnMaskOne) {
  const BulletWidget* const bullet = launch(reef::Vec2(100, 100), 0);
  ASSERT_NE(bullet->getBody(), nullptr);
  EXPECT_EQ(bullet->getBody()->getBoxSize().width, 20.0f);
  EXPECT_EQ(bullet->getBody()->getBoxSize().height, 20.0f);
  EXPECT_EQ(bullet->getBody()->getContactTestBitmask(), 1u);
  EXPECT_FALSE(bullet->getBody()->isGravityEnabled());
}

TEST_F(BulletTest, NetRemovesItselfAfterSixtyFiveHundredths) {
  NetWidget* const net = NetWidget::create(reef::Vec2(200, 200));
  ASSERT_NE(net, nullptr);
  scene->addChild(net);
  // The net leaves its parent by itself, so this handle keeps the object alive for the getParent
  // check afterwards.
  reef::Handle<NetWidget> keep(net);
  // 0.65 s is 39 frames at 60 per second.
  for (int frame = 0; frame < 38; ++frame) reef::Engine::get().frame(1.0f / 60);
  // After 38 frames, about 0.633 s, the net is still there; after 40, about 0.667 s, it is gone.
  // Frame 39 falls right on 0.65 s, where float rounding could decide either way, so it is not
  // checked.
  EXPECT_EQ(net->getParent(), scene);
  for (int frame = 0; frame < 2; ++frame) reef::Engine::get().frame(1.0f / 60);
  EXPECT_EQ(net->getParent(), nullptr);
}

}  // namespace
