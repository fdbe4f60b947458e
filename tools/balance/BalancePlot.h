#pragma once
// The balance chart: return per room and cannon level (with intervals and the 0.90-0.98
// band; the noisy per-level game figures as bare marks, the game pooled over the levels
// with its interval), and the gold of simulated players over an hour.
#include <cstdint>
#include <string>
#include <vector>

#include "BalanceRow.h"

struct GoldCurve {
  std::string label;
  std::vector<int64_t> gold;  // one value per second from 0
  bool highlight = false;
};

class BalancePlot {
 public:
  // False with a reason when the PNG cannot be written.
  // `pooled` (level 0, all levels together) gets its own slot after the last level.
  static bool write(const std::string& file, const std::vector<BalanceRow>& rows, const std::vector<BalanceRow>& pooled,
                    const std::vector<GoldCurve>& curves, const std::string& curveTitle, std::string& error);
};
