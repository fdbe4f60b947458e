/*
 * Tests the quoted key and value format, the language-dependent table lookup built on it, and the
 * small parsing and random helpers of TextUtils. Lookups go through two singletons: LanguageUtils
 * supplies the suffix of the table file, and TextUtils reads that file and caches its entries.
 * Both outlive a single test, so the fixture clears the cache and resets the language around the
 * tests that use it. A test that rewrites a table must clear the cache before it can see the new
 * text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "engine/core/Language.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "services/LanguageUtils.h"
#include "services/TextUtils.h"

namespace {

namespace fs = std::filesystem;

using Map = TextUtils::StringMap;

// Copies the map out of the returned pointer without a null check, so the parser has to give a map
// even for empty text.
Map parse(const std::string& text) { return *TextUtils::readStringMapFromString(text); }

TEST(TextFormatTest, RecordsAndTheirEdges) {
  struct Case {
    const char* name;
    std::string text;
    Map entries;
  };
  // Quotes alone delimit: the first pair holds the key, the next pair the value, and whatever
  // stands between is skipped. When the text ends early, an unfinished key is dropped, a finished
  // key without a value gets an empty one, and an unfinished value keeps what was read.
  const Case cases[] = {
      {"conventional", "\"a\" = \"1\";\n\"b\" = \"two words\";\n", {{"a", "1"}, {"b", "two words"}}},
      {"nothing after the last value", "\"a\" = \"1\"", {{"a", "1"}}},
      {"no spaces around '='", "\"a\"=\"1\";\"b\"=\"2\";", {{"a", "1"}, {"b", "2"}}},
      {"junk between records is ignored", "\"a\" = \"1\"; junk = here\n\"b\" = \"2\"", {{"a", "1"}, {"b", "2"}}},
      {"value spanning two lines", "\"m\" = \"line one\nline two\";", {{"m", "line one\nline two"}}},
      {"no trimming", "\" k \" = \" v \";", {{" k ", " v "}}},
      {"ends inside a key", "\"a\" = \"1\";\"b", {{"a", "1"}}},
      {"ends before the value's quote", "\"a\" = \"1\";\"b\" = ", {{"a", "1"}, {"b", ""}}},
      {"ends inside a value", "\"a\" = \"runs to the end", {{"a", "runs to the end"}}},
      {"duplicate key keeps the last", "\"a\" = \"1\";\"a\" = \"2\";", {{"a", "2"}}},
      {"UTF-8 passes through", "\"gold\" = \"金币\";", {{"gold", "金币"}}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.text), c.entries) << c.name;
}

class TextUtilsTest : public ::testing::Test {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body. Clearing the cache drops tables that
  // an earlier test loaded under the same names from another scratch folder.
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    reef::Files::get().setAssetRoot(scratch.str());
    reef::Files::get().setSearchPaths({});
    text->clearTextCache();
    write("configs/text.property.en_US", "\"rmb_char\" = \"$\";\n\"gold\" = \"Gold\";\n");
    write("configs/text.property.zh_CN", "\"gold\" = \"金币\";\n");
  }
  void TearDown() override {
    text->clearTextCache();
    LanguageUtils::getInstance()->initLocalLanguageOfDevice();
    reef::Files::get().setAssetRoot("");
  }
  // Replaces the file and creates its folders. The temporary stream closes at the end of the
  // statement, so the content is in the file before the next lookup reads it.
  void write(const std::string& relative, const std::string& content) {
    const fs::path path = scratch.path() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  }

  gametest::ScratchDir scratch{"fish_text"};
  TextUtils* text = TextUtils::getInstance();
};

TEST_F(TextUtilsTest, LanguagePicksTheTableSuffix) {
  struct Case {
    reef::Language language;
    const char* suffix;
    const char* gold;
  };
  // Languages without a table of their own, here German and Other, fall back to en_US.
  const Case cases[] = {
      {reef::Language::English, "en_US", "Gold"},
      {reef::Language::Chinese, "zh_CN", "金币"},
      {reef::Language::German, "en_US", "Gold"},
      {reef::Language::Other, "en_US", "Gold"},
  };
  for (const Case& c : cases) {
    LanguageUtils::getInstance()->setLocalLanguage(c.language);
    text->clearTextCache();
    EXPECT_EQ(LanguageUtils::getInstance()->getLocalLanguageStr(), c.suffix);
    EXPECT_EQ(text->getLocalString("configs/text.property", "gold", true), c.gold);
  }
}

TEST_F(TextUtilsTest, DeviceLanguageReachesTheSingleton) {
  reef::overrideDeviceLanguage(reef::Language::Chinese);
  LanguageUtils::getInstance()->initLocalLanguageOfDevice();
  EXPECT_EQ(LanguageUtils::getInstance()->getLocalLanguage(), reef::Language::Chinese);
  // Has to come before TearDown, which asks for the device language again and would otherwise
  // carry Chinese into later tests.
  reef::clearDeviceLanguageOverride();
}

TEST_F(TextUtilsTest, MissingKeyGivesTheKeyAndMissingTableItsName) {
  LanguageUtils::getInstance()->setLocalLanguage(reef::Language::English);
  EXPECT_EQ(text->getLocalString("configs/text.property", "no_such_key", true), "no_such_key");
  EXPECT_EQ(text->getLocalString("configs/other.property", "gold", true), "configs/other.property.en_US");
  // Nothing was cached for the missing table: once it appears, it is read.
  write("configs/other.property.en_US", "\"gold\" = \"Other gold\";");
  EXPECT_EQ(text->getLocalString("configs/other.property", "gold", true), "Other gold");
  // The last argument decides whether the language suffix is added: with false the name is used as
  // it stands, so the caller spells out ".en_US".
  EXPECT_EQ(text->getLocalString("configs/text.property.en_US", "rmb_char", false), "$");
}

TEST_F(TextUtilsTest, AMissingTextTableIsOneWarningNotOneLinePerLookup) {
  std::vector<std::string> warnings;
  reef::setLogSink([&](reef::LogLevel level, const std::string&, const std::string& line) {
    if (level >= reef::LogLevel::Warn) warnings.push_back(line);
  });
  for (int i = 0; i < 3; ++i) text->getLocalString("meta/no_such_table", "title", false);
  // The sink holds a reference to the local warnings vector, so it is removed before the ASSERT
  // below, which may return from the test early.
  reef::setLogSink({});
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("meta/no_such_table"), std::string::npos) << warnings[0];
}

TEST_F(TextUtilsTest, TablesAreCachedUntilCleared) {
  LanguageUtils::getInstance()->setLocalLanguage(reef::Language::English);
  EXPECT_EQ(text->getLocalString("configs/text.property", "gold", true), "Gold");
  write("configs/text.property.en_US", "\"gold\" = \"Changed\";");
  EXPECT_EQ(text->getLocalString("configs/text.property", "gold", true), "Gold");
  text->clearTextCache();
  EXPECT_EQ(text->getLocalString("configs/text.property", "gold", true), "Changed");
}

// Pay config lookups turn a missing key into an empty text, while getLocalUIString gives the key
// back, so a screen shows "missing" and not a blank.
TEST_F(TextUtilsTest, ConfigLookupsGiveEmptyWhenNotFound) {
  LanguageUtils::getInstance()->setLocalLanguage(reef::Language::English);
  write("PayCofig.en_US", "\"channel\" = \"web\";");
  EXPECT_EQ(text->getPayConfigString("channel"), "web");
  EXPECT_EQ(text->getPayConfigString("absent"), "");
  // With no table at all the lookup gives the table's name, which is not the key.
  EXPECT_EQ(text->getHttpConfigString("server"), "httpServerCofig.en_US");
  write("meta/text_ui.en_US", "\"ok\" = \"OK\";");
  EXPECT_EQ(text->getLocalUIString("ok"), "OK");
  EXPECT_EQ(text->getLocalUIString("missing"), "missing");
  EXPECT_EQ(text->loadFile("absent.property"), nullptr);
  ASSERT_NE(text->loadFile("PayCofig.en_US"), nullptr);
}

TEST(TextHelpersTest, SplitTrimCompare) {
  // Pieces that are not numbers become 0, here "x" and the empty piece after the last separator.
  // An empty separator gives no pieces.
  EXPECT_EQ(TextUtils::split("1|22|x|", "|"), (std::vector<int>{1, 22, 0, 0}));
  EXPECT_TRUE(TextUtils::split("1|2", "").empty());
  // The -1 values mark untouched slots: two numbers fill two slots and the third keeps -1. The
  // last argument is the capacity of the array.
  int range[3] = {-1, -1, -1};
  TextUtils::getPlistRang("4,9", ",", range, 3);
  EXPECT_EQ(range[0], 4);
  EXPECT_EQ(range[1], 9);
  EXPECT_EQ(range[2], -1);
  int small[1] = {0};
  TextUtils::getPlistRang("5,6,7", ",", small, 1);  // never past the end
  EXPECT_EQ(small[0], 5);

  std::string padded = "  a b \t ";
  TextUtils::trim(padded);
  EXPECT_EQ(padded, "a b \t");  // only the space character is trimmed
  std::string spaces = "   ";
  TextUtils::trim(spaces);
  EXPECT_EQ(spaces, "");
  EXPECT_TRUE(TextUtils::STR_CMP("abc", "abc"));
  EXPECT_FALSE(TextUtils::STR_CMP("abc", "abd"));
}

TEST(TextHelpersTest, FortyEightBitDraws) {
  TextUtils::getInstance();
  EXPECT_EQ(TextUtils::Random(5, 5), 5);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    // The bounds may come in either order and both are included, so 2 to 9 gives 8 different
    // values. With 2000 draws, missing one of them by chance is practically impossible.
    const int v = TextUtils::Random(9, 2);
    ASSERT_GE(v, 2);
    ASSERT_LE(v, 9);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 8u);
  // The limit is truncated to 120 and is itself excluded, so draws run from 0 to 119.
  for (int i = 0; i < 100; ++i) {
    const int v = TextUtils::RandNext(120.7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 120);
  }
  EXPECT_EQ(TextUtils::RandNext(0.5), 0);  // no division by zero
}

}  // namespace
