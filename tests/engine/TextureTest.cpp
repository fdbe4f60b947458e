/*
 * Writes small PNG files into the fixture's asset folder, loads them through the shared texture
 * cache and checks sizes, pixels and how often a file is decoded. The cache resolves a name
 * through the current search paths, so one file can have several names and one name can come to
 * mean another file. The tests tell these apart by comparing pointers, widths and the cache's
 * size. Textures made straight from bytes are checked at the end without the cache.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace {

using reeftest::AssetFolder;

class TextureTest : public AssetFolder {};

TEST_F(TextureTest, SizesComeFromTheDecodedImage) {
  struct Case {
    const char* name;
    int w, h;
  };
  const Case cases[] = {{"one.png", 1, 1}, {"wide.png", 64, 32}, {"images/tall.png", 3, 200}};
  for (const Case& c : cases) {
    writeSolidPng(c.name, c.w, c.h, 0x336699ff);
    reef::Texture* const t = reef::TextureCache::get().load(c.name);
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_EQ(t->getPixelsWide(), c.w) << c.name;
    EXPECT_EQ(t->getPixelsHigh(), c.h) << c.name;
    EXPECT_EQ(t->getContentSize(), reef::Size(float(c.w), float(c.h))) << c.name;
    EXPECT_EQ(t->getName(), c.name);
  }
}

TEST_F(TextureTest, PixelsKeepTheirColourAndRowOrder) {
  // Top row red, bottom row blue: a flipped decode would swap them.
  writePng("rows.png", 2, 2, [](int, int y) { return y == 0 ? 0xff0000ffu : 0x0000ff80u; });
  reef::Texture* const t = reef::TextureCache::get().load("rows.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->pixel(0, 0), 0xff0000ffu);
  EXPECT_EQ(t->pixel(1, 1), 0x0000ff80u);
  EXPECT_EQ(t->pixel(5, 0), 0u);
}

TEST_F(TextureTest, OnePictureUnderTwoNamesIsDecodedOnce) {
  writeSolidPng("images/a.png", 4, 4, 0xffffffff);
  // With images as a search path, a.png and images/a.png lead to the same file, so the cache has
  // to match on the file found, not on the name asked for.
  reef::Files::get().setSearchPaths({"images"});
  reef::Texture* const byShortName = reef::TextureCache::get().load("a.png");
  reef::Texture* const byLongName = reef::TextureCache::get().load("images/a.png");
  ASSERT_NE(byShortName, nullptr);
  EXPECT_EQ(byShortName, byLongName);
  EXPECT_EQ(reef::TextureCache::get().size(), 1u);
  EXPECT_EQ(reef::TextureCache::get().find("a.png"), byShortName);
}

TEST_F(TextureTest, NamesFollowTheSearchPathsAndRemovals) {
  writeSolidPng("a/pic.png", 2, 2, 0xffffffff);
  writeSolidPng("b/pic.png", 3, 3, 0xffffffff);
  reef::TextureCache& cache = reef::TextureCache::get();
  reef::Files::get().setSearchPaths({"a"});
  ASSERT_NE(cache.load("pic.png"), nullptr);
  EXPECT_EQ(cache.load("pic.png")->getPixelsWide(), 2);
  // The picture from a stays cached, yet the same name must now be looked up afresh and give the
  // 3-pixel one.
  reef::Files::get().setSearchPaths({"b"});
  reef::Texture* const fromB = cache.load("pic.png");
  ASSERT_NE(fromB, nullptr);
  EXPECT_EQ(fromB->getPixelsWide(), 3) << "the same name under other search paths";

  // A removed texture is decoded again, never handed out after it is gone.
  cache.remove(fromB);
  reef::FramePool::drain();
  EXPECT_EQ(cache.size(), 1u);
  reef::Texture* const again = cache.load("pic.png");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(again->getPixelsWide(), 3);
}

TEST_F(TextureTest, MissingOrBrokenFilesGiveNullAndOneLogLine) {
  writeText("broken.png", "this is not a picture");
  for (const char* name : {"missing.png", "broken.png"}) {
    warnings.clear();
    EXPECT_EQ(reef::TextureCache::get().load(name), nullptr) << name;
    // The second load must fail quietly: the count below is one line for both tries.
    EXPECT_EQ(reef::TextureCache::get().load(name), nullptr) << name;
    EXPECT_EQ(warningsMentioning(name), 1) << name;
  }
  EXPECT_EQ(reef::TextureCache::get().size(), 0u);
}

TEST_F(TextureTest, TexturesFromPixelsCopyTheirInput) {
  uint8_t rgba[2 * 1 * 4] = {1, 2, 3, 4, 5, 6, 7, 8};
  reef::Texture* const t = reef::Texture::createFromPixels(2, 1, rgba, "made");
  ASSERT_NE(t, nullptr);
  // Changed after the call, so a texture that merely pointed at the caller's array would read 99
  // in its first byte.
  rgba[0] = 99;
  // The first byte lands in the highest bits, so 1, 2, 3, 4 reads as 0x01020304.
  EXPECT_EQ(t->pixel(0, 0), 0x01020304u);
  EXPECT_EQ(t->pixel(1, 0), 0x05060708u);
  EXPECT_EQ(reef::Texture::createFromPixels(0, 5, rgba, "empty"), nullptr);
}

}  // namespace
