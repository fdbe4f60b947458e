/*
 * Checks that TimeUtil's date text follows the Clock override and that its second and millisecond
 * readings agree with the system time.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <regex>

#include "engine/core/Clock.h"
#include "services/TimeUtil.h"

namespace {

TEST(TimeUtilTest, DateFollowsTheClockOverride) {
  EXPECT_TRUE(std::regex_match(TimeUtil::getCurrentTimeStr(), std::regex(R"(\d{4}-\d{2}-\d{2})")));
  reef::Clock::overrideToday("2015-06-01");
  EXPECT_EQ(TimeUtil::getCurrentTimeStr(), "2015-06-01");
  reef::Clock::overrideToday("");
}

TEST(TimeUtilTest, MillisAndSecondsAgree) {
  const int64_t seconds = TimeUtil::getCurrentTime();
  const uint64_t millis = TimeUtil::getCurrentMillisTime();
  // The readings are taken one after another and may straddle a second boundary, hence the
  // tolerance of 1.
  EXPECT_NEAR(static_cast<double>(millis / 1000), static_cast<double>(seconds), 1.0);
  EXPECT_NEAR(static_cast<double>(seconds), static_cast<double>(std::time(nullptr)), 1.0);
}

}  // namespace
