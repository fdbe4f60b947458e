/*
 * Checks GridNode, which draws its children through a mesh whose vertices can be lifted, and
 * Ripple, the action that sets those lifts over time. Some tests read lifts and projected vertices
 * directly, and others draw offscreen and compare pixels. The fixture's grid covers 64 by 64 units
 * and holds one striped sprite.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "RenderFixture.h"
#include "engine/actions/Ripple.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/GridNode.h"
#include "engine/scene/Sprite.h"

namespace {

using reeftest::AssetFolder;

class GridTest : public AssetFolder {
 protected:
  void SetUp() override {
    AssetFolder::SetUp();
    // Stripes, so a distortion shows in the pixels.
    writePng("ditu001.png", 64, 64, [](int x, int) { return (x / 4) % 2 ? 0xffffffffu : 0x2040a0ffu; });
    grid = reef::GridNode::create();
    ASSERT_TRUE(grid);
    grid->setGridArea(reef::Rect(0, 0, 64, 64));
    reef::Sprite* const bg = reef::Sprite::createWithFile("ditu001.png");
    ASSERT_NE(bg, nullptr);
    bg->setPosition(32, 32);
    grid->addChild(bg);
  }
  // Draws into a new renderer on each call, so two results differ only through the state of the
  // grid. The opaque black clear makes uncovered places recognisable.
  std::vector<uint8_t> render() {
    auto r = reef::SdlRenderer::createOffscreen(64, 64, 64);
    EXPECT_NE(r, nullptr);
    r->beginFrame(reef::Rgba{0, 0, 0, 255});
    grid->visit(*r, reef::Transform(), 1.0f);
    r->endFrame();
    std::vector<uint8_t> out;
    EXPECT_TRUE(r->readPixels(out));
    return out;
  }
  reef::Handle<reef::GridNode> grid;
};

TEST_F(GridTest, RippleLiftsOnlyInsideItsRadiusStrongestAtTheCentre) {
  reef::Handle<reef::Ripple> ripple(reef::Ripple::create(3.0f, reef::Size(50, 50), reef::Vec2(32, 32), 500, 2, 120));
  EXPECT_EQ(ripple->liftAt(500.0f, 0.3f), 0.0f);
  EXPECT_EQ(ripple->liftAt(900.0f, 0.3f), 0.0f);
  // At the centre the strength is full: amplitude x sin(2 pi waves t + radius / 10).
  const float t = 0.1f;
  // With radius 500 and t = 0.1 the phase is 2 pi x 2 x 0.1 + 500 / 10, about 51.26 radians.
  EXPECT_NEAR(ripple->liftAt(0.0f, t), 120.0f * std::sin(2.0f * 3.14159265f * 2.0f * t + 50.0f), 1e-3);
  // The wave may not exceed an envelope that falls with the square of the distance: at 250 of 500
  // it is 120 x 0.25 = 30. The small addend absorbs float rounding.
  for (float d : {100.0f, 250.0f, 400.0f})
    EXPECT_LE(std::fabs(ripple->liftAt(d, t)), 120.0f * std::pow(1.0f - d / 500.0f, 2.0f) + 1e-3f);
}

TEST_F(GridTest, RippleActionShapesTheGridAndKeepsStateWithoutPixels) {
  reef::Handle<reef::Ripple> ripple(reef::Ripple::create(3.0f, reef::Size(50, 50), reef::Vec2(32, 32), 40, 2, 20));
  ripple->startWithTarget(grid.get());
  ripple->step(0.0f);
  // 0.75 of 3 seconds is progress 0.25, the time given to liftAt() below.
  ripple->step(0.75f);
  EXPECT_TRUE(grid->isGridActive());
  EXPECT_EQ(grid->getGridColumns(), 50);
  EXPECT_EQ(grid->getGridRows(), 50);
  // The corner is about 45 units from the centre at (32, 32), beyond the radius of 40.
  EXPECT_EQ(grid->vertexLift(0, 0), 0.0f) << "a corner is outside the radius";
  // Vertex 25 of 50 lies at 25 x 64 / 50 = 32, exactly on the ripple's centre.
  const float centreLift = grid->vertexLift(25, 25);
  EXPECT_NEAR(centreLift, ripple->liftAt(0.0f, 0.25f), 1e-4);
  // A lifted vertex comes towards the viewer: it spreads out from the centre.
  const reef::Vec2 before = grid->originalVertex(30, 25);
  const reef::Vec2 after = grid->projectedVertex(30, 25);
  if (grid->vertexLift(30, 25) > 0.0f)
    EXPECT_GT(after.x, before.x);
  else
    EXPECT_LE(after.x, before.x);
  // Without pixels the children draw as they are.
  reef::NullRenderer none;
  none.beginFrame(reef::Rgba{});
  grid->visit(none, reef::Transform(), 1.0f);
  // Six vertices are the two triangles of the one sprite; a 50 by 50 mesh would submit far more.
  EXPECT_EQ(none.verticesSubmitted(), 6);
  reef::Handle<reef::Action> copy(ripple->clone());
  EXPECT_NE(dynamic_cast<reef::Ripple*>(copy.get()), nullptr);
}

TEST_F(GridTest, ARippleNeverPullsTheMeshInsideItsArea) {
  // A ripple far stronger than any margin, centred off the middle so one border sinks deep.
  const reef::Rect area(0, 0, 64, 64);
  // The nearest border is 10 units away, where the envelope allows 200 x (1 - 10 / 60)^2, about
  // 139, in either direction.
  reef::Handle<reef::Ripple> ripple(reef::Ripple::create(3.0f, reef::Size(16, 16), reef::Vec2(40, 10), 60, 3, 200));
  ripple->startWithTarget(grid.get());
  int inside = 0;
  float deepestSink = 0.0f;
  for (int step = 0; step <= 60; ++step) {
    ripple->update(static_cast<float>(step) / 60.0f);
    for (int k = 0; k <= 16; ++k) {
      deepestSink = std::min({deepestSink, grid->vertexLift(0, k), grid->vertexLift(16, k), grid->vertexLift(k, 0),
                              grid->vertexLift(k, 16)});
      inside += grid->projectedVertex(0, k).x > area.minX() ? 1 : 0;
      inside += grid->projectedVertex(16, k).x < area.maxX() ? 1 : 0;
      inside += grid->projectedVertex(k, 0).y > area.minY() ? 1 : 0;
      inside += grid->projectedVertex(k, 16).y < area.maxY() ? 1 : 0;
    }
  }
  // Keeps the test from passing emptily: if no border vertex sank, staying outside the area would
  // prove nothing.
  EXPECT_LT(deepestSink, -50.0f) << "the case must sink a border vertex";
  EXPECT_EQ(inside, 0) << "border vertices that came inside the area";
  // Drawn, no pixel shows the black behind the captured picture.
  const std::vector<uint8_t> pixels = render();
  int black = 0;
  // Both stripe colours have non-zero red and green, so a pixel with neither can only be
  // background.
  for (std::size_t i = 0; i < pixels.size(); i += 4) black += pixels[i] == 0 && pixels[i + 1] == 0 ? 1 : 0;
  EXPECT_EQ(black, 0);
}

TEST_F(GridTest, FlatGridShowsTheChildrenUnchangedAndARippleMovesThem) {
  const std::vector<uint8_t> plain = render();
  grid->setGridSize(1, 1);
  grid->setGridActive(true);
  // The plain picture was drawn before the grid was activated, so this compares drawing through
  // the mesh with drawing the children directly.
  EXPECT_TRUE(render() == plain) << "one flat cell is the captured picture itself";
  grid->setGridSize(16, 16);
  for (int i = 0; i <= 16; ++i)
    for (int j = 0; j <= 16; ++j) grid->setVertexLift(i, j, 10.0f * std::sin(float(i + j)));
  const std::vector<uint8_t> rippled = render();
  EXPECT_NE(rippled, plain);
  EXPECT_EQ(render(), rippled) << "the same grid draws the same pixels";
}

}  // namespace
