#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/scene/Label.h"

namespace {

using reeftest::AssetFolder;

// Glyph metrics chosen so every width below can be added up by hand.
const char* const kFont =
    "info face=\"Test\" size=16 bold=0 italic=0 charset=\"\" unicode=1\n"
    "common lineHeight=16 base=13 scaleW=64 scaleH=64 pages=1 packed=0\n"
    "page id=0 file=\"test.png\"\n"
    "chars count=4\n"
    "char id=65 x=0 y=0 width=8 height=10 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n"
    "char id=66 x=10 y=0 width=10 height=10 xoffset=0 yoffset=2 xadvance=12 page=0 chnl=15\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n"
    "char id=20013 x=20 y=0 width=14 height=14 xoffset=1 yoffset=1 xadvance=16 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-2\n";

class LabelTest : public AssetFolder {
 protected:
  void SetUp() override {
    AssetFolder::SetUp();
    writeText("fonts/test.fnt", kFont);
    writeSolidPng("fonts/test.png", 64, 64, 0xffffffff);
  }
};

TEST_F(LabelTest, BitmapSizesAddUpAdvancesAndKerning) {
  struct Case {
    const char* text;
    float width;
    float height;
  };
  const Case cases[] = {
      {"A", 10, 16},
      {"AB", 20, 16},            // 10 + 12 - 2 kerning
      {"BA", 22, 16},            // no kerning that way round
      {"A B", 27, 16},           // a space is an advance too
      {"A\nBB", 24, 32},         // widest line, two lines
      {"A?B", 20, 16},           // a glyph the font lacks takes no room
      {"\xe4\xb8\xad", 16, 16},  // UTF-8
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    reef::Label* const label = reef::Label::createWithBitmapFont("fonts/test.fnt", c.text);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), reef::Size(c.width, c.height)) << "'" << c.text << "'";
  }
}

TEST_F(LabelTest, ChangingTheTextRelaysOut) {
  reef::Label* const price = reef::Label::createWithBitmapFont("fonts/test.fnt", "A");
  ASSERT_NE(price, nullptr);
  price->setString("AAA");
  EXPECT_EQ(price->getString(), "AAA");
  EXPECT_EQ(price->getContentSize(), reef::Size(30, 16));
  EXPECT_EQ(price->getGlyphQuads().size(), 3u);
  reef::NodeInfo info;
  price->describe(info);
  EXPECT_EQ(info.text, "AAA");
  EXPECT_EQ(info.picture, "fonts/test.fnt");
}

TEST_F(LabelTest, GlyphsSitOnTheirLineWithAlignment) {
  reef::Label* const label = reef::Label::createWithBitmapFont("fonts/test.fnt", "AB\nA", reef::TextAlign::Right);
  ASSERT_NE(label, nullptr);
  const auto& quads = label->getGlyphQuads();
  ASSERT_EQ(quads.size(), 3u);
  // First line at the top: its top is the label's height (32); 'A' is 2 below it, 10 high.
  EXPECT_FLOAT_EQ(quads[0].dest.minX(), 1.0f);
  EXPECT_FLOAT_EQ(quads[0].dest.maxY(), 30.0f);
  EXPECT_FLOAT_EQ(quads[0].dest.minY(), 20.0f);
  EXPECT_FLOAT_EQ(quads[1].dest.minX(), 8.0f);  // 10 advance - 2 kerning
  EXPECT_EQ(quads[1].source.origin, reef::Vec2(10, 0));
  // Second line right-aligned in a 20 wide box: pen starts at 10.
  EXPECT_FLOAT_EQ(quads[2].dest.minX(), 11.0f);
  EXPECT_FLOAT_EQ(quads[2].dest.maxY(), 14.0f);
}

TEST_F(LabelTest, FixedWidthWrapsAtSpacesAndGrowsDown) {
  struct Case {
    const char* text;
    float width;
    bool charWrap;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"AB AB AB", 30, false, {"AB", "AB", "AB"}},
      {"AB AB AB", 50, false, {"AB AB", "AB"}},
      {"AAAAA", 25, false, {"AA", "AA", "A"}},  // a word wider than the line breaks inside
      {"AB AB", 35, true, {"AB A", "B"}},
      {"\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad", 40, false, {"\xe4\xb8\xad\xe4\xb8\xad", "\xe4\xb8\xad"}},
      {"A", 1, false, {"A"}},  // a single glyph wider than the line still shows
  };
  for (const Case& c : cases) {
    reef::Label* const label =
        reef::Label::createWithBitmapFont("fonts/test.fnt", c.text, reef::TextAlign::Left, c.width);
    ASSERT_NE(label, nullptr);
    label->setLineBreakWithoutSpace(c.charWrap);
    EXPECT_EQ(label->getLines(), c.lines) << c.text << " in " << c.width;
    EXPECT_EQ(label->getContentSize(), reef::Size(c.width, 16.0f * float(c.lines.size()))) << c.text;
  }
}

TEST_F(LabelTest, BrokenOrMissingFontsGiveNull) {
  writeText("fonts/nocommon.fnt", "page id=0 file=\"test.png\"\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1\n");
  writeText("fonts/nochars.fnt", "common lineHeight=16 base=13\npage id=0 file=\"test.png\"\n");
  for (const char* name : {"fonts/missing.fnt", "fonts/nocommon.fnt", "fonts/nochars.fnt"}) {
    warnings.clear();
    EXPECT_EQ(reef::Label::createWithBitmapFont(name, "A"), nullptr) << name;
    EXPECT_EQ(warningsMentioning(name), 1) << name;
  }
}

TEST_F(LabelTest, SystemFontMeasuresWithoutDrawing) {
  reef::Label* const one = reef::Label::createWithSystemFont("Start", "", 35);
  ASSERT_NE(one, nullptr);
  const reef::Size single = one->getContentSize();
  EXPECT_GT(single.width, 35.0f);
  EXPECT_GT(single.height, 30.0f);
  one->setString("Start Start");
  EXPECT_GT(one->getContentSize().width, single.width * 1.8f);
  EXPECT_EQ(one->getContentSize().height, single.height);

  // A dialog message: fixed width, height grows with the lines.
  const std::string message = "You do not have enough gold for this room, buy some in the store first.";
  reef::Label* const wrapped =
      reef::Label::createWithSystemFont(message, "", 30, reef::Size(490, 0), reef::TextAlign::Center);
  ASSERT_NE(wrapped, nullptr);
  EXPECT_EQ(wrapped->getContentSize().width, 490.0f);
  EXPECT_GE(wrapped->getLineCount(), 2);
  EXPECT_EQ(wrapped->getContentSize().height, wrapped->getLineHeight() * float(wrapped->getLineCount()));
  wrapped->setString(message + " " + message);
  EXPECT_GT(wrapped->getLineCount(), 3);
}

TEST_F(LabelTest, SystemFontFallsBackForChinese) {
  reef::Label* const latin = reef::Label::createWithSystemFont("ab", "", 30);
  reef::Label* const chinese = reef::Label::createWithSystemFont("\xe5\xbc\x80\xe5\xa7\x8b", "", 30);  // two Han
  ASSERT_NE(latin, nullptr);
  ASSERT_NE(chinese, nullptr);
  // Han glyphs are about as wide as the font size; a missing-glyph box would be narrower.
  EXPECT_GT(chinese->getContentSize().width, 50.0f);
  EXPECT_EQ(chinese->getContentSize().height, latin->getContentSize().height);
}

}  // namespace
