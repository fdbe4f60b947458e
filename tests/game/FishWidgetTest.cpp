#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "fish/FishWidget.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
// Each start callback and each new piece's t = 0 step takes a frame of its own.
constexpr float kFrameSlack = 4.5f * kStep;

// n points 100 apart in x; points between the piece ends sit 80 above the line, so the
// fish passes through P0, P3, P6... exactly and only bends towards the others.
FishPathModel zigzag(int n) {
  FishPathModel path;
  for (int i = 0; i < n; ++i) {
    FishPathPoint p;
    p.x = 100.0f * i;
    p.y = i % 3 == 0 ? 0.0f : 80.0f;
    p.progress = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
    path.points[i] = p;
  }
  path.length = 100.0 * (n - 1);
  return path;
}

// Fish in a plain running scene, stepped by the real engine loop.
class FishWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reef::setLogSink([](reef::LogLevel, const std::string&, const std::string&) {});
    reef::Engine::get().reset();
    clock = 0.0f;
    held.reset();
    scene = reef::Scene::create();
    scene->init();
    reef::Engine::get().runWithScene(scene);
    const std::vector<uint8_t> pixels(40 * 20 * 4, 255);
    reef::FrameCache::get().add(
        "fish_1001_01.png",
        reef::Frame::create(reef::Texture::createFromPixels(40, 20, pixels.data()), "fish_1001_01.png"));
    kind.id = 2;
    kind.reslId = 1001;
    kind.speed = 80.0;
  }
  void TearDown() override {
    held.reset();
    reef::Engine::get().reset();
    reef::FrameCache::get().clear();
    reef::setLogSink({});
  }
  FishWidget* addFish(const FishPathModel& path, float speed) {
    FishWidget* const fish = FishWidget::create(kind);
    EXPECT_NE(fish, nullptr);
    fish->setFishPathModel(path);
    fish->setSpeed(speed);
    scene->addChild(fish, 1);
    held = fish;
    return fish;
  }
  // Runs frames until `seconds` of game time have passed since the fish was made.
  void runTo(float seconds, const std::function<void()>& each = {}) {
    while (clock + kStep / 2 < seconds) {
      reef::Engine::get().frame(kStep);
      clock += kStep;
      if (each) each();
    }
  }

  reef::Scene* scene = nullptr;
  FishModel kind;
  reef::Handle<FishWidget> held;  // keeps the fish to look at after it left the scene
  float clock = 0.0f;
};

TEST_F(FishWidgetTest, BuildsItsBodyHiddenAtPointZero) {
  FishWidget* const fish = addFish(zigzag(4), 100);
  EXPECT_FALSE(fish->isVisible());
  EXPECT_EQ(fish->getPosition(), reef::Vec2(0, 0));
  EXPECT_FLOAT_EQ(fish->getSpeed(), 100.0f);
  ASSERT_NE(fish->getBody(), nullptr);
  EXPECT_EQ(fish->getBody()->getBoxSize(), reef::Size(40, 20));
  EXPECT_FALSE(fish->getBody()->isGravityEnabled());
  EXPECT_EQ(fish->getBody()->getCategoryBitmask(), 1u);
  EXPECT_EQ(fish->getBody()->getCollisionBitmask(), 1u);
  EXPECT_EQ(fish->getBody()->getContactTestBitmask(), 1u);
  EXPECT_EQ(fish->getSprite()->getContentSize(), reef::Size(40, 20));
}

TEST_F(FishWidgetTest, WalksPiecesBetweenEveryThirdPointThenFinishes) {
  // Speed 100 over points 100 apart: one point a second, from 1 s after creation.
  struct Case {
    int points;
    std::vector<int> pieceEnds;  // point indices the fish stands on exactly
    float finishedAt;            // seconds after creation
  } const cases[] = {
      {7, {3, 6}, 7.0f},
      {8, {3, 6, 7}, 8.0f},
      {2, {1}, 2.0f},
      {1, {}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    SetUp();
    const FishPathModel path = zigzag(c.points);
    FishWidget* const fish = addFish(path, 100);
    float finished = -1.0f;
    std::vector<float> reached(c.pieceEnds.size(), -1.0f);
    runTo(c.finishedAt + 1.0f, [&]() {
      for (std::size_t k = 0; k < c.pieceEnds.size(); ++k) {
        const FishPathPoint& p = path.points.at(c.pieceEnds[k]);
        if (reached[k] < 0 && fish->getPosition().distance(reef::Vec2(p.x, p.y)) < 1e-3f) reached[k] = clock;
      }
      if (finished < 0 && !fish->getParent()) finished = clock;
    });
    for (std::size_t k = 0; k < c.pieceEnds.size(); ++k) {
      EXPECT_NEAR(reached[k], 1.0f + c.pieceEnds[k], kFrameSlack) << "point " << c.pieceEnds[k];
    }
    EXPECT_NEAR(finished, c.finishedAt, kFrameSlack);
    TearDown();
  }
}

TEST_F(FishWidgetTest, PointsBetweenPieceEndsOnlyBendTheWay) {
  FishWidget* const fish = addFish(zigzag(7), 100);
  float highest = 0.0f;
  runTo(2.0f + kStep);
  EXPECT_GT(fish->getPosition().distance(reef::Vec2(100, 80)), 10.0f);  // P1 is not visited
  runTo(6.0f, [&]() { highest = std::max(highest, fish->getPosition().y); });
  EXPECT_GT(highest, 30.0f);
  EXPECT_LT(highest, 80.0f);
}

TEST_F(FishWidgetTest, PieceLastsItsShareOfTheLengthOverTheSpeed) {
  // 250 units at 100 units a second.
  FishPathModel path;
  for (int i = 0; i < 4; ++i) path.points[i] = FishPathPoint{250.0f * i / 3, 0.0f, i / 3.0};
  path.length = 250.0;
  FishWidget* const fish = addFish(path, 100);
  float started = -1.0f;
  float arrived = -1.0f;
  runTo(5.0f, [&]() {
    if (started < 0 && fish->isVisible()) started = clock;
    if (arrived < 0 && fish->getPosition().x >= 250.0f - 1e-3f) arrived = clock;
  });
  EXPECT_NEAR(arrived - started, 2.5f, 1.5f * kStep);
}

TEST_F(FishWidgetTest, DelayPostponesTheStart) {
  FishWidget* const fish = addFish(zigzag(7), 100);
  fish->setDelay(3.0f);
  runTo(3.95f);
  EXPECT_FALSE(fish->isVisible());
  EXPECT_EQ(fish->getPosition(), reef::Vec2(0, 0));
  runTo(4.0f + kFrameSlack);
  EXPECT_TRUE(fish->isVisible());
}

TEST_F(FishWidgetTest, FrozenFishStandsStillAndGoesOnFromThere) {
  FishWidget* const fish = addFish(zigzag(7), 100);
  runTo(2.5f);
  fish->fleeze(true);
  const reef::Vec2 stopped = fish->getPosition();
  runTo(4.5f);
  EXPECT_EQ(fish->getPosition(), stopped);
  fish->fleeze(false);
  float reached = -1.0f;
  runTo(8.0f, [&]() {
    if (reached < 0 && fish->getPosition().distance(reef::Vec2(300, 0)) < 1e-3f) reached = clock;
  });
  EXPECT_NEAR(reached, 6.0f, kFrameSlack);  // P3 at 4 s, two frozen seconds later
}

TEST_F(FishWidgetTest, FrozenBeforeItsStartWaitsTooLong) {
  FishWidget* const fish = addFish(zigzag(7), 100);
  fish->fleeze(true);
  runTo(3.0f);
  EXPECT_FALSE(fish->isVisible());
  fish->fleeze(false);
  runTo(4.0f + kFrameSlack);
  EXPECT_TRUE(fish->isVisible());
}

TEST_F(FishWidgetTest, SpedAwayFishRushesAheadAndLeavesTheScene) {
  FishWidget* const fish = addFish(zigzag(7), 100);
  runTo(4.0f + kFrameSlack);  // at P3, facing right
  const reef::Vec2 from = fish->getPosition();
  const float r = fish->getRotation();
  fish->speedUp();
  runTo(6.5f);
  EXPECT_GT(fish->getPosition().distance(from), 500.0f);  // about 300 units a second
  EXPECT_LT(fish->getPosition().distance(from), 800.0f);
  ASSERT_NE(fish->getParent(), nullptr);
  runTo(9.1f + kStep);
  EXPECT_EQ(fish->getParent(), nullptr);
  EXPECT_NEAR(fish->getPosition().x - from.x, 1500.0f * std::sin(r * 3.1416f / 180), 0.5f);
  EXPECT_NEAR(fish->getPosition().y - from.y, 1500.0f * std::cos(r * 3.1416f / 180), 0.5f);
}

TEST_F(FishWidgetTest, ShowsFacingItsPathOnItsFirstFrame) {
  // Drawn upright for even one frame, a fish swimming sideways flickers as it pops in.
  struct Case {
    reef::Vec2 second;  // the path's second point; the first is (0, 0)
    float rotation;
  } const cases[] = {{{100, 0}, 90.0f}, {{-100, 0}, 270.0f}, {{0, -100}, 180.0f}, {{100, 100}, 45.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    SetUp();
    FishPathModel path;
    path.points[0] = FishPathPoint{0, 0, 0.0};
    path.points[1] = FishPathPoint{c.second.x, c.second.y, 0.5};
    path.points[2] = FishPathPoint{2 * c.second.x, 2 * c.second.y, 1.0};
    path.length = 2.0 * c.second.length();
    FishWidget* const fish = addFish(path, 100);
    float first = -1000.0f;
    runTo(1.5f, [&]() {
      if (first == -1000.0f && fish->isVisible()) first = fish->getRotation();
    });
    // The path heading at 3.1416 for pi, as every step of the walk has it.
    float expected = c.rotation;
    if (expected > 180.0f) expected -= 360.0f;
    EXPECT_NEAR(first, expected, 0.01f);
    TearDown();
  }
}

TEST_F(FishWidgetTest, AFishSentAwayBeforeItsStartLeavesUnseen) {
  FishWidget* const fish = addFish(zigzag(7), 100);
  fish->setDelay(2.0f);
  runTo(1.5f);
  fish->speedUp();
  bool everShown = false;
  runTo(6.0f, [&]() { everShown = everShown || fish->isVisible(); });
  EXPECT_FALSE(everShown);
  EXPECT_EQ(fish->getParent(), nullptr);
  EXPECT_EQ(fish->getPosition(), reef::Vec2(0, 0)) << "the rush never moved it";
}

TEST(FishIdTest, ConsecutiveIdsCountUp) {
  const int64_t first = FishWidget::getFishId();
  EXPECT_GE(first, 1);
  EXPECT_EQ(FishWidget::getFishId(), first + 1);
  EXPECT_EQ(FishWidget::getFishId(), first + 2);
}

}  // namespace
