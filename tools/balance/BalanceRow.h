#pragma once
// One figure of the balance report: a room, a cannon level and how it was measured.
#include <cstdint>
#include <string>

struct BalanceRow {
  int room = 0;
  int level = 0;
  std::string method;  // "analytic", "montecarlo" or "game"
  double value = 0.0;  // gold paid out / gold spent
  double ciLow = 0.0;
  double ciHigh = 0.0;
  int64_t shots = 0;  // 0 for analytic figures
};
