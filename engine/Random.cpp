#include "engine/Random.h"

namespace reef {
namespace {

struct Generator {
  std::mt19937 mt;
  bool seeded = false;
};

Generator& generator() {
  static Generator g;
  return g;
}

}  // namespace

void Random::seed(uint32_t s) {
  Generator& g = generator();
  g.mt.seed(s);
  g.seeded = true;
}

std::mt19937& Random::engine() {
  Generator& g = generator();
  if (!g.seeded) {
    std::random_device device;
    g.mt.seed(device());
    g.seeded = true;
  }
  return g.mt;
}

uint32_t Random::next() { return static_cast<uint32_t>(engine()()); }

int Random::between(int a, int b) {
  if (a > b) std::swap(a, b);
  // Our own rejection sampling instead of a standard distribution: the mapping from draws
  // to results then cannot change with the standard library, so seeded runs stay repeatable.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a)) + 1;
  if (span > 0xFFFFFFFFull) return static_cast<int>(static_cast<int64_t>(a) + next());
  const uint32_t range = static_cast<uint32_t>(span);
  const uint32_t limit = static_cast<uint32_t>((0x100000000ull / range) * range);  // 0 when range divides 2^32
  uint32_t draw = next();
  while (limit != 0 && draw >= limit) draw = next();
  return static_cast<int>(static_cast<int64_t>(a) + draw % range);
}

float Random::unit() {
  // 24 random bits fill a float's mantissa exactly, so the result is < 1 by construction.
  return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace reef
