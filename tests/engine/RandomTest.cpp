/*
 * Checks the shared random source: repeatable draws after seeding, inclusive integer bounds, a
 * unit float below 1, and a separate effects stream. All state is static and outlives a test, so
 * each test seeds first and depends on no other test's draws.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <vector>

#include "engine/core/Random.h"

namespace {

TEST(RandomTest, SameSeedRepeatsTheSameDraws) {
  reef::Random::seed(1234);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(reef::Random::between(0, 1000));
  const float firstUnit = reef::Random::unit();
  reef::Random::seed(1234);
  std::vector<int> second;
  for (int i = 0; i < 50; ++i) second.push_back(reef::Random::between(0, 1000));
  EXPECT_EQ(first, second);
  // Exact equality is right here: the unit draw follows the same 50 integers both times, so it
  // comes from the same engine state.
  EXPECT_EQ(reef::Random::unit(), firstUnit);
}

TEST(RandomTest, SeedFeedsTheSharedEngine) {
  reef::Random::seed(99);
  const uint32_t viaNext = reef::Random::next();
  std::mt19937 reference(99);
  EXPECT_EQ(viaNext, reference());
  // The reference's second output. next() used up the first, so both calls must advance one engine
  // rather than a copy.
  EXPECT_EQ(reef::Random::engine()(), reference());
}

TEST(RandomTest, BetweenIncludesBothEndsAndNothingElse) {
  reef::Random::seed(7);
  struct Case {
    int a, b, lo, hi;
  };
  const Case cases[] = {
      {3, 7, 3, 7}, {7, 3, 3, 7}, {5, 5, 5, 5}, {-2, 1, -2, 1}, {0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = reef::Random::between(c.a, c.b);
      ASSERT_GE(v, c.lo);
      ASSERT_LE(v, c.hi);
      seen.insert(v);
    }
    // At most five values in 2000 draws, so each is practically certain to turn up. Bounds given
    // as 7, 3 must behave like 3, 7.
    EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo + 1) << c.a << ".." << c.b;
  }
}

TEST(RandomTest, BetweenSurvivesTheWholeIntRange) {
  reef::Random::seed(3);
  for (int i = 0; i < 100; ++i) {
    // This range holds 2^32 values, one more than 32 bits can count, so a plain hi - lo + 1 would
    // overflow.
    const int v = reef::Random::between(INT_MIN, INT_MAX);
    (void)v;  // any int is valid; the point is no overflow trap under the sanitizer build
  }
  EXPECT_EQ(reef::Random::between(INT_MAX, INT_MAX), INT_MAX);
  EXPECT_EQ(reef::Random::between(INT_MIN, INT_MIN), INT_MIN);
}

TEST(RandomTest, UnitStaysInHalfOpenRangeAndSpreads) {
  reef::Random::seed(11);
  int low = 0;
  for (int i = 0; i < 20000; ++i) {
    const float u = reef::Random::unit();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    if (u < 0.25f) ++low;
  }
  // About 5000 of the 20000 draws should fall below 0.25; the tolerance allows 4600 to 5400.
  EXPECT_NEAR(low / 20000.0, 0.25, 0.02);
}

TEST(RandomTest, TheEffectsStreamIsLrand48AndFollowsTheRunSeed) {
  // The coin scatter drew from the C library's stream, seeded from the clock: a seeded run
  // still scattered its coins differently every time.
  for (const long value : {0L, 1L, 20240611L, -7L}) {
    SCOPED_TRACE(value);
    srand48(value);
    // The cast turns -7 into 4294967289. The streams still agree because srand48 uses just the low
    // 32 bits of its seed.
    reef::Random::seed(static_cast<uint32_t>(value));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(reef::Random::effectDraw(), lrand48());
  }
  reef::Random::seed(5);
  const long first = reef::Random::effectDraw();
  reef::Random::seedEffectsUnlessFixed(123456);  // a clock must not undo the run's seed
  const long second = reef::Random::effectDraw();
  reef::Random::seed(5);
  EXPECT_EQ(reef::Random::effectDraw(), first);
  // `second` was drawn after the clock seeding, so matching it in a fresh replay proves that call
  // changed nothing.
  EXPECT_EQ(reef::Random::effectDraw(), second);
  EXPECT_TRUE(reef::Random::isFixed());
}

}  // namespace
