#pragma once
// The one process-wide MT19937 that every game rule draws from, and beside it the 48-bit
// stream that only effects (the coin scatter) draw from, so effects never shift the rule
// draws. seed() fixes both: a run seeded with a fixed value repeats itself draw for draw.
// Without a seed the rules' generator is seeded once from the system's random source on
// first use, and the effects' stream from the clock when the game asks for that.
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

  // The effects' stream: the 48-bit linear congruential generator of the C library's
  // lrand48, kept here so that a seed reaches it. A draw in [0, 2^31).
  static long effectDraw();
  // Seeds the effects' stream as srand48 does, unless seed() fixed the run: then the call
  // is ignored, so a clock never undoes a run's seed.
  static void seedEffectsUnlessFixed(long value);
  // Whether seed() was called.
  static bool isFixed();
};

}  // namespace reef
