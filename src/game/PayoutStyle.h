#pragma once
// How loud a catch looks: its payout measured in prices of the shot that made it. Only
// drawing follows from this; the payout itself is decided elsewhere.
#include <cstdint>

class PayoutStyle {
 public:
  // A catch worth this many shot prices or more gets the big-win banner.
  static constexpr int64_t kBigWinShots = 50;
  // The number's scale: 1 up to 2 shot prices, 2 at 20, growing with the logarithm in
  // between and on to the largest, kMaxScale, which every catch from 100 prices on gets.
  static constexpr float kMaxScale = 2.7f;

  static float numberScale(int64_t payout, int64_t shotPrice);
  static bool isBigWin(int64_t payout, int64_t shotPrice);
};
