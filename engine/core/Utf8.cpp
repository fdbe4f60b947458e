/*
 * Turns UTF-8 bytes into code points and back, and tells which code points belong to the East
 * Asian ranges. It keeps no state. In decode the lead byte sets how many continuation bytes must
 * follow, and the finished number is checked before it is accepted; encode picks the byte count
 * from the size of the code point.
 */
#include "engine/core/Utf8.h"

namespace reef {

std::vector<uint32_t> Utf8::decode(const std::string& text) {
  std::vector<uint32_t> out;
  // Each pass of the loop adds one code point and uses at least one byte, so the byte count is
  // enough room.
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    int extra = 0;
    uint32_t cp = 0;
    // The smallest code point that needs this many bytes. Anything lower is an overlong form: C0
    // 80 decodes to 0, which is below 0x80 and is replaced.
    uint32_t least = 0;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07, least = 0x10000;
    } else {
      // A continuation byte with no lead, or a byte from F8 up, costs one replacement and one
      // byte.
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= n || (s[j] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six low bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (s[j] & 0x3F);
    }
    if (!ok || cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      // A sequence cut short gives one replacement and keeps the byte that broke it: E2 82 41
      // yields U+FFFD and then the letter A.
      i = j;  // resume at the first byte that did not belong (j > i always)
      continue;
    }
    out.push_back(cp);
    i = j;
  }
  return out;
}

std::string Utf8::encode(uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // This recurses only once, since the replacement takes the three-byte branch.
    return encode(kReplacement);
  }
  return out;
}

std::string Utf8::encode(const std::vector<uint32_t>& codepoints, std::size_t begin, std::size_t end) {
  std::string out;
  // An end past the list is cut to its size, and a begin at or after end gives an empty string.
  for (std::size_t i = begin; i < end && i < codepoints.size(); ++i) out += encode(codepoints[i]);
  return out;
}

bool Utf8::isCjk(uint32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

}  // namespace reef
