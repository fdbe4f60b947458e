/*
 * Keeps running sums of cost and payout, from which the ratio and its interval are worked out on
 * demand, so no sample is stored and estimates merge by plain addition.
 */
#include "ReturnEstimate.h"

#include <cmath>

void ReturnEstimate::add(double spent, double paid) {
  ++n;
  sumSpent += spent;
  sumPaid += paid;
  sumSpent2 += spent * spent;
  sumPaid2 += paid * paid;
  sumCross += spent * paid;
}

void ReturnEstimate::merge(const ReturnEstimate& other) {
  n += other.n;
  sumSpent += other.sumSpent;
  sumPaid += other.sumPaid;
  sumSpent2 += other.sumSpent2;
  sumPaid2 += other.sumPaid2;
  sumCross += other.sumCross;
}

double ReturnEstimate::value() const { return sumSpent > 0.0 ? sumPaid / sumSpent : 0.0; }

// Two shots costing 1 each that pay 0 and 2 give r = 1, residual2 = 4 - 4 + 2 = 2 and a half width
// of 1.96.
double ReturnEstimate::halfWidth() const {
  if (n < 2 || sumSpent <= 0.0) return 0.0;
  const double count = static_cast<double>(n);
  const double r = value();
  const double meanSpent = sumSpent / count;
  // Sample variance of the residuals paid - r x spent, from the raw sums.
  const double residual2 = sumPaid2 - 2.0 * r * sumCross + r * r * sumSpent2;
  // Rounding can leave a tiny negative sum when payouts follow cost exactly; sqrt would then give
  // NaN.
  const double variance = std::fmax(0.0, residual2 / (count - 1.0));
  return kZ95 * std::sqrt(variance / count) / meanSpent;
}
