/*
 * Serves the date, the wall clock and the game time. The date override and the game time sit in
 * one static state without a lock, so changing them must not overlap with use on another thread.
 * The override affects today() alone; the epoch functions keep reading the system clock.
 */
#include "engine/core/Clock.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/core/Log.h"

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
  if (!s.todayOverride.empty()) return s.todayOverride;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return "";
  char text[48];  // room for any int, though a real date needs 11
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return text;
}

namespace {

bool isDateText(const std::string& text) {
  // The length test comes first, so the fixed positions below exist. With digits confirmed, atoi
  // sees two plain digits: "2024-13-01" has the right shape but fails on month 13.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (const size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  const int month = std::atoi(text.substr(5, 2).c_str());
  const int day = std::atoi(text.substr(8, 2).c_str());
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace

void Clock::overrideToday(const std::string& yyyy_mm_dd) {
  // A malformed date would be stored with the game's daily state, so refuse it here.
  if (!yyyy_mm_dd.empty() && !isDateText(yyyy_mm_dd)) {
    // A refused text leaves an earlier override in force.
    logWarn("clock", "ignored date override \"%s\": not YYYY-MM-DD", yyyy_mm_dd.c_str());
    return;
  }
  state().todayOverride = yyyy_mm_dd;
}

int64_t Clock::epochSeconds() {
  using namespace std::chrono;
  // The system clock can jump when it is adjusted, so differences between two readings are not
  // reliable durations.
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

uint64_t Clock::epochMillis() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

double Clock::frameTime() { return state().frameTime; }

// Takes the absolute game time, not a step to add.
void Clock::setFrameTime(double seconds) { state().frameTime = seconds; }

}  // namespace reef
