/*
 * Draws small scenes through the SDL renderer, offscreen and in a window, and compares single
 * pixels, whole frames or PNG bytes with what the geometry predicts. Most tests fill the shared
 * scene with sprites, draw it with the render helper and look pixels up by column and row from the
 * top left. The scene's own y runs upwards, so in a 64-pixel output a design height y lies at row
 * 64 - y. Window tests start SDL's video subsystem first, skip their window part without a driver,
 * and ask for a capture before each frame they read. Their renderer has to be gone before the
 * subsystem is shut down.
 */
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/QuadBuilder.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace {

using reeftest::AssetFolder;

// Opaque black, so an untouched pixel reads back as 0x000000ff.
const reef::Rgba kClear{0, 0, 0, 255};

class RendererTest : public AssetFolder {
 protected:
  void SetUp() override {
    // The base set-up comes first because the pictures are written into the folder it creates.
    AssetFolder::SetUp();
    writeSolidPng("red.png", 16, 16, 0xff0000ff);
    writeSolidPng("green.png", 16, 16, 0x00ff00ff);
    writeSolidPng("white.png", 16, 16, 0xffffffff);
    scene = reef::Node::create();
  }
  // Draws the scene once and returns the pixels.
  std::vector<uint8_t> render(reef::SdlRenderer& r) {
    r.beginFrame(kClear);
    scene->visit(r, reef::Transform(), 1.0f);
    r.endFrame();
    std::vector<uint8_t> rgba;
    // Pixels are read after endFrame(). For a window renderer the tests call captureNextFrame()
    // before coming here.
    EXPECT_TRUE(r.readPixels(rgba));
    return rgba;
  }
  // Packs a pixel as 0xRRGGBBAA, the same order writePng takes, so colours compare directly. With
  // width 64, pixel (8, 40) starts at byte (40 * 64 + 8) * 4 = 10272. There is no range check: x
  // and y must lie inside the picture.
  static uint32_t at(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    const uint8_t* const p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
  }
  // The position is the sprite's middle: a 16 by 16 picture at (16, 16) covers 8 to 24 both ways.
  // Later additions are drawn over earlier ones.
  reef::Sprite* add(const char* picture, float x, float y) {
    reef::Sprite* const s = reef::Sprite::createWithFile(picture);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_NE(s, nullptr);
    s->setPosition(x, y);
    scene->addChild(s);
    return s;
  }
  static std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  reef::Handle<reef::Node> scene;
};

TEST_F(RendererTest, RedSpriteLandsOnTheRightPixels) {
  add("red.png", 16, 16);  // covers design (8..24, 8..24), origin bottom left
  struct Case {
    int size;  // output pixels, square; the design is 64 high
    int x, y;  // pixel, from the top left
    uint32_t want;
  };
  // The points sit on the sprite's edge pixels and just beyond them. At 64 pixels, design y 8..24
  // becomes rows 40 to 55, so row 39 and row 56 are black. At 128 everything doubles: columns 16
  // to 47 and rows 80 to 111 are red.
  const Case cases[] = {
      {64, 8, 40, 0xff0000ff},   {64, 23, 55, 0xff0000ff},  {64, 7, 48, 0x000000ff},   {64, 24, 48, 0x000000ff},
      {64, 16, 39, 0x000000ff},  {64, 16, 56, 0x000000ff},  {128, 16, 80, 0xff0000ff}, {128, 47, 111, 0xff0000ff},
      {128, 15, 96, 0x000000ff}, {128, 48, 96, 0x000000ff},
  };
  for (const Case& c : cases) {
    auto r = reef::SdlRenderer::createOffscreen(c.size, c.size, 64);
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->pixelsPerPoint(), float(c.size) / 64.0f);
    const std::vector<uint8_t> pixels = render(*r);
    EXPECT_EQ(at(pixels, c.size, c.x, c.y), c.want) << c.size << "px at " << c.x << "," << c.y;
  }
}

// Offscreen, and in a window, which paints its pictures itself in software.
TEST_F(RendererTest, OneToOneIsTexelExactAndScalingIsFiltered) {
  // Stripes two texels wide: any sampling drift shows as a stripe edge off by one.
  writePng("stripes.png", 40, 24, [](int x, int) { return (x / 2) % 2 ? 0xffffffffu : 0x000000ffu; });
  add("stripes.png", 20, 12);  // design (0..40, 0..24)
  struct Case {
    bool window;
    int scale;
    int tolerance;  // per channel, against the nearest texel
    bool blends;    // some pixels fall between black and white
  };
  // At scale 2 each output pixel's centre lies a quarter texel from the nearest texel's centre, so
  // linear filtering mixes in up to a quarter of the neighbour: 255 / 4 = 63.75, hence the
  // tolerance of 64. At scale 1 the centres coincide and nothing may differ.
  const Case cases[] = {{false, 1, 0, false}, {false, 2, 64, true}, {true, 1, 0, false}, {true, 2, 64, true}};
  // The result is remembered so that the offscreen cases still run without a video driver, and so
  // that only a successful start is matched by a quit.
  const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  for (const Case& c : cases) {
    if (c.window && !video) continue;
#if defined(__SANITIZE_ADDRESS__)
    // Allocations made while this object lives are left out of the leak report. It is declared
    // before the renderer, so it is destroyed after it and covers the renderer's shutdown as well.
    const __lsan::ScopedDisabler driversLeak;
#endif
    SCOPED_TRACE(c.window ? "window" : "offscreen");
    const int size = 64 * c.scale;
    auto r = c.window ? reef::SdlRenderer::createWindow("test", size, size, 64)
                      : reef::SdlRenderer::createOffscreen(size, size, 64);
    ASSERT_NE(r, nullptr);
    if (c.window) r->captureNextFrame();
    const std::vector<uint8_t> pixels = render(*r);
    int wrong = 0;
    int grey = 0;
    // The picture covers the lowest 24 design points, which are the last 24 * scale rows; the area
    // above it is not checked.
    for (int y = size - 24 * c.scale; y < size; ++y) {
      for (int x = 0; x < 40 * c.scale; ++x) {
        // Goes back from output column to texel, then to stripe: at scale 2, column 5 is texel 2,
        // stripe 1, so white.
        const int want = (x / c.scale / 2) % 2 ? 255 : 0;
        const int red = static_cast<int>(at(pixels, size, x, y) >> 24);
        wrong += std::abs(red - want) > c.tolerance ? 1 : 0;
        grey += red != 0 && red != 255 ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0) << "scale " << c.scale;
    // Checked in both directions: no grey at all at scale 1, and at least one grey pixel at scale
    // 2, which shows that filtering really took place.
    EXPECT_EQ(grey > 0, c.blends) << "scale " << c.scale << ": " << grey << " grey pixels";
  }
  if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A software window keeps a picture drawn at another size resampled once it is drawn at
// that size again: the frames after look as the first did.
TEST_F(RendererTest, AWindowsKeptResampledPictureLooksAsItWasFirstDrawn) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  // One pixel in three is half transparent, so the comparison covers alpha blending as well as
  // resampled colour.
  writePng("checks.png", 12, 9, [](int x, int y) { return ((x + y) % 3 ? 0xffffffffu : 0x2060a080u); });
  {
#if defined(__SANITIZE_ADDRESS__)
    const __lsan::ScopedDisabler driversLeak;
#endif
    // The surrounding block ends the renderer's life before SDL_QuitSubSystem takes the video
    // subsystem away.
    auto r = reef::SdlRenderer::createWindow("test", 64, 64, 64);
    ASSERT_NE(r, nullptr);
    // Scaled this far, the green picture still covers the whole window, and being added first it
    // forms the background.
    add("green.png", 30, 30)->setScale(1e9f);  // far past any size worth keeping
    // 12 by 9 texels become 30 by 22.5 points, a size unlike the source, so the picture has to be
    // resampled. It spans x 15 to 45 and stays clear of the corner pixel checked below.
    add("checks.png", 30, 30)->setScale(2.5f);
    std::vector<std::vector<uint8_t>> frames;
    for (int frame = 0; frame < 3; ++frame) {
      // A capture is asked for anew before each frame, as the request covers just the next one.
      r->captureNextFrame();
      frames.push_back(render(*r));
    }
    // Without this check, three equally empty frames would satisfy the two comparisons below.
    EXPECT_EQ(at(frames[0], 64, 1, 1), 0x00ff00ffu) << "the huge picture drawn all the same";
    EXPECT_EQ(frames[1], frames[0]) << "resampled into the cache";
    EXPECT_EQ(frames[2], frames[0]) << "drawn from it";
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(RendererTest, TwoRunsGiveTheSamePngBytes) {
  // The scene mixes a turned sprite, a translucent one, a stretched and tinted panel and text, so
  // each of these drawing routes has to be repeatable down to the byte.
  add("red.png", 20, 30)->setRotation(30);
  add("green.png", 40, 20)->setOpacity(128);
  reef::NineSlice* const panel = reef::NineSlice::create("white.png");
  ASSERT_NE(panel, nullptr);
  panel->setPreferredSize(reef::Size(50, 20));
  panel->setPosition(32, 50);
  panel->setColor(reef::Rgb{10, 200, 90});
  scene->addChild(panel);
  reef::Label* const text = reef::Label::createWithSystemFont("Fish 123", "", 14);
  ASSERT_NE(text, nullptr);
  text->setPosition(32, 10);
  scene->addChild(text);
  std::string first;
  for (const char* name : {"one.png", "two.png"}) {
    // Each pass gets a new renderer while the scene stays the same, so nothing a renderer keeps
    // between frames can make the two files agree.
    auto r = reef::SdlRenderer::createOffscreen(64, 64, 64);
    ASSERT_NE(r, nullptr);
    render(*r);
    ASSERT_TRUE(reef::Screenshot::savePng(*r, path(name)));
    const std::string bytes = bytesOf(path(name));
    ASSERT_GT(bytes.size(), 8u);
    // A PNG file starts with one non-text byte followed by the letters PNG.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // The first pass only stores its bytes; the second is compared with them. A plain == inside
    // EXPECT_TRUE keeps binary data out of the failure message.
    if (first.empty())
      first = bytes;
    else
      EXPECT_TRUE(bytes == first) << "the second run's PNG differs";
  }
}

TEST_F(RendererTest, ConsecutiveTrianglesOfOneTextureAndBlendShareOneCall) {
  struct Case {
    std::vector<const char*> pictures;
    // Runs parallel to pictures: entry i sets the blend mode of sprite i, so both lists need the
    // same length.
    std::vector<bool> additive;
    int calls;
  };
  // Only neighbours in drawing order may merge. In red, green, red the two reds are separated,
  // which gives three calls; two reds with different blend modes give two.
  const Case cases[] = {
      {{"red.png", "red.png", "red.png"}, {false, false, false}, 1},
      {{"red.png", "green.png", "red.png"}, {false, false, false}, 3},
      {{"red.png", "red.png"}, {false, true}, 2},
  };
  for (const Case& c : cases) {
    // The scene is shared by the cases, so it is emptied before each one.
    scene->removeAllChildren();
    for (std::size_t i = 0; i < c.pictures.size(); ++i) {
      // The sprites stand 10 points apart but are 16 wide, so they overlap and their drawing order
      // is visible.
      add(c.pictures[i], 10.0f + 10.0f * float(i), 10)
          ->setBlendMode(c.additive[i] ? reef::BlendMode::Additive : reef::BlendMode::Normal);
    }
    auto r = reef::SdlRenderer::createOffscreen(64, 64, 64);
    ASSERT_NE(r, nullptr);
    render(*r);
    EXPECT_EQ(r->drawCallsLastFrame(), c.calls);
  }
}

TEST_F(RendererTest, BlendingAndFills) {
  auto r = reef::SdlRenderer::createOffscreen(64, 64, 64);
  ASSERT_NE(r, nullptr);
  // An opaque red backdrop over the whole output, added first so that the rest blends onto it.
  reef::ColorLayer* const red = reef::ColorLayer::create(reef::Rgba{255, 0, 0, 255}, 64, 64);
  ASSERT_NE(red, nullptr);
  scene->addChild(red);
  add("green.png", 16, 16)->setBlendMode(reef::BlendMode::Additive);
  add("white.png", 48, 16)->setOpacity(128);
  // Covers 40 to 56 both ways once placed, so pixel (45, 20), at design height 43.5, lies inside
  // it.
  reef::ColorLayer* const dim = reef::ColorLayer::create(reef::Rgba{0, 0, 255, 0}, 16, 16);
  dim->setPosition(40, 40);
  scene->addChild(dim);
  const std::vector<uint8_t> pixels = render(*r);
  EXPECT_EQ(at(pixels, 64, 16, 48), 0xffff00ffu) << "green added to red is yellow";
  // White at opacity 128 over red: red stays 255, while green rises from 0 to 255 * 128 / 255 =
  // 128. The margin of 2 leaves room for rounding.
  const uint32_t half = at(pixels, 64, 48, 48);
  EXPECT_EQ(half >> 24, 0xffu);
  EXPECT_NEAR(double((half >> 16) & 0xff), 128.0, 2.0) << "half-transparent white over red";
  EXPECT_EQ(at(pixels, 64, 45, 20), 0xff0000ffu) << "a layer with alpha 0 draws nothing";
}

TEST_F(RendererTest, ClipsNestAndHideWhatIsOutside) {
  auto r = reef::SdlRenderer::createOffscreen(64, 64, 64);
  ASSERT_NE(r, nullptr);
  // This layer never joins the scene, so the handle is what keeps it alive.
  reef::Handle<reef::ColorLayer> fill(reef::ColorLayer::create(reef::Rgba{255, 255, 255, 255}, 64, 64));
  r->beginFrame(kClear);
  r->pushClip(reef::Rect(0, 0, 32, 64));    // left half
  // The second clip reaches x 80 by itself, but the outer one cuts it at 32. What remains is x 16
  // to 32 and y 32 to 64, which is rows 0 to 31.
  r->pushClip(reef::Rect(16, 32, 64, 32));  // and the top half of that, from x 16
  fill->visit(*r, reef::Transform(), 1.0f);
  r->popClip();
  r->popClip();
  r->endFrame();
  std::vector<uint8_t> pixels;
  ASSERT_TRUE(r->readPixels(pixels));
  // One point inside both clips, then one left of the inner clip, one right of the outer clip, and
  // one below the inner clip.
  EXPECT_EQ(at(pixels, 64, 20, 10), 0xffffffffu);
  EXPECT_EQ(at(pixels, 64, 10, 10), 0x000000ffu);
  EXPECT_EQ(at(pixels, 64, 40, 10), 0x000000ffu);
  EXPECT_EQ(at(pixels, 64, 20, 40), 0x000000ffu);
}

TEST_F(RendererTest, SystemTextDrawsInsideItsBoxInItsColour) {
  reef::Label* const text = reef::Label::createWithSystemFont("WWW", "", 20);
  ASSERT_NE(text, nullptr);
  text->setTextColor(reef::Rgba{0, 255, 0, 255});
  // With the anchor in the corner, the position is the box's bottom left, so the box runs from (4,
  // 4) to (4 + width, 4 + height).
  text->setAnchorPoint(reef::Vec2(0, 0));
  text->setPosition(4, 4);
  scene->addChild(text);
  auto r = reef::SdlRenderer::createOffscreen(64, 64, 64);
  ASSERT_NE(r, nullptr);
  const std::vector<uint8_t> pixels = render(*r);
  const reef::Size box = text->getContentSize();
  int inside = 0, outside = 0, notGreen = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const uint32_t p = at(pixels, 64, x, y);
      if (p == 0x000000ffu) continue;
      const float dx = float(x) + 0.5f, dy = 64.0f - float(y) - 0.5f;  // design point of the pixel
      const bool in = dx >= 4 && dx <= 4 + box.width && dy >= 4 && dy <= 4 + box.height;
      (in ? inside : outside) += 1;
      // Only red and blue are tested: soft glyph edges are darker greens and are allowed.
      if ((p >> 24) != 0 || ((p >> 8) & 0xff) != 0) ++notGreen;
    }
  }
  // Guards against an empty picture, which would pass the two checks after it.
  EXPECT_GT(inside, 30);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(notGreen, 0);
}

TEST_F(RendererTest, WindowRendererDrawsAndKeepsACapturedFrame) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  add("red.png", 16, 16);
  {
#if defined(__SANITIZE_ADDRESS__)
    // The system's video drivers keep allocations of their own for the whole process.
    const __lsan::ScopedDisabler driversLeak;
#endif
    auto r = reef::SdlRenderer::createWindow("test", 64, 64, 64);
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->isOffscreen());
    r->captureNextFrame();
    const std::vector<uint8_t> pixels = render(*r);
    // A wrong buffer size ends the test here, before at() indexes into the buffer.
    ASSERT_EQ(pixels.size(), std::size_t(r->pixelWidth()) * r->pixelHeight() * 4);
    EXPECT_EQ(at(pixels, r->pixelWidth(), 10, 50), 0xff0000ffu);
    EXPECT_EQ(at(pixels, r->pixelWidth(), 40, 50), 0x000000ffu);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Turned pictures take another path than upright ones in a software window: each keeps
// its place, and what is drawn later stays on top.
TEST_F(RendererTest, TurnedAndUprightPicturesInAWindowKeepTheirPlacesAndOrder) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  // The red square's corners reach 8 * 1.414, about 11.3 points, from its middle at x 24. The
  // upright green covers x 22 to 38. So column 18 shows red alone, column 26 has both, and column
  // 36 has only green.
  add("red.png", 24, 32)->setRotation(30);
  add("green.png", 30, 32);
  add("white.png", 48, 12)->setRotation(-60);
  {
#if defined(__SANITIZE_ADDRESS__)
    const __lsan::ScopedDisabler driversLeak;
#endif
    auto r = reef::SdlRenderer::createWindow("test", 64, 64, 64);
    ASSERT_NE(r, nullptr);
    r->captureNextFrame();
    const std::vector<uint8_t> shown = render(*r);
    // The lookups below assume a width of 64, so another window size stops the test here.
    ASSERT_EQ(r->pixelWidth(), 64);
    EXPECT_EQ(at(shown, 64, 18, 32), 0xff0000ffu) << "the turned red alone";
    EXPECT_EQ(at(shown, 64, 26, 32), 0x00ff00ffu) << "the green drawn over it";
    EXPECT_EQ(at(shown, 64, 36, 32), 0x00ff00ffu);
    EXPECT_EQ(at(shown, 64, 48, 52), 0xffffffffu) << "the turned white";
    EXPECT_EQ(at(shown, 64, 4, 4), 0x000000ffu);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A window paints quads of one colour itself and leaves shaded ones to SDL: within one
// batch of one picture, each still lands over what was drawn before it.
TEST_F(RendererTest, ShadedQuadsAmongPaintedOnesKeepTheirOrderInAWindow) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  {
#if defined(__SANITIZE_ADDRESS__)
    const __lsan::ScopedDisabler driversLeak;
#endif
    auto r = reef::SdlRenderer::createWindow("test", 64, 64, 64);
    ASSERT_NE(r, nullptr);
    // Only the sprite's texture is needed. The sprite is not in the scene, so the handle holds it
    // while the quads are drawn.
    const reef::Handle<reef::Sprite> white(reef::Sprite::createWithFile("white.png"));
    ASSERT_NE(white.get(), nullptr);
    std::vector<reef::Vertex> quads;
    const reef::Rect all(0, 0, 1, 1);
    // The three quads span 8 to 40, 24 to 56 and 32 to 48 both ways, so each one overlaps the one
    // before it.
    reef::QuadBuilder::append(quads, reef::Transform(), reef::Rect(8, 8, 32, 32), all, reef::Rgba{255, 0, 0, 255});
    reef::QuadBuilder::append(quads, reef::Transform(), reef::Rect(24, 24, 32, 32), all, reef::Rgba{0, 255, 0, 255});
    // Has to come before the third append, while back() is still a vertex of the second quad.
    // Changing one corner is enough to make the quad's colours differ.
    quads.back().color = reef::Rgba{0, 250, 0, 255};  // shaded: SDL's
    reef::QuadBuilder::append(quads, reef::Transform(), reef::Rect(32, 32, 16, 16), all, reef::Rgba{0, 0, 255, 255});
    r->captureNextFrame();
    r->beginFrame(kClear);
    // All three quads go in with one call, so their order has to be kept inside a single batch.
    r->drawTriangles(white->getTexture(), quads.data(), static_cast<int>(quads.size()), reef::BlendMode::Normal);
    r->endFrame();
    std::vector<uint8_t> shown;
    ASSERT_TRUE(r->readPixels(shown));
    EXPECT_EQ(at(shown, 64, 12, 52), 0xff0000ffu) << "the first, painted";
    // Green from 250 to 255 across the shaded one.
    const auto green = [&](int x, int y) {
      // The mask drops green and requires red 0, blue 0 and alpha 255; green is then tested by
      // itself.
      return (at(shown, 64, x, y) & 0xff00ffffu) == 0xffu && (at(shown, 64, x, y) >> 16 & 0xffu) >= 250;
    };
    EXPECT_TRUE(green(28, 36)) << "the shaded one over it";
    EXPECT_EQ(at(shown, 64, 40, 24), 0x0000ffffu) << "the last, painted over both";
    EXPECT_TRUE(green(52, 12));
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A frame that starts with an opaque picture over the whole window needs no clear; the
// next one, which does not, still gets it.
TEST_F(RendererTest, AWindowClearsUnlessItsFirstPictureCoversIt) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  writeSolidPng("water.png", 64, 64, 0x2040a0ff);
  {
#if defined(__SANITIZE_ADDRESS__)
    const __lsan::ScopedDisabler driversLeak;
#endif
    auto r = reef::SdlRenderer::createWindow("test", 64, 64, 64);
    ASSERT_NE(r, nullptr);
    // 64 by 64 around (32, 32) fills the window exactly, and as the first child it is the first
    // thing drawn.
    reef::Sprite* const water = add("water.png", 32, 32);
    add("red.png", 10, 50);
    r->captureNextFrame();
    std::vector<uint8_t> shown = render(*r);
    EXPECT_EQ(at(shown, 64, 40, 40), 0x2040a0ffu);
    EXPECT_EQ(at(shown, 64, 10, 14), 0xff0000ffu);
    // The second frame starts with the small red picture, so the water colour would show through
    // at (40, 40) if the clear were still left out.
    water->removeFromParent(true);
    r->captureNextFrame();
    shown = render(*r);
    EXPECT_EQ(at(shown, 64, 40, 40), 0x000000ffu) << "no water left behind";
    EXPECT_EQ(at(shown, 64, 10, 14), 0xff0000ffu);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Pictures from files live on the window's device only; what is made in memory keeps its
// pixels; a second renderer still draws a picture whose pixels went to the window.
TEST_F(RendererTest, PicturesFromFilesAreKeptOnceOnTheWindowsDevice) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  // Loaded before any window exists, so its pixels are in memory now and can be seen to leave when
  // the window is created.
  reef::Sprite* const before = add("red.png", 16, 16);
  const uint8_t rgba[4] = {1, 2, 3, 4};
  // Made from bytes, not a file; the handle keeps the texture for the whole test.
  const reef::Handle<reef::Texture> made(reef::Texture::createFromPixels(1, 1, rgba, "made"));
  ASSERT_NE(before->getTexture()->surface(), nullptr) << "no window yet: the pixels stay";
  {
#if defined(__SANITIZE_ADDRESS__)
    const __lsan::ScopedDisabler driversLeak;
#endif
    auto window = reef::SdlRenderer::createWindow("test", 64, 64, 64);
    ASSERT_NE(window, nullptr);
    const reef::Texture* const red = before->getTexture();
    EXPECT_EQ(red->surface(), nullptr) << "uploaded when the window came";
    EXPECT_EQ(red->getContentSize(), reef::Size(16, 16));
    // Once the pixels have left memory, pixel() answers 0 rather than the opaque red 0xff0000ff.
    EXPECT_EQ(red->pixel(0, 0), 0u);
    EXPECT_EQ(add("green.png", 40, 16)->getTexture()->surface(), nullptr) << "uploaded as it is decoded";
    EXPECT_EQ(made->pixel(0, 0), 0x01020304u) << "made in memory: nothing to decode again from";

    window->captureNextFrame();
    const std::vector<uint8_t> shown = render(*window);
    EXPECT_EQ(at(shown, window->pixelWidth(), 10, 50), 0xff0000ffu);
    EXPECT_EQ(at(shown, window->pixelWidth(), 40, 50), 0x00ff00ffu);

    // Created while the window is still alive, so two renderers use the same textures at once.
    auto offscreen = reef::SdlRenderer::createOffscreen(64, 64, 64);
    ASSERT_NE(offscreen, nullptr);
    const std::vector<uint8_t> captured = render(*offscreen);
    EXPECT_EQ(at(captured, 64, 10, 50), 0xff0000ffu) << "decoded again for the second renderer";
    EXPECT_EQ(at(captured, 64, 40, 50), 0x00ff00ffu);
  }
  // This is the first use of white.png in the test, so it is decoded now and not taken from the
  // cache.
  EXPECT_NE(add("white.png", 16, 40)->getTexture()->surface(), nullptr) << "the window is gone: pixels stay";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(RendererTest, NullRendererTakesEverythingAndDrawsNothing) {
  add("red.png", 16, 16);
  scene->addChild(reef::ColorLayer::create(reef::Rgba{0, 0, 0, 100}, 10, 10));
  reef::NullRenderer r;
  EXPECT_FALSE(r.drawsPixels());
  r.beginFrame(kClear);
  scene->visit(r, reef::Transform(), 1.0f);
  r.pushClip(reef::Rect(0, 0, 1, 1));
  r.endFrame();
  // The sprite and the colour layer are one quad each, two triangles of three vertices: 2 * 6 =
  // 12.
  EXPECT_EQ(r.verticesSubmitted(), 12);
  // The clip pushed above is left open on purpose: the depth stays 1 after endFrame().
  EXPECT_EQ(r.clipDepth(), 1);
}

}  // namespace
