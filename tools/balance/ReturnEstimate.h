#pragma once
// Return to the player (gold paid out / gold spent) with a 95 % confidence interval.
//
// Each sample is one unit of play (a shot, or a batch of shots when shots are not
// independent) with the gold it cost and the gold it paid. The figure is the ratio of the
// sums; its interval comes from the ratio estimator's delta-method variance, which stays
// right when units cost different amounts.
#include <cstdint>

class ReturnEstimate {
 public:
  static constexpr double kZ95 = 1.959963984540054;

  void add(double spent, double paid);
  // Merges another estimate's sums, as if its samples had been added here.
  void merge(const ReturnEstimate& other);

  int64_t samples() const { return n; }
  double spent() const { return sumSpent; }
  double paid() const { return sumPaid; }
  // 0 before anything was spent.
  double value() const;
  // Half the width of the 95 % interval; 0 with fewer than two samples.
  double halfWidth() const;
  double ciLow() const { return value() - halfWidth(); }
  double ciHigh() const { return value() + halfWidth(); }

 private:
  int64_t n = 0;
  double sumSpent = 0.0;
  double sumPaid = 0.0;
  double sumSpent2 = 0.0;
  double sumPaid2 = 0.0;
  double sumCross = 0.0;
};
