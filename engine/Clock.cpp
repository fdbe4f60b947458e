/*
 * Gives out the local date as text, the system clock in seconds and milliseconds, and a frame time
 * that is simply the last value stored. The date override and the frame time share one
 * function-local static.
 */
#include "engine/Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace reef {
namespace {

struct ClockState {
  std::string todayOverride;
  double frameTime = 0.0;
};

ClockState& state() {
  static ClockState s;
  return s;
}

}  // namespace

std::string Clock::today() {
  const ClockState& s = state();
  // An empty override counts as none, so overriding with "" brings the real date back.
  if (!s.todayOverride.empty()) return s.todayOverride;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return "";
  char text[48];  // room for any int, though a real date needs 11
  // tm counts years from 1900 and months from 0.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return text;
}

void Clock::overrideToday(const std::string& yyyy_mm_dd) { state().todayOverride = yyyy_mm_dd; }

int64_t Clock::epochSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

uint64_t Clock::epochMillis() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

double Clock::frameTime() { return state().frameTime; }

void Clock::setFrameTime(double seconds) { state().frameTime = seconds; }

}  // namespace reef
