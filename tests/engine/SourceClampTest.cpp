// Source rectangles that reach past their picture: the lobby stretches a 16x16 transparent
// picture with the 200x90 rectangle of its title strip, and SDL used to paint the part past
// the edge white.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/QuadBuilder.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace {

using reeftest::AssetFolder;
using reeftest::RecordingRenderer;

// The same colour as kBlue, which is packed with red in the top byte and alpha in the lowest, so a
// pixel the drawing left alone compares equal to kBlue.
const reef::Rgba kClear{0, 0, 255, 255};
constexpr uint32_t kBlue = 0x0000ffff;
constexpr uint32_t kRed = 0xff0000ff;

// Writes two 16x16 pictures for each test, collects the engine's debug lines, and can draw a node
// off screen to compare it pixel by pixel.
class SourceClampTest : public AssetFolder {
 protected:
  void SetUp() override {
    AssetFolder::SetUp();
    writeSolidPng("transparent.png", 16, 16, 0x00000000);
    writeSolidPng("red.png", 16, 16, kRed);
    reef::setLogLevel(reef::LogLevel::Debug);
    // The sink keeps debug lines only, each with its tag in front, so a search by file name sees
    // both parts. The level has to be lowered to Debug as well, and TearDown puts it back to Info
    // because the setting is not part of the fixture.
    reef::setLogSink([this](reef::LogLevel level, const std::string& tag, const std::string& line) {
      if (level == reef::LogLevel::Debug) debug.push_back(tag + ": " + line);
    });
  }
  void TearDown() override {
    reef::setLogLevel(reef::LogLevel::Info);
    AssetFolder::TearDown();
  }

  // Draws `node` alone on a blue 256x256 frame, one pixel per point, and counts the pixels
  // inside the design rectangle `area` that are not `want`.
  int wrongPixels(reef::Node* node, const reef::Rect& area, uint32_t want) {
    reef::Handle<reef::Node> scene = reef::Node::create();
    scene->addChild(node);
    auto r = reef::SdlRenderer::createOffscreen(256, 256, 256);
    EXPECT_NE(r, nullptr);
    // -1 can't be mistaken for a count: callers expect 0, so a renderer that could not be made
    // fails their check too.
    if (r == nullptr) return -1;
    r->beginFrame(kClear);
    scene->visit(*r, reef::Transform(), 1.0f);
    r->endFrame();
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(r->readPixels(rgba));
    int wrong = 0;
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        // Pixel centres in design points, y up.
        if (!area.contains(reef::Vec2(x + 0.5f, 255.5f - y))) continue;
        // Four bytes a pixel and no gap between rows: pixel x = 1, y = 2 starts at byte (2 * 256 +
        // 1) * 4 = 2052. Row 0 is the top of the frame, at design height 255.5.
        const uint8_t* const p = rgba.data() + (static_cast<std::size_t>(y) * 256 + x) * 4;
        // Packed in the order of kRed and kBlue, so the bytes 255, 0, 0, 255 become 0xff0000ff.
        // The comparison is exact, with no tolerance for blended edges.
        const uint32_t got = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        wrong += got != want ? 1 : 0;
      }
    }
    return wrong;
  }
  // Counts lines, not occurrences: a line that has the word twice still adds one.
  int debugMentioning(const std::string& word) const {
    int n = 0;
    for (const std::string& line : debug) n += line.find(word) != std::string::npos ? 1 : 0;
    return n;
  }

  // Grows from SetUp on. A test that wants the lines of one step clears it just before that step.
  std::vector<std::string> debug;
};

// The result is the overlap of the asked rectangle with the picture's 0 to 16 on both axes. {-4,
// -2, 10, 10} spans x -4 to 6 and y -2 to 8, which leaves {0, 0, 6, 8}. A rectangle wholly outside
// ends as an empty one at the far corner, never with a negative size.
TEST_F(SourceClampTest, ClampToTextureKeepsWhatLiesInsideAndLogsTheRest) {
  reef::Texture* const texture = reef::TextureCache::get().load("red.png");
  ASSERT_NE(texture, nullptr);
  struct Case {
    reef::Rect asked;
    reef::Rect want;
    bool logged;
  };
  const Case cases[] = {
      {{0, 0, 16, 16}, {0, 0, 16, 16}, false},   // the whole picture
      {{4, 2, 8, 8}, {4, 2, 8, 8}, false},       // a frame inside it
      {{0, 0, 200, 90}, {0, 0, 16, 16}, true},   // the lobby's strip
      {{-4, -2, 10, 10}, {0, 0, 6, 8}, true},    // before the top left
      {{10, 12, 10, 10}, {10, 12, 6, 4}, true},  // over the bottom right
      {{20, 30, 5, 5}, {16, 16, 0, 0}, true},    // nothing of it inside
  };
  for (const Case& c : cases) {
    // Emptied for each case, so the count below is exactly the lines of this one call: one when
    // something was cut off, none when the rectangle fitted.
    debug.clear();
    const reef::Rect got = reef::QuadBuilder::clampToTexture(c.asked, *texture);
    const std::string what = "asked (" + std::to_string(c.asked.minX()) + ", " + std::to_string(c.asked.minY()) + ", " +
                             std::to_string(c.asked.size.width) + ", " + std::to_string(c.asked.size.height) + ")";
    EXPECT_FLOAT_EQ(got.minX(), c.want.minX()) << what;
    EXPECT_FLOAT_EQ(got.minY(), c.want.minY()) << what;
    EXPECT_FLOAT_EQ(got.size.width, c.want.size.width) << what;
    EXPECT_FLOAT_EQ(got.size.height, c.want.size.height) << what;
    EXPECT_EQ(debugMentioning("red.png"), c.logged ? 1 : 0) << what;
  }
}

TEST_F(SourceClampTest, LobbyTopBarStaysTransparent) {
  // The centre is worked out for the asked 200x90, not for the 16x16 picture, so both the source
  // and its centre reach past the texture and have to be brought inside.
  reef::NineSlice* const bar = reef::NineSlice::create("transparent.png", reef::Rect(0, 0, 200, 90),
                                                       reef::NineSlice::middleCentre(reef::Size(200, 90)));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->getOriginalSize(), reef::Size(200, 90)) << "the layout keeps the size it asked for";
  EXPECT_GE(debugMentioning("transparent.png"), 1);
  bar->setPreferredSize(reef::Size(256, 144));
  // Hung by its top middle from (128, 256), the 256x144 bar covers x 0 to 256 and y 112 to 256,
  // which is the area checked for blue below.
  bar->setAnchorPoint(reef::Vec2(0.5f, 1.0f));
  bar->setPosition(128, 256);
  // Each patch has to lie within the 16x16 texels and also have some width and height, since a
  // patch of zero size would pass the bounds checks alone.
  for (const reef::NineSlice::Patch& p : bar->patches()) {
    EXPECT_GE(p.source.minX(), 0.0f);
    EXPECT_GE(p.source.minY(), 0.0f);
    EXPECT_LE(p.source.maxX(), 16.0f);
    EXPECT_LE(p.source.maxY(), 16.0f);
    EXPECT_GT(p.source.size.width, 0.0f) << "a piece with no texels samples past the edge";
    EXPECT_GT(p.source.size.height, 0.0f);
  }
  EXPECT_EQ(wrongPixels(bar, reef::Rect(0, 112, 256, 144), kBlue), 0) << "the bar covered the water";
}

// A centre that no longer fits the clamped source is scaled by the same cut: 100 * 16 / 200 = 8
// and 45 * 16 / 90 = 8. In the fourth case the height was not cut, so y = 40 stays too far down
// and is pushed back to 16 - 2 = 14. A centre that still fits keeps its place, and one larger than
// the picture becomes the whole picture.
TEST_F(SourceClampTest, NineSliceCentrePastThePictureMovesInside) {
  struct Case {
    reef::Rect source;
    reef::Rect centre;  // relative to the source's top left
    reef::Rect want;    // the centre actually used, relative to the clamped source
  };
  const Case cases[] = {
      {{0, 0, 16, 16}, {8, 8, 1, 1}, {8, 8, 1, 1}},         // inside: untouched
      {{0, 0, 200, 90}, {100, 45, 1, 1}, {8, 8, 1, 1}},     // the same place of what is there
      {{0, 0, 32, 16}, {4, 4, 2, 2}, {4, 4, 2, 2}},         // the source is cut, the centre still fits
      {{0, 0, 32, 16}, {20, 40, 2, 2}, {10, 14, 2, 2}},     // past the width: scaled; past the height: last row
      {{0, 0, 200, 90}, {10, 10, 40, 40}, {0, 0, 16, 16}},  // larger than the picture
  };
  for (const Case& c : cases) {
    debug.clear();
    reef::NineSlice* const slice = reef::NineSlice::create("red.png", c.source, c.centre);
    ASSERT_NE(slice, nullptr);
    const reef::Rect& got = slice->getCentre();
    const std::string what = "centre x " + std::to_string(c.centre.minX()) + " y " + std::to_string(c.centre.minY());
    EXPECT_FLOAT_EQ(got.minX(), c.want.minX()) << what;
    EXPECT_FLOAT_EQ(got.minY(), c.want.minY()) << what;
    EXPECT_FLOAT_EQ(got.size.width, c.want.size.width) << what;
    EXPECT_FLOAT_EQ(got.size.height, c.want.size.height) << what;
    // Centred on (128, 128), 100x60 covers x 78 to 178 and y 98 to 158. Every pixel there must be
    // red, so no stretched piece may show anything from outside the picture.
    slice->setPreferredSize(reef::Size(100, 60));
    slice->setPosition(128, 128);
    EXPECT_EQ(wrongPixels(slice, reef::Rect(78, 98, 100, 60), kRed), 0) << what;
  }
}

// The sprite's size follows the rectangle it was asked for, while its texture coordinates come
// from the clamped one. The 32x32 case therefore fills all of 112 to 144 with red instead of
// shrinking to 16x16.
TEST_F(SourceClampTest, SpriteRectPastThePictureShowsOnlyThePicture) {
  struct Case {
    reef::Rect rect;
    reef::Rect drawn;  // design points, with the sprite at (128, 128)
  };
  const Case cases[] = {
      {{0, 0, 32, 32}, {112, 112, 32, 32}},
      {{8, 8, 16, 16}, {120, 120, 16, 16}},
      {{-8, 0, 16, 16}, {120, 120, 16, 16}},
  };
  for (const Case& c : cases) {
    reef::Texture* const texture = reef::TextureCache::get().load("red.png");
    ASSERT_NE(texture, nullptr);
    reef::Sprite* const s = reef::Sprite::createWithTexture(texture, c.rect);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), c.rect.size) << "the layout keeps the size it asked for";
    s->setPosition(128, 128);
    // The four corners are the extremes of the quad, so if their coordinates stay within 0 to 1,
    // everything between them does too.
    for (const float fx : {0.0f, 1.0f}) {
      for (const float fy : {0.0f, 1.0f}) {
        const reef::Vec2 uv = s->uvAt(fx, fy);
        EXPECT_TRUE(uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f)
            << "rect x " << c.rect.minX() << ": uv (" << uv.x << ", " << uv.y << ")";
      }
    }
    // One pixel less on each side, so the outermost row and column don't decide the result.
    const reef::Rect inner(c.drawn.minX() + 1, c.drawn.minY() + 1, c.drawn.size.width - 2, c.drawn.size.height - 2);
    EXPECT_EQ(wrongPixels(s, inner, kRed), 0) << "rect x " << c.rect.minX() << " w " << c.rect.size.width;
  }
}

// The sprite keeps its 16x16 rectangle over the swap, so the clamp has to run again for the 4x4
// picture. Unclamped, the right edge would sit at 16 / 4 = 4 instead of 1.
TEST_F(SourceClampTest, TextureSwappedForASmallerOneIsClampedToo) {
  reef::Sprite* const s =
      reef::Sprite::createWithTexture(reef::TextureCache::get().load("red.png"), reef::Rect(0, 0, 16, 16));
  ASSERT_NE(s, nullptr);
  writeSolidPng("tiny.png", 4, 4, kRed);
  debug.clear();
  s->setTexture(reef::TextureCache::get().load("tiny.png"));
  EXPECT_EQ(debugMentioning("tiny.png"), 1);
  EXPECT_FLOAT_EQ(s->uvAt(1.0f, 0.0f).x, 1.0f);
  EXPECT_FLOAT_EQ(s->uvAt(1.0f, 0.0f).y, 1.0f);
  s->setPosition(128, 128);
  // The size stays 16x16, covering 120 to 136, and the check leaves out one pixel on each side.
  EXPECT_EQ(wrongPixels(s, reef::Rect(121, 121, 14, 14), kRed), 0);
}

// Creation still succeeds with a rectangle wholly outside the picture, so callers get a node and
// not null. It is the visit that must issue no draw call, for the sprite and the nine-slice alike.
TEST_F(SourceClampTest, NothingOfTheRectInsideDrawsNothing) {
  reef::Sprite* const s =
      reef::Sprite::createWithTexture(reef::TextureCache::get().load("red.png"), reef::Rect(40, 40, 10, 10));
  ASSERT_NE(s, nullptr);
  RecordingRenderer r;
  s->visit(r, reef::Transform(), 1.0f);
  EXPECT_TRUE(r.calls.empty());
  reef::NineSlice* const slice = reef::NineSlice::create("red.png", reef::Rect(40, 40, 10, 10), reef::Rect(5, 5, 1, 1));
  ASSERT_NE(slice, nullptr);
  slice->visit(r, reef::Transform(), 1.0f);
  EXPECT_TRUE(r.calls.empty());
}

}  // namespace
