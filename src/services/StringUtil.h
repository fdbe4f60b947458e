#pragma once
// Stateless text helpers: the scrambled-text codecs of the tables and stored values,
// splitting, trimming, case, formatting, colours, URL escaping and version comparison.
// Also linked alone into the asset generator, so it depends on nothing but reef's
// base64 and log.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class StringUtil {
 public:
  struct Rgb {
    uint8_t r;
    uint8_t g;
    uint8_t b;
  };

  // One mask byte over base64: every table file and every stored game value.
  static std::string xorDecodeString(const std::string& text);
  static std::string xorEncodeString(const std::string& text);
  // The position-keyed codec; encoding and decoding are the same operation.
  static std::string encodeString(const char* text);
  static std::string decodeString(const char* text);

  // Appends the pieces between separators to out (not cleared); empty pieces stay.
  static void split(std::string text, std::string separator, std::vector<std::string>& out);
  static std::string getLowString(const std::string& text);
  static std::string getUpString(const std::string& text);
  static bool getBoolWithString(const std::string& text, bool def);
  static std::string& lTrim(std::string& text);
  static std::string& rTrim(std::string& text);
  static std::string& Trim(std::string& text);
  static std::string Replace(std::string& text, const std::string& pattern, const std::string& replacement);
  // printf-style; "%@" means "%s" (so the compiler's format check cannot apply).
  static std::string Format(const char* format, ...);
  // printf-style after every "%@" became the replacement text.
  static std::string FormatAt(const char* format, const char* replacement, ...);
  // strftime of the local time; seconds -1 means now. At most 255 bytes.
  static std::string FormatTime(const char* format, int64_t seconds = -1);
  static std::string FormatTimeSpanNormal(int seconds);
  // "#RRGGBB", "r,g,b" or "Fr,g,b" with fractions; red (255, 0, 0) when incomplete.
  static Rgb getColor3BWithString(const std::string& text);
  static char Dec2HexChar(int value);
  static int HexChar2Dec(char c);
  static std::string EncodeURL(const std::string& text);
  static std::string DecodeURL(const std::string& text);
  // 0: a is newer, 1: b is newer, 2: a has the newer build, 3: b has, 4: equal.
  static int compareVersion(const std::string& a, const std::string& b);
};

// Lenient UTF-8 decoding: a broken sequence becomes a zero character in its place.
std::wstring utf8toWStr(const std::string& text);
void utf8toWStr(const std::string& text, std::wstring& out);
// A character above U+10FFFF becomes "?".
std::string wstrToUtf8(const std::wstring& text);
void wstrToUtf8(const std::wstring& text, std::string& out);

std::ostream& operator<<(std::ostream& out, const std::wstring& text);
// Reads one whitespace-delimited word and decodes it.
std::istream& operator>>(std::istream& in, std::wstring& text);
