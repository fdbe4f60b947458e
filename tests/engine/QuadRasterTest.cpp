#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/QuadRaster.h"

namespace {

using reef::QuadRaster;

constexpr uint32_t kWater = 0xFF204060u;  // the target before painting

struct Canvas {
  int width;
  int height;
  std::vector<uint32_t> pixels;
  Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, kWater) {}
  QuadRaster::Pixels target() { return QuadRaster::Pixels{pixels.data(), width, width, height}; }
  uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A picture `size` texels a side whose top left quarter is `corner` and the rest `fill`.
struct Picture {
  int size;
  std::vector<uint32_t> texels;
  Picture(int s, uint32_t fill, uint32_t corner) : size(s), texels(static_cast<std::size_t>(s) * s, fill) {
    for (int y = 0; y < s / 2; ++y) {
      for (int x = 0; x < s / 2; ++x) texels[static_cast<std::size_t>(y) * s + x] = corner;
    }
  }
  QuadRaster::Pixels source() { return QuadRaster::Pixels{texels.data(), size, size, size}; }
};

// The picture centred on (cx, cy), `side` pixels a side, turned by `degrees`.
QuadRaster::Quad turned(float cx, float cy, float side, float degrees, uint8_t alpha = 255) {
  const float a = degrees * 3.14159265f / 180.0f;
  const float c = std::cos(a);
  const float s = std::sin(a);
  const float h = side / 2;
  const float px[3] = {-h, h, -h};
  const float py[3] = {-h, -h, h};
  QuadRaster::Quad q{};
  for (int k = 0; k < 3; ++k) {
    q.x[k] = cx + c * px[k] - s * py[k];
    q.y[k] = cy + s * px[k] + c * py[k];
  }
  q.u[0] = 0, q.v[0] = 0, q.u[1] = 1, q.v[1] = 0, q.u[2] = 0, q.v[2] = 1;
  q.tint[0] = q.tint[1] = q.tint[2] = 255;
  q.alpha = alpha;
  return q;
}

const QuadRaster::Clip kAll{0, 0, 64, 64};

// One batch of `quads` from `source`.
void paintOne(QuadRaster& raster, const QuadRaster::Pixels& target, const QuadRaster::Clip& clip,
              const QuadRaster::Pixels& source, const QuadRaster::Quad* quads, int count, bool additive = false,
              bool opaque = false) {
  const QuadRaster::Batch batch{source, clip, 0, count, additive ? QuadRaster::Blend::Add : QuadRaster::Blend::Over,
                                opaque};
  raster.paint(target, &batch, 1, quads);
}

// Where the picture's quarters land, and how they mix with the water.
TEST(QuadRasterTest, PaintsTurnedPicturesWithTheirBlend) {
  struct Case {
    const char* what;
    float degrees;
    uint8_t alpha;
    bool additive;
    uint32_t fill, corner;
    int cornerX, cornerY;  // a pixel well inside where the top left quarter lands
    uint32_t cornerWant, fillWant;
  };
  const Case cases[] = {
      {"upright, opaque", 0, 255, false, 0xFF00FF00u, 0xFFFF0000u, 24, 24, 0xFFFF0000u, 0xFF00FF00u},
      {"a quarter turn moves the top left quarter to the top right", 90, 255, false, 0xFF00FF00u, 0xFFFF0000u, 40, 24,
       0xFFFF0000u, 0xFF00FF00u},
      {"half a turn: bottom right", 180, 255, false, 0xFF00FF00u, 0xFFFF0000u, 40, 40, 0xFFFF0000u, 0xFF00FF00u},
      // White at half alpha over the water: 0x80 + 0x20 * 127 / 255 = 0x90, 0x80 + 0x20, 0x80 + 0x30.
      {"half alpha mixes with the water", 90, 128, false, 0xFF00FF00u, 0xFFFFFFFFu, 40, 24, 0xFF90A0B0u, 0xFF10A030u},
      {"a texel's own alpha mixes too", 90, 255, false, 0x80FFFFFFu, 0xFFFFFFFFu, 40, 24, 0xFFFFFFFFu, 0xFF90A0B0u},
      {"clear texels leave the water", 90, 255, false, 0x00FFFFFFu, 0xFFFF0000u, 40, 24, 0xFFFF0000u, kWater},
      {"added light saturates", 45, 255, true, 0xFF808080u, 0xFFFFFFFFu, 32, 20, 0xFFFFFFFFu, 0xFFA0C0E0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas(64, 64);
    Picture picture(16, c.fill, c.corner);
    const QuadRaster::Quad q = turned(32, 32, 32, c.degrees, c.alpha);
    QuadRaster raster;
    paintOne(raster, canvas.target(), kAll, picture.source(), &q, 1, c.additive);
    EXPECT_EQ(canvas.at(c.cornerX, c.cornerY), c.cornerWant);
    EXPECT_EQ(canvas.at(64 - c.cornerX, 64 - c.cornerY), c.fillWant) << "the opposite quarter";
    EXPECT_EQ(canvas.at(2, 2), kWater) << "outside the picture";
  }
}

TEST(QuadRasterTest, KeepsToTheClipAndTheTarget) {
  // Each reaches past every edge of the target, the second by far more than an int holds.
  for (const float side : {120.0f, 1e12f}) {
    SCOPED_TRACE(side);
    Canvas canvas(64, 64);
    Picture picture(16, 0xFFFFFFFFu, 0xFFFFFFFFu);
    const QuadRaster::Quad q = turned(32, 32, side, 30);
    QuadRaster raster;
    paintOne(raster, canvas.target(), QuadRaster::Clip{10, 20, 40, 50}, picture.source(), &q, 1);
    int painted = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const bool inside = x >= 10 && x < 40 && y >= 20 && y < 50;
        EXPECT_EQ(canvas.at(x, y), inside ? 0xFFFFFFFFu : kWater) << x << "," << y;
        painted += canvas.at(x, y) != kWater;
      }
    }
    EXPECT_EQ(painted, 30 * 30);
  }
}

// Every way the painter has, through several clips: turned and upright, at their own size
// and scaled, nearest and smooth, tinted and plain, blended over, added and copied.
struct Scene {
  Picture soft{16, 0x80FF8000u, 0xC00080FFu};
  Picture solid{8, 0xFF10E010u, 0xFFE01010u};
  Picture noisy{24, 0, 0};  // every channel and alpha at any value
  std::vector<QuadRaster::Quad> quads;
  std::vector<QuadRaster::Batch> batches;

  Scene() {
    uint32_t seed = 12345;
    for (uint32_t& texel : noisy.texels) texel = seed = seed * 1664525u + 1013904223u;
    const QuadRaster::Blend blends[] = {QuadRaster::Blend::Over, QuadRaster::Blend::Add, QuadRaster::Blend::Copy};
    for (int i = 0; i < 90; ++i) {
      const bool upright = i % 4 == 1;
      QuadRaster::Quad q = turned(16.0f + (i * 37) % 200, 16.0f + (i * 53) % 120, i % 8 == 1 ? 24.0f : 40.0f,
                                  upright ? 0.0f : i * 13.0f, static_cast<uint8_t>(255 - i % 3 * 60));
      if (i % 5 != 0) q.tint[1] = static_cast<uint8_t>(i * 4);
      q.smooth = i % 3 == 0;
      if (i % 10 == 0) {
        const int kind = i / 10 % 3;
        const QuadRaster::Pixels source = kind == 0 ? solid.source() : kind == 1 ? soft.source() : noisy.source();
        const QuadRaster::Clip clip{i, 0, 240 - i, 160 - i / 2};
        batches.push_back(QuadRaster::Batch{source, clip, i, 0, blends[i / 30 % 3], kind == 0});
      }
      ++batches.back().count;
      quads.push_back(q);
    }
  }
};

// Sharing rows with the helper thread paints the very same pixels, in the same order, across
// batches of different pictures, blends and clips.
TEST(QuadRasterTest, TheHelperThreadPaintsWhatOneThreadWould) {
  const Scene scene;
  Canvas together(240, 160);
  Canvas oneByOne(240, 160);
  QuadRaster raster;
  raster.paint(together.target(), scene.batches.data(), static_cast<int>(scene.batches.size()), scene.quads.data());
  for (const QuadRaster::Batch& batch : scene.batches) {
    for (int i = batch.first; i < batch.first + batch.count; ++i) {
      QuadRaster::Batch one = batch;
      one.first = i;
      one.count = 1;
      raster.paint(oneByOne.target(), &one, 1, scene.quads.data());
    }
  }
  EXPECT_EQ(together.pixels, oneByOne.pixels);
}

// The inner loops built for this processor paint what the baseline build does, byte for byte.
TEST(QuadRasterTest, EveryBuildOfTheInnerLoopsPaintsTheSameBytes) {
  const Scene scene;
  Canvas best(240, 160);
  Canvas baseline(240, 160);
  QuadRaster fast(QuadRaster::Instructions::Best);
  QuadRaster plain(QuadRaster::Instructions::Baseline);
  fast.paint(best.target(), scene.batches.data(), static_cast<int>(scene.batches.size()), scene.quads.data());
  plain.paint(baseline.target(), scene.batches.data(), static_cast<int>(scene.batches.size()), scene.quads.data());
  EXPECT_EQ(best.pixels, baseline.pixels);
}

// An upright picture drawn larger: copied texel for texel at its own size, mixed between
// texels when smooth, and the straight copy of an opaque one matches the blended path.
TEST(QuadRasterTest, SmoothPicturesMixNeighbouringTexels) {
  // Black and white columns, one texel each.
  std::vector<uint32_t> stripes(4 * 4);
  for (int i = 0; i < 16; ++i) stripes[i] = (i % 2) ? 0xFFFFFFFFu : 0xFF000000u;
  const QuadRaster::Pixels source{stripes.data(), 4, 4, 4};
  const auto upright = [](float side, bool smooth) {
    QuadRaster::Quad q = turned(side / 2, side / 2, side, 0);
    q.smooth = smooth;
    return q;
  };
  struct Case {
    const char* what;
    float side;
    bool smooth, opaque;
    std::vector<uint32_t> row;  // the top row's red channel
  };
  const Case cases[] = {
      {"own size, blended", 4, false, false, {0, 255, 0, 255}},
      {"own size, copied", 4, false, true, {0, 255, 0, 255}},
      {"twice the size, nearest", 8, false, false, {0, 0, 255, 255, 0, 0, 255, 255}},
      // Pixel centres fall a quarter texel either side of the texel centres.
      {"twice the size, smooth", 8, true, false, {0, 63, 191, 191, 63, 63, 191, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas(8, 8);
    const QuadRaster::Quad q = upright(c.side, c.smooth);
    QuadRaster raster;
    paintOne(raster, canvas.target(), QuadRaster::Clip{0, 0, 8, 8}, source, &q, 1, false, c.opaque);
    for (std::size_t x = 0; x < c.row.size(); ++x) {
      EXPECT_EQ(canvas.at(static_cast<int>(x), 0) >> 16 & 0xFFu, c.row[x]) << "x " << x;
    }
  }
}

}  // namespace
