#pragma once
// Current date and time. The date comes from reef's clock so that a forced date (--date)
// reaches every rule that looks at the day.
#include <cstdint>
#include <string>

class TimeUtil {
 public:
  // "YYYY-MM-DD", e.g. 2015-06-01; "" if the local time cannot be obtained.
  static std::string getCurrentTimeStr();
  // Milliseconds since 1970: whole seconds x 1000 plus the millisecond part.
  static uint64_t getCurrentMillisTime();
  // Whole seconds since 1970.
  static int64_t getCurrentTime();
};
