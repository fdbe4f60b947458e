/*
 * Checks a variant value type and the property-list parser that fills it. The parser turns an XML
 * document into a dictionary of nested values, which the tests read through chained lookups and
 * typed getters that give empty or converted results instead of failing. The rest covers numbers
 * out of range, deep copies and documents the parser must refuse, with the global log sink swapped
 * for a while to count or silence messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Value.h"

namespace {

// The text begins right after the opening parenthesis because an XML declaration must be the very
// first thing in a document.
const char* const kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>fish_1003_01.png</key>
    <dict><key>frame</key><string>{{2,2},{60,40}}</string><key>rotated</key><false/></dict>
    <key>fish_1003_02.png</key>
    <dict><key>frame</key><string>{{64,2},{60,40}}</string><key>rotated</key><true/></dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>scale</key><real>0.5</real>
    <key>sizes</key><array><integer>1</integer><string>two</string><real>3.5</real></array>
  </dict>
</dict>
</plist>
)";

TEST(ValueTest, ParsesNestedPropertyList) {
  reef::ValueDict dict;
  ASSERT_TRUE(reef::parsePlist(kSheet, dict));
  const reef::Value root(dict);
  const reef::ValueDict& frames = root["frames"].asDict();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames.begin()->first, "fish_1003_01.png");  // ordered by key
  EXPECT_EQ(root["frames"]["fish_1003_02.png"]["frame"].asString(), "{{64,2},{60,40}}");
  EXPECT_TRUE(root["frames"]["fish_1003_02.png"]["rotated"].asBool());
  EXPECT_FALSE(root["frames"]["fish_1003_01.png"]["rotated"].asBool());
  EXPECT_EQ(root["metadata"]["format"].asInt(), 2);
  EXPECT_DOUBLE_EQ(root["metadata"]["scale"].asDouble(), 0.5);
  const reef::ValueArray& sizes = root["metadata"]["sizes"].asArray();
  ASSERT_EQ(sizes.size(), 3u);
  EXPECT_EQ(sizes[0].type(), reef::Value::Type::Int);
  EXPECT_EQ(sizes[1].asString(), "two");
  EXPECT_FLOAT_EQ(sizes[2].asFloat(), 3.5f);
}

TEST(ValueTest, AbsentMembersAndWrongTypesReadAsEmpty) {
  const reef::Value text(std::string("12.75"));
  // A lookup on something that is no dictionary gives a null value, so a chain of lookups needs no
  // checks on the way.
  EXPECT_TRUE(text["anything"].isNull());
  EXPECT_TRUE(text.asArray().empty());
  EXPECT_TRUE(text.asDict().empty());
  EXPECT_EQ(text.asInt(), 12);
  EXPECT_DOUBLE_EQ(text.asDouble(), 12.75);

  const reef::Value null;
  EXPECT_EQ(null.asInt(), 0);
  EXPECT_EQ(null.asString(), "");
  EXPECT_FALSE(null.asBool());
  EXPECT_TRUE(null["a"]["b"].isNull());

  EXPECT_EQ(reef::Value(3.9).asInt(), 3);
  EXPECT_EQ(reef::Value(7).asString(), "7");
  EXPECT_EQ(reef::Value(true).asInt(), 1);
}

TEST(ValueTest, RealsWithNoIntegerConvertWithinRange) {
  struct Case {
    double real;
    int64_t wide;
    int narrow;
  };
  // A plain cast is undefined in C++ when the number does not fit, so such values go to the
  // nearest limit and NaN to 0. 5e9 fits in 64 bits but is above the 32-bit maximum of 2147483647,
  // so just the narrow result is capped; -2.5 drops its fraction.
  const Case cases[] = {
      {std::nan(""), 0, 0},           {1e300, INT64_MAX, INT32_MAX},
      {-1e300, INT64_MIN, INT32_MIN}, {std::numeric_limits<double>::infinity(), INT64_MAX, INT32_MAX},
      {5e9, 5000000000LL, INT32_MAX}, {-2.5, -2, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.real);
    EXPECT_EQ(reef::Value(c.real).asInt64(), c.wide);
    EXPECT_EQ(reef::Value(c.real).asInt(), c.narrow);
  }
}

TEST(ValueTest, CopiesAreDeep) {
  reef::Value original;
  original.mutableDict()["list"].mutableArray().push_back(reef::Value(1));
  reef::Value copy = original;
  copy.mutableDict()["list"].mutableArray().push_back(reef::Value(2));
  EXPECT_EQ(original["list"].asArray().size(), 1u);
  EXPECT_EQ(copy["list"].asArray().size(), 2u);
  // Assigning over a value that already holds a list must replace it: two items, not three.
  original = copy;
  EXPECT_EQ(original["list"].asArray().size(), 2u);
}

TEST(ValueTest, BrokenDocumentsAreRefusedWithALogLine) {
  const char* const broken[] = {
      "",                                                                   // empty
      "not xml at all <",                                                   // not XML
      "<plist><array><string>a</string></array></plist>",                   // top level not a dict
      "<plist><dict><key>a</key></dict></plist>",                           // key without value
      "<plist><dict><string>a</string></dict></plist>",                     // value without key
      "<plist><dict><key>a</key><blob>1</blob></dict></plist>",             // unknown element
      "<plist><dict><key>a</key><dict><key>b</key></dict></dict></plist>",  // nested fault
  };
  int logged = 0;
  // Counts into a local variable, so the sink has to be taken out again before the test returns.
  reef::setLogSink([&](reef::LogLevel, const std::string&, const std::string&) { ++logged; });
  for (const char* text : broken) {
    reef::ValueDict out;
    // Put in beforehand to show that a refused document also clears the output.
    out["stale"] = reef::Value(1);
    const int before = logged;
    EXPECT_FALSE(reef::parsePlist(text, out)) << text;
    EXPECT_TRUE(out.empty()) << text;
    EXPECT_GT(logged, before) << text;
  }
  reef::setLogSink({});
}

TEST(ValueTest, HostileNestingIsRefusedNotOverflowed) {
  std::string xml = "<plist><dict><key>a</key>";
  // The tags pair up, so depth is the reason to refuse. A parser that recursed once per level
  // without a limit would risk running out of stack long before a million.
  for (int i = 0; i < 1000000; ++i) xml += "<array>";
  for (int i = 0; i < 1000000; ++i) xml += "</array>";
  xml += "</dict></plist>";
  reef::setLogSink([](reef::LogLevel, const std::string&, const std::string&) {});
  reef::ValueDict out;
  EXPECT_FALSE(reef::parsePlist(xml, out));
  reef::setLogSink({});
}

}  // namespace
