#include <gtest/gtest.h>

#include "engine/render/StretchCache.h"

namespace {

using reef::StretchCache;

StretchCache::Key keyOf(uint64_t texture, int width, int height, uint32_t version = 0) {
  return StretchCache::Key{texture, version, 0.0f, 0.0f, 1.0f, 1.0f, width, height};
}

// Frame by frame: what was drawn, and whether its pixels came back (made now, or kept).
TEST(StretchCacheTest, KeepsWhatTwoFramesRunningDrewAndLetsGoOfWhatOneDidNot) {
  StretchCache cache(1000);
  const StretchCache::Key number = keyOf(1, 10, 10);
  struct Step {
    bool drawn;
    bool kept, made;
  };
  const Step frames[] = {
      {true, false, false},   // first seen
      {true, true, true},     // seen again: resampled now
      {true, true, false},    // and kept
      {false, false, false},  // not drawn: let go at the frame's end
      {true, false, false},   // so it starts over
      {true, true, true},
  };
  const reef::QuadRaster::Pixels* first = nullptr;
  int frame = 0;
  for (const Step& step : frames) {
    SCOPED_TRACE(frame++);
    if (step.drawn) {
      bool fill = true;
      const reef::QuadRaster::Pixels* const pixels = cache.find(number, fill);
      EXPECT_EQ(pixels != nullptr, step.kept);
      EXPECT_EQ(fill, step.made);
      if (pixels != nullptr) {
        EXPECT_EQ(pixels->width, 10);
        EXPECT_EQ(pixels->height, 10);
        if (!step.made) {
          EXPECT_EQ(pixels, first) << "the same pixels";
        }
        first = pixels;
      }
    }
    cache.endFrame();
  }
  EXPECT_EQ(cache.pixelsKept(), 100u);
}

// Another size, picture or version of the pixels is another entry; the budget holds.
TEST(StretchCacheTest, TellsPicturesApartAndKeepsToItsBudget) {
  StretchCache cache(150);
  const StretchCache::Key keys[] = {keyOf(1, 10, 10), keyOf(1, 10, 11), keyOf(2, 10, 10), keyOf(1, 10, 10, 1)};
  for (int frame = 0; frame < 2; ++frame) {
    for (const StretchCache::Key& key : keys) {
      bool fill = false;
      cache.find(key, fill);
    }
    cache.endFrame();
  }
  EXPECT_EQ(cache.pixelsKept(), 100u) << "only the first fits in 150 pixels";
  bool fill = true;
  EXPECT_NE(cache.find(keys[0], fill), nullptr);
  EXPECT_FALSE(fill);
  for (int k = 1; k < 4; ++k) EXPECT_EQ(cache.find(keys[k], fill), nullptr) << k;
  EXPECT_EQ(cache.find(keyOf(3, 0, 10), fill), nullptr) << "nothing to keep";
}

}  // namespace
