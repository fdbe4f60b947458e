#pragma once
// The one process-wide MT19937 that every game rule draws from. A run seeded with a fixed
// value repeats itself draw for draw; without a seed it is seeded once from the system's
// random source on first use.
#include <cstdint>
#include <random>

namespace reef {

class Random {
 public:
  static void seed(uint32_t s);
  // Uniform integer in [a, b], both ends included; a > b is swapped.
  static int between(int a, int b);
  // Uniform real in [0, 1) in single precision; 1 is never returned.
  static float unit();
  static uint32_t next();
  static std::mt19937& engine();
};

}  // namespace reef
