// The cannon's aim, firing direction, muzzle and level buttons, on the real assets.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "ScratchDir.h"
#include "app/CommonGlobal.h"
#include "combat/BulletWidget.h"
#include "combat/CannonWidget.h"
#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "engine/platform/Files.h"
#include "engine/platform/Store.h"
#include "engine/render/FrameCache.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Input.h"
#include "game/GameScene.h"
#include "player/Player.h"

namespace {

namespace fs = std::filesystem;

// Runs the cannon inside a real GameScene, because firing adds bullets to the scene and touches
// arrive through the engine's input. The room rate of 5 is the factor behind the prices expected
// below.
class CannonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    ASSERT_TRUE(reef::Store::get().open(scratch.str() + "/store.db"));
    // No audio backend is installed, but effects are still recorded, and the firing test reads
    // them from that record.
    reef::Audio::install(nullptr);
    reef::Engine::get().reset();
    reef::Files::get().setAssetRoot(FISH_ASSETS_DIR);
    reef::Files::get().setSearchPaths({"images", "images/lobby", "images/common", "images/icon", "images/cannon"});
    reef::FrameCache::get().addSheet("animation/bullet_net.plist", "animation/bullet_net.png");
    scene = GameScene::create();
    ASSERT_NE(scene, nullptr);
    reef::Engine::get().runWithScene(scene);
    RoomModel room;
    room.rate = 5;
    scene->setRoomModel(room);
    cannon = scene->getCannon();
    ASSERT_NE(cannon, nullptr);
  }
  void TearDown() override {
    reef::Engine::get().reset();
    reef::FramePool::drain();
    reef::Files::get().setSearchPaths({});
    reef::Files::get().setAssetRoot("");
    reef::Store::get().close();
  }
  // Presses a button the way a finger would, with a touch down and up at the middle of its world
  // box, so hit testing is exercised too. Buttons are looked up under the cannon's first child. If
  // one is missing, the assertion ends only this helper; the test is marked as failed but carries
  // on.
  void click(const char* name) {
    reef::Node* const base = cannon->getChildren().front();
    reef::Node* const button = base->getChildByName(name);
    ASSERT_NE(button, nullptr);
    const reef::Rect box = button->worldBoundingBox();
    const reef::Vec2 middle(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    reef::Input::get().touchBegan(1, middle);
    reef::Input::get().touchEnded(1, middle);
  }
  std::string price() const { return cannon->getPriceLabel()->getString(); }

  gametest::ScratchDir scratch{"cannon_test"};
  GameScene* scene = nullptr;
  CannonWidget* cannon = nullptr;
};

// Rotation runs clockwise from straight up, and direction is 90 minus rotation, wrapped into 0 to
// 360. For a target up and to the left, 90 - 315 = -225, which becomes 135.
TEST_F(CannonTest, AimTurnsTheBarrelAndGivesAWholeDegreeDirection) {
  struct Case {
    reef::Vec2 offset;
    float rotation;
    int direction;
  };
  const Case cases[] = {
      {{0, 100}, 0.0f, 90},        // straight up
      {{100, 0}, 90.0f, 0},        // right, on the cannon's height
      {{-100, 0}, 270.0f, 180},    // left, on the cannon's height
      {{-100, 100}, 315.0f, 135},  // up-left at 45 degrees
      {{100, 100}, 45.0f, 45},
  };
  const reef::Vec2 at = cannon->getPosition();
  for (const Case& c : cases) {
    const reef::Vec2 target(at.x + c.offset.x, at.y + c.offset.y);
    EXPECT_NEAR(cannon->getRotateAngle(target), c.rotation, 1e-3f) << c.offset.x << "," << c.offset.y;
    cannon->rotateCannon(target);
    EXPECT_NEAR(cannon->getBarrel()->getRotation(), c.rotation, 1e-3f);
    // The small addition guards against truncation: a computed 44.99999 would be cut to 44 and
    // give 46 instead of 45.
    EXPECT_EQ(CannonWidget::directionForRotation(cannon->getRotateAngle(target) + 1e-4f), c.direction);
  }
}

TEST_F(CannonTest, DirectionTruncatesTheRotation) {
  struct Case {
    float rotation;
    int direction;
  };
  // The fraction is dropped toward zero before subtracting. 44.9 becomes 44 and gives 46, 359.9
  // becomes 359 and gives -269, which wraps to 91, and -89.5 becomes -89 and gives 179.
  const Case cases[] = {{44.9f, 46}, {45.0f, 45}, {0.0f, 90}, {359.9f, 91}, {-89.5f, 179}};
  for (const Case& c : cases) EXPECT_EQ(CannonWidget::directionForRotation(c.rotation), c.direction) << c.rotation;
}

TEST_F(CannonTest, LevelButtonsWrapAndThePlateShowsLevelTimesRate) {
  EXPECT_EQ(cannon->getLevel(), 1);
  EXPECT_EQ(price(), "5");
  // Levels run from 1 to 10 and wrap at both ends: down from 1 gives 10, priced 10 * 5 = 50, and
  // up from 10 returns to 1.
  click("levelDown");
  EXPECT_EQ(cannon->getLevel(), 10);
  EXPECT_EQ(price(), "50");
  click("levelUp");
  EXPECT_EQ(cannon->getLevel(), 1);
  EXPECT_EQ(price(), "5");
  cannon->set_cannon_level(7);
  EXPECT_EQ(price(), "35");
  const reef::Texture* const texture = cannon->getBarrel()->getTexture();
  ASSERT_NE(texture, nullptr);
  // The barrel has to take its height from the current level's texture, since the point where
  // bullets appear is worked out from that height.
  EXPECT_EQ(cannon->getBarrel()->getContentSize().height, texture->getContentSize().height);
}

TEST_F(CannonTest, FireSoundsAndLaunchesOneBulletCarryingTheLevel) {
  cannon->set_cannon_level(3);
  const reef::Vec2 at = cannon->getPosition();
  cannon->fire(reef::Vec2(at.x, at.y + 300));

  std::vector<BulletWidget*> bullets;
  for (reef::Node* child : scene->getChildren()) {
    if (auto* const bullet = dynamic_cast<BulletWidget*>(child)) bullets.push_back(bullet);
  }
  ASSERT_EQ(bullets.size(), 1u);
  EXPECT_LT(bullets[0]->getZOrder(), cannon->getZOrder()) << "bullets pass under the cannon's plate";
  // The bullet carries the cannon level alone, 3, and not the price of 3 * 5 = 15.
  EXPECT_EQ(bullets[0]->getRate(), 3);
  // The bullet starts at the barrel's height plus 10, and a further 45 points along the aim.
  // Aiming straight up puts the whole distance in y and leaves x at the cannon's own.
  const float h = cannon->getBarrel()->getContentSize().height + 10;
  EXPECT_NEAR(bullets[0]->getPosition().x, at.x, 1e-3f);
  EXPECT_NEAR(bullets[0]->getPosition().y, at.y + h + 45, 1e-3f);
  EXPECT_NEAR(bullets[0]->getVelocity().y, 20.0f, 1e-4f);
  const auto& effects = reef::Audio::get().record().lastEffects;
  ASSERT_FALSE(effects.empty());
  EXPECT_NE(effects.back().find("audio/shoot.mp3"), std::string::npos);
}

TEST_F(CannonTest, ATouchGivingNoDirectionKeepsTheBarrelAndFiresNothingForFree) {
  // The pivot itself, and points beyond a float's range on both axes, have no direction:
  // the barrel would turn to NaN and vanish, and a paid bullet leave from below the screen.
  const reef::Vec2 at = cannon->getPosition();
  const float huge = static_cast<float>(1e39);  // infinity as a float
  const reef::Vec2 targets[] = {at, {huge, huge}, {-huge, huge}, {std::nanf(""), 300}};
  Player* const holder = CommonGlobal::getInstance()->getPlayer();
  for (const reef::Vec2& target : targets) {
    SCOPED_TRACE(std::to_string(target.x) + "," + std::to_string(target.y));
    // Sets a known 45 degrees before every bad target, so a barrel that moved at all would be
    // noticed.
    cannon->rotateCannon(reef::Vec2(at.x + 100, at.y + 100));
    cannon->rotateCannon(target);
    EXPECT_FLOAT_EQ(cannon->getBarrel()->getRotation(), 45.0f) << "the last good rotation stays";
    EXPECT_FALSE(cannon->canAimAt(target));
    EXPECT_FALSE(cannon->fire(target));

    // Plenty of gold is provided, so an unchanged balance cannot be explained by the player being
    // unable to pay.
    holder->setGold(10000);
    reef::Input::get().touchBegan(1, target);
    for (int i = 0; i < 60; ++i) reef::Engine::get().frame(1.0f / 60.0f);  // a held finger, a second
    reef::Input::get().touchEnded(1, target);
    EXPECT_EQ(holder->getGold(), 10000) << "nothing fired, nothing paid";
    int bullets = 0;
    for (reef::Node* child : scene->getChildren()) bullets += dynamic_cast<BulletWidget*>(child) ? 1 : 0;
    EXPECT_EQ(bullets, 0);
    EXPECT_FLOAT_EQ(cannon->getBarrel()->getRotation(), 45.0f);
  }
  // Converting NaN or infinity to an integer is undefined in C++, so these inputs need an answer
  // of their own, which is 90, straight up.
  EXPECT_EQ(CannonWidget::directionForRotation(std::nanf("")), 90);
  EXPECT_EQ(CannonWidget::directionForRotation(huge), 90);
}

}  // namespace
