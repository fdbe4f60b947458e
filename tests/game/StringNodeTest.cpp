#include <gtest/gtest.h>

#include <string>

#include "services/StringNode.h"

namespace {

const std::string kMixed = "ab\xE9\xB1\xBC\xE8\x99\xBE";  // two letters, two Chinese characters

TEST(StringNodeTest, MeasuresByLeadByte) {
  struct Case {
    std::string text;
    int width;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {kMixed, 6},
      {"\xC3\xA9", 2},
      {"\xF0\x9F\x90\x9F", 2},
      {"\xF8\x80\x80\x80\x80", 2},      // 5-byte lead
      {"\xFC\x80\x80\x80\x80\x80", 2},  // 6-byte lead
      {"\x80\x80", 2},                  // stray continuation bytes count one each
      {"a\xE9\xB1", 3},                 // a sequence cut by the end still counts
  };
  for (const Case& c : cases) EXPECT_EQ(StringNode::getCharLength(c.text), c.width) << c.text;
}

TEST(StringNodeTest, LimitsAndCuts) {
  EXPECT_TRUE(StringNode::StringLimitInChars(kMixed, 4));
  EXPECT_FALSE(StringNode::StringLimitInChars(kMixed, 3));
  EXPECT_TRUE(StringNode::StringLimitInChars("", 0));

  struct Case {
    int count;
    std::string result;
  };
  const Case cases[] = {
      {0, ""}, {1, "a"}, {3, "ab\xE9\xB1\xBC"}, {4, kMixed}, {10, kMixed}, {-1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StringNode::StringSub(kMixed, c.count), c.result) << c.count;
  EXPECT_EQ(StringNode::StringSub("a\xE9\xB1", 2), "a\xE9\xB1");  // never reads past the end
}

}  // namespace
