/*
 * Checks the date text, the epoch readings and the frame time of the clock. These settings and the
 * log sink are static, so the tests put them back before they end.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <regex>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace {

TEST(ClockTest, TodayIsTheLocalDateUnlessOverridden) {
  int warnings = 0;
  reef::setLogSink([&](reef::LogLevel level, const std::string&, const std::string&) {
    warnings += level == reef::LogLevel::Warn ? 1 : 0;
  });
  const std::string real = reef::Clock::today();
  EXPECT_TRUE(std::regex_match(real, std::regex(R"(\d{4}-\d{2}-\d{2})"))) << real;

  reef::Clock::overrideToday("2015-06-01");
  EXPECT_EQ(reef::Clock::today(), "2015-06-01");
  // Wrong digit counts, wrong separators, month 13 and day 00 are all refused. Each refusal keeps
  // the earlier override and logs one warning, hence five in total.
  for (const char* bad : {"2015-6-1", "tomorrow", "2015-13-01", "2015-06-00", "2015/06/01"}) {
    reef::Clock::overrideToday(bad);
    EXPECT_EQ(reef::Clock::today(), "2015-06-01") << bad;
  }
  EXPECT_EQ(warnings, 5);
  // The sink counts into a local variable, so it must be gone before the test returns.
  reef::setLogSink({});
  reef::Clock::overrideToday("");
  EXPECT_EQ(reef::Clock::today(), real);
}

TEST(ClockTest, EpochTimesAgreeWithTheSystem) {
  const int64_t before = static_cast<int64_t>(std::time(nullptr));
  const int64_t seconds = reef::Clock::epochSeconds();
  const uint64_t millis = reef::Clock::epochMillis();
  // time() reads the kernel's coarse clock, which can trail the precise one by a tick: just
  // after a second begins it may still say the one before.
  const int64_t after = static_cast<int64_t>(std::time(nullptr)) + 1;
  EXPECT_GE(seconds, before);
  EXPECT_LE(seconds, after);
  // Integer division drops the part-second, so the milliseconds can be held to the same bounds as
  // the seconds.
  EXPECT_GE(millis / 1000, static_cast<uint64_t>(before));
  EXPECT_LE(millis / 1000, static_cast<uint64_t>(after));
}

TEST(ClockTest, FrameTimeIsWhatTheLoopSets) {
  reef::Clock::setFrameTime(12.5);
  EXPECT_DOUBLE_EQ(reef::Clock::frameTime(), 12.5);
  reef::Clock::setFrameTime(0.0);
  EXPECT_DOUBLE_EQ(reef::Clock::frameTime(), 0.0);
}

}  // namespace
