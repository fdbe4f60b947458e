/*
 * Works out expected returns in closed form from the fish table, with no random draws. A kind's
 * return is its catch chance times its mean multiplier, and roomReturn() averages these by how
 * often each kind arrives.
 */
#include "BalanceAnalytic.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kDraws = 16777216.0;  // 2^24
constexpr int kNever = 100000000;      // the tables' "no interval" answer

double meanInterval(int low, int high) {
  // Stands for a spawn that never happens: the huge interval makes its rate practically 0.
  if (low == 0 && high == 0) return kNever;
  return (static_cast<double>(std::min(low, high)) + std::max(low, high)) / 2.0;
}
}  // namespace

double BalanceAnalytic::catchChance(const FishModel& kind) {
  // Caught when p > k / 2^24 for a uniform k in 0 .. 2^24 - 1.
  const double p = kind.defeatProbability;
  if (!(p > 0.0)) return 0.0;
  if (p >= 1.0) return 1.0;
  // Counts the k that lose to p: for p = 1.5 / 2^24 these are 0 and 1, so the chance is 2 / 2^24.
  return std::ceil(p * kDraws) / kDraws;
}

double BalanceAnalytic::meanMultiplier(const FishModel& kind) {
  return (static_cast<double>(kind.rateMin) + kind.rateMax) / 2.0;
}

double BalanceAnalytic::loneFishReturn(const FishModel& kind) { return catchChance(kind) * meanMultiplier(kind); }

double BalanceAnalytic::arrivalRate(const FishModel& kind) {
  const double singles = 1.0 / std::max(1.0, meanInterval(kind.appearIntervalMin, kind.appearIntervalMax));
  const double teamSize = (static_cast<double>(kind.teamLimitMin) + kind.teamLimitMax) / 2.0;
  const double teams = teamSize / std::max(1.0, meanInterval(kind.appearTeamIntervalMin, kind.appearTeamIntervalMax));
  return singles + teams;
}

double BalanceAnalytic::roomReturn(const std::vector<FishModel>& kinds) {
  double weights = 0.0;
  double sum = 0.0;
  for (const FishModel& kind : kinds) {
    const double w = arrivalRate(kind);
    weights += w;
    sum += w * loneFishReturn(kind);
  }
  return weights > 0.0 ? sum / weights : 0.0;
}
