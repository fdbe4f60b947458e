#pragma once
// Wall-clock time, today's date (overridable so that day changes can be tested), and the
// game time that the engine loop advances.
#include <cstdint>
#include <string>

namespace reef {

class Clock {
 public:
  // Local date "YYYY-MM-DD", or the override when one is set; "" if local time is unavailable.
  static std::string today();
  // "" clears the override; text that is not a YYYY-MM-DD date is refused (logged).
  static void overrideToday(const std::string& yyyy_mm_dd);

  static int64_t epochSeconds();
  static uint64_t epochMillis();

  // Seconds of game time: advanced by the frame loop, so a headless run is repeatable.
  static double frameTime();
  static void setFrameTime(double seconds);
};

}  // namespace reef
