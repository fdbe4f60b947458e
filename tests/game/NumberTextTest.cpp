// Large numbers grouped as each language reads them, exact to the last coin.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "services/NumberText.h"

namespace {

// English groups by three digits, Chinese by four, with 万 and 亿 alternating. Chinese drops the
// groups after the last nonzero one, so 10000 is 1万, but pads the inner ones to four digits:
// 100000005 splits into 1, 0000 and 0005. INT64_MIN is included because its magnitude does not fit
// in int64_t.
TEST(NumberTextTest, GroupsByThousandsInEnglishAndByMyriadsInChinese) {
  struct Case {
    int64_t value;
    const char* english;
    const char* chinese;
  };
  const Case cases[] = {
      {0, "0", "0"},
      {999, "999", "999"},
      {1000, "1,000", "1000"},
      {10000, "10,000", "1万"},
      {10005, "10,005", "1万0005"},
      {1234567, "1,234,567", "123万4567"},
      {100000000, "100,000,000", "1亿"},
      {100000005, "100,000,005", "1亿0000万0005"},
      {123456789012, "123,456,789,012", "1234亿5678万9012"},
      {-1234567, "-1,234,567", "-123万4567"},
      {INT64_MAX, "9,223,372,036,854,775,807", "922亿3372万0368亿5477万5807"},
      {INT64_MIN, "-9,223,372,036,854,775,808", "-922亿3372万0368亿5477万5808"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberText::grouped(c.value, reef::Language::English), c.english) << c.value;
    EXPECT_EQ(NumberText::grouped(c.value, reef::Language::Chinese), c.chinese) << c.value;
  }
}

TEST(NumberTextTest, OnlyPlainDecimalTextIsRegrouped) {
  EXPECT_EQ(NumberText::grouped(std::string("3000")), NumberText::grouped(int64_t{3000}));
  // Each of these comes back unchanged: 20 digits exceed int64_t, and turning 007 into a number
  // would lose its zeros.
  for (const char* kept : {"", "-", "12a", "1.5", " 12", "+12", "99999999999999999999", "007"}) {
    EXPECT_EQ(NumberText::grouped(std::string(kept)), kept);
  }
}

// Each run of digits is treated separately. Digits after a decimal point and runs with leading
// zeros stay as they are, so 1.5000 does not become 1.5,000.
TEST(NumberTextTest, DigitRunsInsideAnEnglishTextAreGroupedByThousands) {
  const std::pair<const char*, const char*> cases[] = {
      {"130000 Gold", "130,000 Gold"},
      {"10 Diamonds", "10 Diamonds"},
      {"Pack 1234 of 56789", "Pack 1,234 of 56,789"},
      {"1.5000 x", "1.5000 x"},
      {"", ""},
      {"007 agent", "007 agent"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(NumberText::groupedWithin(text), want) << text;
}

}  // namespace
