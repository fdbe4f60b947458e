#pragma once
// Measuring and cutting UTF-8 text by characters, judged by each sequence's lead byte
// (0xC0-0xDF: 2 bytes, 0xE0-0xEF: 3, 0xF0-0xF7: 4, 0xF8-0xFB: 5, 0xFC-0xFD: 6; any other
// byte is a 1-byte character).
#include <string>

class StringNode {
 public:
  // Display width: 1 per 1-byte character, 2 per multi-byte character.
  static int getCharLength(const std::string& text);
  // True when the text has at most limit characters.
  static bool StringLimitInChars(const std::string& text, int limit);
  // The first count characters, whole sequences only; the whole text if shorter.
  static std::string StringSub(const std::string& text, int count);
};
