#pragma once
// Timings of one measured stretch, in seconds, and the order statistics the goals use.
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
