/*
 * Checks that JSON nested deeper than JsonText::kMaxDepth comes back from JsonText::parse as a
 * failure with an error text, and that TableReader::parseTable turns such input into an empty
 * array.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/TableReader.h"
#include "services/JsonText.h"

namespace {

// Depth 2 with square brackets gives [[1]], so depth counts the containers and the innermost value
// adds none.
std::string nested(size_t depth, char open, char close, const std::string& inner = "1") {
  return std::string(depth, open) + inner + std::string(depth, close);
}

TEST(JsonTextTest, NestingPastTheBoundIsBadInputNotACrash) {
  struct Case {
    const char* what;
    std::string text;
    bool parses;
  };
  const std::string deepArrays(1000000, '[');
  const Case cases[] = {
      {"a table's shape", "[{\"id\":1,\"v\":[1,2]}]", true},
      {"at the bound", nested(JsonText::kMaxDepth, '[', ']'), true},
      {"one past the bound", nested(JsonText::kMaxDepth + 1, '[', ']'), false},
      {"a million [", deepArrays, false},
      {"a million {\"a\":",
       [] {
         std::string text;
         for (int i = 0; i < 200000; ++i) text += "{\"a\":";
         return text;
       }(),
       false},
      {"brackets inside a string do not count", "[\"" + std::string(500, '[') + "\"]", true},
      {"an escaped quote keeps the string open", "[\"\\\"" + std::string(500, '{') + "\"]", true},
      {"not JSON at all", "[1,", false},
  };
  for (const Case& c : cases) {
    rapidjson::Document doc;
    std::string error;
    EXPECT_EQ(JsonText::parse(c.text, doc, error), c.parses) << c.what;
    // An error text must be there exactly when parsing fails; a success leaves it empty.
    EXPECT_EQ(error.empty(), c.parses) << c.what << ": " << error;
  }
}

TEST(JsonTextTest, ATableFileOfAMillionBracketsIsLeftEmpty) {
  rapidjson::Document doc;
  EXPECT_FALSE(TableReader::parseTable(std::string(1000000, '['), "configs/fish.json", doc));
  // After the failure the document is still an array, so code that loops over its rows simply
  // finds none.
  EXPECT_TRUE(doc.IsArray());
  EXPECT_EQ(doc.Size(), 0u);
}

}  // namespace
