/*
 * Checks how a picture is cut into nine patches and laid over a chosen size: borders keep their
 * pixels, the centre stretches, and borders shrink when there is no room. Two tests read patches()
 * directly, and one draws through RecordingRenderer to look at the vertices themselves. The slices
 * that load use the 64 x 64 picture written by SetUp.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RenderFixture.h"
#include "engine/scene/NineSlice.h"

namespace {

using reeftest::AssetFolder;
using reeftest::RecordingRenderer;

class NineSliceTest : public AssetFolder {
 protected:
  void SetUp() override {
    AssetFolder::SetUp();
    writeSolidPng("dialog_bg.png", 64, 64, 0xffffffff);
  }
};

void expectRect(const reef::Rect& got, const reef::Rect& want, int index, const char* what) {
  EXPECT_FLOAT_EQ(got.minX(), want.minX()) << what << " " << index;
  EXPECT_FLOAT_EQ(got.minY(), want.minY()) << what << " " << index;
  EXPECT_FLOAT_EQ(got.size.width, want.size.width) << what << " " << index;
  EXPECT_FLOAT_EQ(got.size.height, want.size.height) << what << " " << index;
}

TEST_F(NineSliceTest, OnePixelCentreStretchedKeepsEveryBorder) {
  reef::NineSlice* const panel = reef::NineSlice::create("dialog_bg.png");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getCentre().origin, reef::Vec2(32, 32));
  EXPECT_EQ(panel->getContentSize(), reef::Size(64, 64));
  panel->setPreferredSize(reef::Size(300, 100));
  const std::vector<reef::NineSlice::Patch> patches = panel->patches();
  ASSERT_EQ(patches.size(), 9u);
  // Rows from the top; the 64-pixel picture splits 32 | 1 | 31 on both axes.
  const reef::Rect dest[9] = {
      {0, 68, 32, 32},   {32, 68, 237, 32}, {269, 68, 31, 32}, {0, 31, 32, 37},  {32, 31, 237, 37},
      {269, 31, 31, 37}, {0, 0, 32, 31},    {32, 0, 237, 31},  {269, 0, 31, 31},
  };
  // Source y counts down from the picture's top while dest y grows upward, so the top row has
  // source y 0 but dest y 100 - 32 = 68. The centre takes what the borders leave: 300 - 32 - 31 =
  // 237 wide and 100 - 32 - 31 = 37 high.
  const reef::Rect source[9] = {
      {0, 0, 32, 32},  {32, 0, 1, 32},  {33, 0, 31, 32}, {0, 32, 32, 1},   {32, 32, 1, 1},
      {33, 32, 31, 1}, {0, 33, 32, 31}, {32, 33, 1, 31}, {33, 33, 31, 31},
  };
  for (int i = 0; i < 9; ++i) {
    expectRect(patches[i].dest, dest[i], i, "dest");
    expectRect(patches[i].source, source[i], i, "source");
  }
}

TEST_F(NineSliceTest, BordersShrinkTogetherWhenTheyDoNotFit) {
  reef::NineSlice* const slice = reef::NineSlice::create("dialog_bg.png", reef::Rect(16, 16, 32, 32));
  ASSERT_NE(slice, nullptr);
  // The borders are 16 on each side (64 - 16 - 32), so they want 32 points across and get 16. The
  // height of 64 still fits, which puts the top row's lower edge at 64 - 16 = 48.
  slice->setPreferredSize(reef::Size(16, 64));
  float width = 0.0f;
  for (const auto& p : slice->patches()) {
    if (p.dest.minY() == 48.0f) width += p.dest.size.width;  // the top row
    EXPECT_GE(p.dest.size.width, 0.0f);
  }
  EXPECT_FLOAT_EQ(width, 16.0f) << "left and right borders share the 16 points, no centre";
}

TEST_F(NineSliceTest, SourceLargerThanThePictureClampsTextureCoordinates) {
  reef::NineSlice* const bar =
      reef::NineSlice::create("dialog_bg.png", reef::Rect(0, 0, 200, 100), reef::NineSlice::middleCentre({200, 100}));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->getOriginalSize(), reef::Size(200, 100));
  bar->setPreferredSize(reef::Size(800, 160));
  RecordingRenderer r;
  bar->visit(r, reef::Transform(), 1.0f);
  ASSERT_EQ(r.calls.size(), 1u);
  // One draw call carries all nine patches, each as two triangles with 6 vertices.
  EXPECT_EQ(r.calls[0].vertices.size(), 9u * 6u);
  for (const reef::Vertex& v : r.calls[0].vertices) {
    EXPECT_GE(v.uv.x, 0.0f);
    EXPECT_LE(v.uv.x, 1.0f);
    EXPECT_GE(v.uv.y, 0.0f);
    EXPECT_LE(v.uv.y, 1.0f);
  }
}

TEST_F(NineSliceTest, MissingPictureGivesNull) {
  EXPECT_EQ(reef::NineSlice::create("missing.png"), nullptr);
  EXPECT_EQ(reef::NineSlice::createWithFrameName("missing_frame.png"), nullptr);
}

}  // namespace
