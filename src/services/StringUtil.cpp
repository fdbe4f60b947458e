#include "services/StringUtil.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <istream>
#include <ostream>

#include "BuildSettings.h"
#include "engine/core/Base64.h"

namespace {

void maskInPlace(std::string& text) {
  for (char& c : text) c = static_cast<char>(static_cast<unsigned char>(c) ^ settings::kMaskByte);
}

std::string positionCodec(const char* text) {
  std::string out = text != nullptr ? text : "";
  static_assert(sizeof(settings::kPositionKey) == 21, "the position key has 20 characters");
  for (size_t i = 0; i < out.size(); ++i) {
    const int k = static_cast<signed char>(settings::kPositionKey[i % 20]);
    const int mask = (k % 47) + 1;  // C++ remainder keeps the dividend's sign
    out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) ^ static_cast<unsigned char>(mask));
  }
  return out;
}

std::string vformat(const std::string& format, va_list args) {
  va_list measure;
  va_copy(measure, args);
  const int needed = std::vsnprintf(nullptr, 0, format.c_str(), measure);
  va_end(measure);
  if (needed <= 0) return "";
  std::string out(static_cast<size_t>(needed) + 1, '\0');
  std::vsnprintf(&out[0], out.size(), format.c_str(), args);
  out.resize(static_cast<size_t>(needed));
  return out;
}

std::string replaceAll(std::string text, const std::string& pattern, const std::string& replacement) {
  StringUtil::Replace(text, pattern, replacement);
  return text;
}

bool isUrlSafe(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/' || c == '.';
}

}  // namespace

std::string StringUtil::xorDecodeString(const std::string& text) {
  std::string unmasked = text;
  maskInPlace(unmasked);
  std::string decoded;
  if (!reef::base64Decode(unmasked, decoded)) return unmasked;
  const size_t zero = decoded.find('\0');
  if (zero != std::string::npos) decoded.resize(zero);
  return decoded;
}

std::string StringUtil::xorEncodeString(const std::string& text) {
  std::string encoded = reef::base64Encode(text);
  maskInPlace(encoded);
  return encoded;
}

std::string StringUtil::encodeString(const char* text) { return positionCodec(text); }

std::string StringUtil::decodeString(const char* text) { return positionCodec(text); }

void StringUtil::split(std::string text, std::string separator, std::vector<std::string>& out) {
  if (separator.empty()) {
    // No piece boundary can exist: the whole text is the one piece.
    out.push_back(text);
    return;
  }
  text += separator;
  size_t i = 0;
  while (i < text.size()) {
    const size_t found = text.find(separator, i);
    out.push_back(text.substr(i, found - i));
    i = found + separator.size();
  }
}

std::string StringUtil::getLowString(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

std::string StringUtil::getUpString(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

bool StringUtil::getBoolWithString(const std::string& text, bool def) {
  if (text.empty()) return def;
  const std::string lowered = getLowString(text);
  if (lowered == "true" || text == "1") return true;
  if (lowered == "false" || text == "0") return false;
  return def;
}

std::string& StringUtil::lTrim(std::string& text) {
  size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  text.erase(0, start);
  return text;
}

std::string& StringUtil::rTrim(std::string& text) {
  size_t end = text.size();
  while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  text.erase(end);
  return text;
}

std::string& StringUtil::Trim(std::string& text) { return lTrim(rTrim(text)); }

std::string StringUtil::Replace(std::string& text, const std::string& pattern, const std::string& replacement) {
  if (pattern.empty()) return text;  // nothing to find; avoids an endless scan
  size_t at = 0;
  while ((at = text.find(pattern, at)) != std::string::npos) {
    text.replace(at, pattern.size(), replacement);
    at += replacement.size();
  }
  return text;
}

std::string StringUtil::Format(const char* format, ...) {
  const std::string fixed = replaceAll(format != nullptr ? format : "", "%@", "%s");
  va_list args;
  va_start(args, format);
  std::string out = vformat(fixed, args);
  va_end(args);
  return out;
}

std::string StringUtil::FormatAt(const char* format, const char* replacement, ...) {
  const std::string fixed =
      replaceAll(format != nullptr ? format : "", "%@", replacement != nullptr ? replacement : "");
  va_list args;
  va_start(args, replacement);
  std::string out = vformat(fixed, args);
  va_end(args);
  return out;
}

std::string StringUtil::FormatTime(const char* format, int64_t seconds) {
  const std::time_t when = seconds == -1 ? std::time(nullptr) : static_cast<std::time_t>(seconds);
  std::tm local{};
  if (format == nullptr || localtime_r(&when, &local) == nullptr) return "";
  char text[256];
  const size_t written = std::strftime(text, sizeof text, format, &local);
  return std::string(text, written);
}

std::string StringUtil::FormatTimeSpanNormal(int seconds) {
  return Format("%02d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

StringUtil::Rgb StringUtil::getColor3BWithString(const std::string& text) {
  Rgb color{255, 0, 0};
  if (text.empty()) return color;
  if (text[0] == 'F' || text[0] == 'f') {
    std::vector<std::string> parts;
    split(text.substr(1), ",", parts);
    if (parts.size() >= 3) {
      uint8_t* channels[3] = {&color.r, &color.g, &color.b};
      for (int i = 0; i < 3; ++i) {
        const float fraction = static_cast<float>(std::strtod(parts[i].c_str(), nullptr));
        const float scaled = fraction * 255.0f;
        // Out-of-range fractions would make the conversion undefined; clamp to what fits.
        const unsigned int whole = scaled <= 0.0f            ? 0u
                                   : scaled >= 4294967295.0f ? 0xFFFFFFFFu
                                                             : static_cast<unsigned int>(scaled);
        *channels[i] = static_cast<uint8_t>(whole & 0xFF);
      }
    }
  } else if (text[0] != '#') {
    std::vector<std::string> parts;
    split(text, ",", parts);
    if (parts.size() >= 3) {
      color.r = static_cast<uint8_t>(std::atoi(parts[0].c_str()) & 0xFF);
      color.g = static_cast<uint8_t>(std::atoi(parts[1].c_str()) & 0xFF);
      color.b = static_cast<uint8_t>(std::atoi(parts[2].c_str()) & 0xFF);
    }
  } else if (text.size() > 6) {
    color.r = static_cast<uint8_t>(std::strtol(text.substr(1, 2).c_str(), nullptr, 16));
    color.g = static_cast<uint8_t>(std::strtol(text.substr(3, 2).c_str(), nullptr, 16));
    color.b = static_cast<uint8_t>(std::strtol(text.substr(5, 2).c_str(), nullptr, 16));
  }
  return color;
}

char StringUtil::Dec2HexChar(int value) {
  if (value >= 0 && value <= 9) return static_cast<char>('0' + value);
  if (value >= 10 && value <= 15) return static_cast<char>('A' + value - 10);
  return '\0';
}

int StringUtil::HexChar2Dec(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string StringUtil::EncodeURL(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (isUrlSafe(byte)) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(Dec2HexChar(byte >> 4));
      out.push_back(Dec2HexChar(byte & 0x0F));
    }
  }
  return out;
}

std::string StringUtil::DecodeURL(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out.push_back(static_cast<char>(16 * HexChar2Dec(text[i + 1]) + HexChar2Dec(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

int StringUtil::compareVersion(const std::string& a, const std::string& b) {
  std::vector<std::string> partsA;
  std::vector<std::string> partsB;
  split(a, "-", partsA);
  split(b, "-", partsB);
  const double va = std::strtod(partsA[0].c_str(), nullptr);
  const double vb = std::strtod(partsB[0].c_str(), nullptr);
  if (va > vb) return 0;
  if (va < vb) return 1;
  const int na = partsA.size() > 1 ? std::atoi(partsA[1].c_str()) : 0;
  const int nb = partsB.size() > 1 ? std::atoi(partsB[1].c_str()) : 0;
  if (na > nb) return 2;
  if (na < nb) return 3;
  return 4;
}

void utf8toWStr(const std::string& text, std::wstring& out) {
  out.clear();
  out.reserve(text.size());
  uint32_t code = 0;
  int remaining = 0;  // continuation bytes still expected by the open sequence
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      if (remaining > 0) out.push_back(L'\0');
      remaining = 0;
      out.push_back(static_cast<wchar_t>(byte));
    } else if (byte < 0xC0) {
      if (remaining == 0) {
        out.push_back(L'\0');
        continue;
      }
      code = (code << 6) | (byte & 0x3F);
      if (--remaining == 0) out.push_back(static_cast<wchar_t>(code));
    } else if (byte < 0xE0) {
      code = byte & 0x1F;
      remaining = 1;
    } else if (byte < 0xF0) {
      code = byte & 0x0F;
      remaining = 2;
    } else if (byte < 0xF8) {
      code = byte & 0x07;
      remaining = 3;
    } else {
      out.push_back(L'\0');
      remaining = 0;
    }
  }
  if (remaining > 0) out.push_back(L'\0');
}

std::wstring utf8toWStr(const std::string& text) {
  std::wstring out;
  utf8toWStr(text, out);
  return out;
}

void wstrToUtf8(const std::wstring& text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (const wchar_t wc : text) {
    const uint32_t c = static_cast<uint32_t>(wc);
    if (c <= 0x7F) {
      out.push_back(static_cast<char>(c));
    } else if (c <= 0x7FF) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c <= 0xFFFF) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c <= 0x10FFFF) {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back('?');
    }
  }
}

std::string wstrToUtf8(const std::wstring& text) {
  std::string out;
  wstrToUtf8(text, out);
  return out;
}

std::ostream& operator<<(std::ostream& out, const std::wstring& text) { return out << wstrToUtf8(text); }

std::istream& operator>>(std::istream& in, std::wstring& text) {
  std::string word;
  if (in >> word) utf8toWStr(word, text);
  return in;
}
