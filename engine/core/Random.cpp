#include "engine/core/Random.h"

namespace reef {
namespace {

// lrand48's arithmetic: x' = (a x + c) mod 2^48, the top 31 bits drawn.
struct Lcg48 {
  static constexpr uint64_t kA = 0x5DEECE66DULL;
  static constexpr uint64_t kC = 0xB;
  static constexpr uint64_t kMask = (1ULL << 48) - 1;
  uint64_t x = 0x1234ABCD330EULL;  // srand48(0x1234ABCD), the C library's start
  void seed(long value) { x = ((static_cast<uint64_t>(static_cast<uint32_t>(value)) << 16) | 0x330EULL) & kMask; }
  long draw() {
    x = (kA * x + kC) & kMask;
    return static_cast<long>(x >> 17);
  }
};

struct Generator {
  std::mt19937 mt;
  bool seeded = false;
  bool fixed = false;
  Lcg48 effects;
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
  g.fixed = true;
  g.effects.seed(static_cast<long>(s));
}

long Random::effectDraw() { return generator().effects.draw(); }

void Random::seedEffectsUnlessFixed(long value) {
  Generator& g = generator();
  if (!g.fixed) g.effects.seed(value);
}

bool Random::isFixed() { return generator().fixed; }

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
