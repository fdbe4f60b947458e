/*
 * Converts bytes to base64 text and back, both ways through a 24-bit group that holds three bytes
 * or four 6-bit characters. The encoder looks characters up in kAlphabet, and the decoder uses the
 * reverse table built from it on first use. Each treats the incomplete last group separately.
 */
#include "engine/core/Base64.h"

#include <array>
#include <cstdint>

namespace reef {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 marks a byte outside the alphabet.
std::array<int8_t, 256> makeDecodeTable() {
  std::array<int8_t, 256> table{};
  table.fill(-1);
  // Stops at 64 so that the string's terminating zero does not get an entry.
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}

}  // namespace

std::string base64Encode(const std::string& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The casts to uint8_t matter where char is signed: a byte of 0x80 or more would otherwise
    // spread its sign bit over the group. "Man" gives 0x4D616E, written as "TWFu".
    const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8) |
                       static_cast<uint8_t>(bytes[i + 2]);
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  const size_t rest = bytes.size() - i;
  if (rest == 1) {
    const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.append("==");
  } else if (rest == 2) {
    const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8);
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back('=');
  }
  return out;
}

bool base64Decode(const std::string& text, std::string& out) {
  static const std::array<int8_t, 256> table = makeDecodeTable();
  // Cleared before the input is read, so text and out must be different strings.
  out.clear();
  out.reserve(text.size() / 4 * 3 + 2);
  uint32_t group = 0;
  int count = 0;
  for (const char c : text) {
    if (c == '=') break;
    const int8_t v = table[static_cast<unsigned char>(c)];
    if (v < 0) continue;
    group = (group << 6) | static_cast<uint32_t>(v);
    if (++count == 4) {
      out.push_back(static_cast<char>((group >> 16) & 0xFF));
      out.push_back(static_cast<char>((group >> 8) & 0xFF));
      out.push_back(static_cast<char>(group & 0xFF));
      group = 0;
      count = 0;
    }
  }
  switch (count) {
    case 0:
      return true;
    case 1:
      return false;
    case 2:
      // Two characters carry 12 bits, of which the low 4 are filler: "TQ" gives 19 * 64 + 16 =
      // 1232, and 1232 >> 4 is 77, "M".
      out.push_back(static_cast<char>((group >> 4) & 0xFF));
      return true;
    default:  // 3
      // Three characters carry 18 bits; the low 2 are filler and are dropped.
      out.push_back(static_cast<char>((group >> 10) & 0xFF));
      out.push_back(static_cast<char>((group >> 2) & 0xFF));
      return true;
  }
}

}  // namespace reef
