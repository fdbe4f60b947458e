#pragma once
// Large numbers as players read them: grouped by thousands in English ("1,234,567") and by
// myriads in Chinese ("123万4567", "1亿2345万6789"). Exact, never rounded: balances shown
// with it still change with every coin.
#include <cstdint>
#include <string>

#include "engine/core/Language.h"

class NumberText {
 public:
  static std::string grouped(int64_t value, reef::Language language);
  // In the device language.
  static std::string grouped(int64_t value);
  // A decimal text (a balance string) grouped; anything that is not a plain decimal number
  // comes back unchanged.
  static std::string grouped(const std::string& decimal);
  // Every run of digits in an English text ("130000 Gold") grouped by thousands; the packs'
  // names are English in every language, so they are never grouped by myriads.
  static std::string groupedWithin(const std::string& text);
};
