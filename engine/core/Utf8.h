#pragma once
// UTF-8 in and out for text layout. Broken sequences decode as U+FFFD so bad text still
// lays out instead of vanishing.
#include <cstdint>
#include <string>
#include <vector>

namespace reef {

class Utf8 {
 public:
  static constexpr uint32_t kReplacement = 0xFFFD;
  static std::vector<uint32_t> decode(const std::string& text);
  static std::string encode(uint32_t codepoint);
  static std::string encode(const std::vector<uint32_t>& codepoints, std::size_t begin, std::size_t end);
  // Han, kana, hangul and full-width forms: lines may break before and after these.
  static bool isCjk(uint32_t codepoint);
};

}  // namespace reef
