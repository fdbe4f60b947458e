#pragma once
// A tiny seeded generator for scattering decoration: the same seed gives the same picture on
// every machine and every run (the standard engines' distributions are not portable).
#include <cstdint>

namespace art {

class ArtRandom {
 public:
  explicit ArtRandom(uint32_t seed) : state_(seed * 2654435761u + 0x9e3779b9u) {}

  uint32_t next() {
    // xorshift32: fixed and fast; good enough for placing bubbles and spots.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  double unit() { return (next() >> 8) / 16777216.0; }  // [0, 1)
  double range(double lo, double hi) { return lo + (hi - lo) * unit(); }

 private:
  uint32_t state_;
};

}  // namespace art
