/*
 * Turns raw 32-bit engine outputs into results, at most one output per call, so earlier calls
 * decide what later ones return.
 */
#include "data/SeededRandom.h"

namespace assetgen {
namespace data {

SeededRandom::SeededRandom(uint32_t seed) : engine_(seed) {}

double SeededRandom::uniform(double lo, double hi) {
  const double unit = static_cast<double>(engine_() >> 5) / 134217728.0;  // 27 bits, [0, 1)
  return lo + (hi - lo) * unit;
}

int SeededRandom::integer(int lo, int hi) {
  // No output is drawn here, so the engine stays put.
  if (hi <= lo) return lo;
  const uint32_t span = static_cast<uint32_t>(hi - lo) + 1u;
  return lo + static_cast<int>(engine_() % span);
}

double SeededRandom::sign() { return (engine_() & 1u) != 0u ? 1.0 : -1.0; }

}  // namespace data
}  // namespace assetgen
