#include "game/PayoutStyle.h"

#include <algorithm>
#include <cmath>

float PayoutStyle::numberScale(int64_t payout, int64_t shotPrice) {
  if (shotPrice <= 0 || payout <= 0) return 1.0f;
  const double shots = static_cast<double>(payout) / static_cast<double>(shotPrice);
  // 1 + log10(shots / 2): 1 at 2 prices, 2 at 20, 2.7 at 100.
  const double scale = 1.0 + std::log10(std::max(shots, 2.0) / 2.0);
  return static_cast<float>(std::min(scale, static_cast<double>(kMaxScale)));
}

bool PayoutStyle::isBigWin(int64_t payout, int64_t shotPrice) {
  if (shotPrice <= 0 || payout <= 0) return false;
  // Compared as a product so that no rounding moves the threshold; payouts are far below
  // the range where the product could overflow.
  return payout >= kBigWinShots * shotPrice;
}
