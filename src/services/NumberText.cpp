#include "services/NumberText.h"

#include <cstdio>
#include <cstdlib>

#include "services/LanguageUtils.h"

namespace {

// Digits of a non-negative magnitude, most significant first.
std::string digitsOf(uint64_t magnitude) {
  char text[24];
  std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(magnitude));
  return text;
}

std::string thousands(const std::string& digits) {
  std::string out;
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Below 10^8: "1234万5678", "1万", "1万0005"; the top group is not padded.
std::string belowYi(uint64_t value, bool padTop) {
  char text[24];
  const uint64_t wan = value / 10000, rest = value % 10000;
  if (wan == 0) {
    std::snprintf(text, sizeof text, padTop ? "%04llu" : "%llu", static_cast<unsigned long long>(rest));
    return text;
  }
  std::snprintf(text, sizeof text, padTop ? "%04llu" : "%llu", static_cast<unsigned long long>(wan));
  std::string out = std::string(text) + "万";
  if (rest != 0) {
    std::snprintf(text, sizeof text, "%04llu", static_cast<unsigned long long>(rest));
    out += text;
  }
  return out;
}

// Myriads: 亿 (10^8) groups above, each written like a smaller number, trailing zeros dropped.
std::string myriads(uint64_t value) {
  if (value < 100000000ULL) return belowYi(value, false);
  const uint64_t yi = value / 100000000ULL, rest = value % 100000000ULL;
  std::string out = myriads(yi) + "亿";
  if (rest == 0) return out;
  if (rest < 10000) {
    char text[8];
    std::snprintf(text, sizeof text, "%04llu", static_cast<unsigned long long>(rest));
    return out + "0000万" + text;
  }
  return out + belowYi(rest, true);
}

}  // namespace

std::string NumberText::grouped(int64_t value, reef::Language language) {
  // The magnitude of INT64_MIN does not fit an int64_t.
  const uint64_t magnitude = value < 0 ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const std::string sign = value < 0 ? "-" : "";
  if (language == reef::Language::Chinese) return sign + myriads(magnitude);
  return sign + thousands(digitsOf(magnitude));
}

std::string NumberText::grouped(int64_t value) {
  return grouped(value, LanguageUtils::getInstance()->getLocalLanguage());
}

std::string NumberText::grouped(const std::string& decimal) {
  const std::size_t start = !decimal.empty() && decimal[0] == '-' ? 1 : 0;
  if (decimal.size() <= start || decimal.size() > 20) return decimal;
  for (std::size_t i = start; i < decimal.size(); ++i) {
    if (decimal[i] < '0' || decimal[i] > '9') return decimal;
  }
  char* end = nullptr;
  const long long value = std::strtoll(decimal.c_str(), &end, 10);
  if (end == nullptr || *end != '\0' || std::to_string(value) != decimal) return decimal;  // out of range
  return grouped(static_cast<int64_t>(value));
}

std::string NumberText::groupedWithin(const std::string& text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] < '0' || text[i] > '9') {
      out += text[i++];
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    // A digit run glued to a point or comma is part of a number written its own way.
    const bool partOfOther = (i > 0 && (text[i - 1] == '.' || text[i - 1] == ',')) ||
                             (end < text.size() && (text[end] == '.' || text[end] == ','));
    out += partOfOther ? text.substr(i, end - i) : thousands(text.substr(i, end - i));
    i = end;
  }
  return out;
}
