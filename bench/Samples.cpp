/*
 * Reduces the collected timings to single figures, sorting afresh on each quantile call and
 * leaving the stored order alone.
 */
#include "Samples.h"

#include <algorithm>
#include <cmath>
#include <numeric>

double Samples::quantile(double q) const {
  if (values_.empty()) return 0.0;
  std::vector<double> sorted = values_;
  std::sort(sorted.begin(), sorted.end());
  // Four samples at q 0.5 give rank 2, index 1: the lower middle one, not an average.
  const double rank = std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(sorted.size()));
  const std::size_t i = rank < 1.0 ? 0 : static_cast<std::size_t>(rank) - 1;
  return sorted[std::min(i, sorted.size() - 1)];
}

double Samples::mean() const {
  if (values_.empty()) return 0.0;
  return std::accumulate(values_.begin(), values_.end(), 0.0) / static_cast<double>(values_.size());
}
