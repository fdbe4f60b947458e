#pragma once
// Timings of one measured stretch, in seconds, and the order statistics the goals use.
#include <chrono>
#include <cstddef>
#include <vector>

class Samples {
 public:
  void reserve(std::size_t n) { values_.reserve(n); }
  void add(double seconds) { values_.push_back(seconds); }
  std::size_t size() const { return values_.size(); }
  // q in [0, 1]: nearest rank on a sorted copy; 0 when empty.
  double quantile(double q) const;
  double median() const { return quantile(0.5); }
  double mean() const;

 private:
  std::vector<double> values_;
};

// Seconds one call of `fn` takes on the steady clock.
template <typename Fn>
double timed(Fn&& fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
