/*
 * Checks how FrameCache loads a property list of named rectangles together with the texture they
 * are cut from. Tests build the list as text with frameEntry() and sheet(), write it beside a 64
 * by 32 picture made in SetUp, and call addSheet() on the pair. They then look frames up by name
 * and count the warnings. A bad sheet is refused as a whole, while a bad frame inside a good sheet
 * is dropped alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "RenderFixture.h"
#include "engine/render/Frame.h"
#include "engine/render/FrameCache.h"

namespace {

using reeftest::AssetFolder;

// Yields one key and dict pair for the frames dictionary; calls can be joined with + to describe
// several frames.
std::string frameEntry(const std::string& name, int x, int y, int w, int h) {
  return "<key>" + name + "</key><dict><key>x</key><integer>" + std::to_string(x) + "</integer><key>y</key><integer>" +
         std::to_string(y) + "</integer><key>width</key><integer>" + std::to_string(w) +
         "</integer><key>height</key><integer>" + std::to_string(h) + "</integer></dict>";
}

// Wraps the joined entries in a complete property list. The size in meta matches the picture from
// SetUp, so rectangles can be judged against 64 by 32.
std::string sheet(const std::string& frames) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
         "</dict><key>meta</key><dict><key>texture</key><string>sheet.png</string><key>width</key>"
         "<integer>64</integer><key>height</key><integer>32</integer></dict></dict></plist>\n";
}

class FrameCacheTest : public AssetFolder {
 protected:
  void SetUp() override {
    AssetFolder::SetUp();
    writeSolidPng("animation/sheet.png", 64, 32, 0x00ff00ff);
  }
};

TEST_F(FrameCacheTest, FramesCarryTheirRectanglesAndTheSheetTexture) {
  writeText("animation/sheet.plist",
            sheet(frameEntry("fish_1000_01.png", 0, 0, 20, 10) + frameEntry("fish_1000_02.png", 22, 4, 30, 28)));
  ASSERT_TRUE(reef::FrameCache::get().addSheet("animation/sheet.plist", "animation/sheet.png"));
  struct Case {
    const char* name;
    reef::Rect rect;
  };
  const Case cases[] = {{"fish_1000_01.png", reef::Rect(0, 0, 20, 10)},
                        {"fish_1000_02.png", reef::Rect(22, 4, 30, 28)}};
  reef::Texture* texture = nullptr;
  for (const Case& c : cases) {
    reef::Frame* const f = reef::FrameCache::get().frame(c.name);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_EQ(f->getRect().origin, c.rect.origin) << c.name;
    EXPECT_EQ(f->getSize(), c.rect.size) << c.name;
    EXPECT_EQ(f->getName(), c.name);
    // The first frame supplies the texture that the later ones are compared with, by pointer and
    // not by content.
    if (texture == nullptr) texture = f->getTexture();
    EXPECT_EQ(f->getTexture(), texture) << "every frame of a sheet shares its texture";
  }
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->getPixelsWide(), 64);
}

TEST_F(FrameCacheTest, UnknownFrameIsNullAndLoggedOnce) {
  writeText("animation/sheet.plist", sheet(frameEntry("a.png", 0, 0, 8, 8)));
  ASSERT_TRUE(reef::FrameCache::get().addSheet("animation/sheet.plist", "animation/sheet.png"));
  EXPECT_FALSE(reef::FrameCache::get().has("b.png"));
  EXPECT_EQ(reef::FrameCache::get().frame("b.png"), nullptr);
  EXPECT_EQ(reef::FrameCache::get().frame("b.png"), nullptr);
  // One has() and two frame() calls came before this, and together they may leave just one
  // warning, so a name missing on each draw does not flood the log.
  EXPECT_EQ(warningsMentioning("b.png"), 1);
}

TEST_F(FrameCacheTest, BadSheetsAreRefusedWithoutTouchingTheCache) {
  writeText("animation/sheet.plist", sheet(frameEntry("kept.png", 0, 0, 8, 8)));
  ASSERT_TRUE(reef::FrameCache::get().addSheet("animation/sheet.plist", "animation/sheet.png"));
  writeText("animation/noframes.plist",
            "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>meta</key><dict/></dict></plist>");
  writeText("animation/garbage.plist", "<plist><dict><key>frames</key>");
  writeText("animation/other.plist", sheet(frameEntry("other.png", 0, 0, 8, 8)));
  struct Case {
    const char* plist;
    const char* texture;
  };
  // In order: no list at all, a list without frames, a list cut off midway, and a sound list whose
  // texture is missing.
  const Case cases[] = {{"animation/missing.plist", "animation/sheet.png"},
                        {"animation/noframes.plist", "animation/sheet.png"},
                        {"animation/garbage.plist", "animation/sheet.png"},
                        {"animation/other.plist", "animation/missing.png"}};
  for (const Case& c : cases) {
    // Cleared for each case, so a warning left by an earlier one cannot satisfy the check.
    warnings.clear();
    EXPECT_FALSE(reef::FrameCache::get().addSheet(c.plist, c.texture)) << c.plist;
    EXPECT_FALSE(warnings.empty()) << c.plist;
  }
  // The count stays at the one good frame. The last case matters most here: its list parses, so
  // other.png would show up if frames were added before the texture was known to load.
  EXPECT_EQ(reef::FrameCache::get().size(), 1u);
  EXPECT_NE(reef::FrameCache::get().frame("kept.png"), nullptr);
}

TEST_F(FrameCacheTest, FramesOutsideTheTextureAreSkipped) {
  // inside.png touches both far edges exactly (56 + 8 = 64, 24 + 8 = 32) and must be kept, while
  // past_right.png reaches 68. For the wrapping entries, 2147483600 + 100 does not fit an int, so
  // a bounds check that adds position and size in int could overflow and let them pass.
  writeText("animation/sheet.plist",
            sheet(frameEntry("inside.png", 56, 24, 8, 8) + frameEntry("past_right.png", 60, 0, 8, 8) +
                  frameEntry("empty.png", 0, 0, 0, 5) + frameEntry("negative.png", -1, 0, 4, 4) +
                  // x + width and y + height past the int limit
                  frameEntry("wraps_x.png", 2147483647, 0, 8, 8) + frameEntry("wraps_y.png", 0, 2147483600, 8, 100)));
  // The sheet still counts as loaded although five of its six frames are dropped.
  EXPECT_TRUE(reef::FrameCache::get().addSheet("animation/sheet.plist", "animation/sheet.png"));
  EXPECT_TRUE(reef::FrameCache::get().has("inside.png"));
  for (const char* name : {"past_right.png", "empty.png", "negative.png", "wraps_x.png", "wraps_y.png"}) {
    EXPECT_FALSE(reef::FrameCache::get().has(name)) << name;
    EXPECT_EQ(warningsMentioning(name), 1) << name;
  }
}

}  // namespace
