/*
 * Drives a pixel cache through short scripts of frames and checks, draw by draw, whether pixels
 * come back and whether the caller still has to fill them. A script gets its own cache with a
 * budget counted in pixels, calls find once per draw and endFrame once per frame, so the cache can
 * tell a repeated draw from one long past. The second test fills a small budget with nearly equal
 * keys to show that they stay separate entries.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/StretchCache.h"

namespace {

using reef::StretchCache;

StretchCache::Key keyOf(uint64_t texture, int width, int height, uint32_t version = 0) {
  return StretchCache::Key{texture, version, 0.0f, 0.0f, 1.0f, 1.0f, width, height};
}

// Frame by frame: which sizes were drawn, and whether their pixels came back (made now, or
// kept). A number on the move is drawn a pixel wider every other frame or so.
TEST(StretchCacheTest, KeepsWhatRecentFramesDrewAgainAndLetsGoOfWhatTheyDidNot) {
  const StretchCache::Key narrow = keyOf(1, 10, 10);
  const StretchCache::Key wide = keyOf(1, 11, 10);
  // kept means find returns pixels; made means it also asks the caller to fill them. The same
  // pixels coming back later are kept but not made.
  struct Draw {
    const StretchCache::Key* key;
    bool kept, made;
  };
  struct Case {
    const char* what;
    std::vector<std::vector<Draw>> frames;
    // Sum of width times height over the kept entries: 100 for the narrow size, 110 for the wide
    // one, so 210 for both.
    std::size_t keptAtEnd;
  };
  const StretchCache::Key water = keyOf(2, 30, 20);
  const Case cases[] = {
      {"the water is kept from its first draw", {{{&water, true, true}}, {{&water, true, false}}}, 600},
      {"kept from its second frame on, and the same pixels after",
       {{{&narrow, false, false}}, {{&narrow, true, true}}, {{&narrow, true, false}}},
       100},
      {"a stack of the same picture is kept from its second draw",
       {{{&narrow, false, false}, {&narrow, true, true}, {&narrow, true, false}}},
       100},
      {"both sizes of a picture on the move",
       {{{&narrow, false, false}},
        {{&wide, false, false}},
        {{&narrow, true, true}},
        {{&wide, true, true}},
        {{&wide, true, false}},
        {{&narrow, true, false}}},
       210},
      {"a size drawn three frames ago is still remembered",
       {{{&narrow, false, false}}, {}, {}, {{&narrow, true, true}}},
       100},
      {"let go after three frames that did not draw it, and then starts over",
       {{{&narrow, false, false}},
        {{&narrow, true, true}},
        {},
        {},
        {},
        {{&narrow, false, false}},
        {{&narrow, true, true}}},
       100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StretchCache cache(1000);
    const reef::QuadRaster::Pixels* made[2] = {nullptr, nullptr};
    int frame = 0;
    for (const std::vector<Draw>& draws : c.frames) {
      SCOPED_TRACE(frame++);
      for (const Draw& draw : draws) {
        bool fill = true;
        const reef::QuadRaster::Pixels* const pixels = cache.find(*draw.key, fill, draw.key == &water);
        EXPECT_EQ(pixels != nullptr, draw.kept);
        EXPECT_EQ(fill, draw.made);
        if (pixels == nullptr) continue;
        EXPECT_EQ(pixels->width, draw.key->width);
        EXPECT_EQ(pixels->height, draw.key->height);
        // Slot 1 is for the wide size and slot 0 for the others; no case mixes water with narrow,
        // so they can share it.
        const reef::QuadRaster::Pixels*& first = made[draw.key == &wide];
        if (!draw.made) {
          EXPECT_EQ(pixels, first) << "the same pixels";
        }
        first = pixels;
      }
      // Runs for frames with no draws too, since the empty ones are what age an entry: two in a
      // row are survived, three are not.
      cache.endFrame();
    }
    EXPECT_EQ(cache.pixelsKept(), c.keptAtEnd);
  }
}

// Another size, picture or version of the pixels is another entry; the budget holds.
TEST(StretchCacheTest, TellsPicturesApartAndKeepsToItsBudget) {
  StretchCache cache(150);
  const StretchCache::Key keys[] = {keyOf(1, 10, 10), keyOf(1, 10, 11), keyOf(2, 10, 10), keyOf(1, 10, 10, 1)};
  // Two frames, because a first draw is not kept. In the second, the first key takes 100 of the
  // 150 pixels, and another 100 or 110 would go over.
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
