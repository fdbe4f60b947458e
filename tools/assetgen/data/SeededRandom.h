#pragma once
// Repeatable draws for the path generators. The standard distributions may differ between
// library versions, so the mapping from the engine's raw output is our own: the same seed
// gives the same bytes on every machine.
#include <cstdint>
#include <random>

namespace assetgen {
namespace data {

class SeededRandom {
 public:
  explicit SeededRandom(uint32_t seed);

  // Uniform in [lo, hi).
  double uniform(double lo, double hi);
  // Uniform over lo..hi, both included.
  int integer(int lo, int hi);
  // -1 or +1.
  double sign();

 private:
  std::mt19937 engine_;
};

}  // namespace data
}  // namespace assetgen
