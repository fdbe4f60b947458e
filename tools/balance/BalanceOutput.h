#pragma once
// The balance report's rows as a readable table, CSV or one JSON object.
#include <string>
#include <vector>

#include "BalanceRow.h"

struct BalanceThroughput {
  double monteCarloShotsPerSecond = 0.0;
  double gameSecondsPerMinute = 0.0;  // game time played per minute of wall time
};

class BalanceOutput {
 public:
  // `pooled` holds one figure per room and method over all levels (level 0).
  static std::string table(const std::vector<BalanceRow>& rows, const std::vector<BalanceRow>& pooled,
                           const BalanceThroughput& speed);
  static std::string csv(const std::vector<BalanceRow>& rows);
  // {"rows": [{room, level, method, return, ciLow, ciHigh, shots}, ...], "pooled": [the same
  // with level 0], "throughput": {...}}
  static std::string json(const std::vector<BalanceRow>& rows, const std::vector<BalanceRow>& pooled,
                          const BalanceThroughput& speed);
};
