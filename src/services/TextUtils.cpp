/*
 * Serves texts from quote-delimited tables, with small helpers for number lists, trimming and
 * random draws. Lookups go through getLocalString, which parses a table on its first use and
 * answers from the cache afterwards; the config getters build on it and turn an echoed key into an
 * empty string. The cache has no lock, so lookups belong on one thread.
 */
#include "services/TextUtils.h"

#include <cstdlib>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "services/LanguageUtils.h"
#include "services/StringUtil.h"

TextUtils* TextUtils::getInstance() {
  static TextUtils instance;
  return &instance;
}

TextUtils::TextUtils() { reef::Random::seedEffectsUnlessFixed(static_cast<long>(std::time(nullptr))); }

std::string TextUtils::getLocalString(const std::string& table, const std::string& key, bool localized) {
  // The language is part of the cache key, so each language gets its own entry and a switch needs
  // no clearing.
  const std::string name = localized ? table + "." + LanguageUtils::getInstance()->getLocalLanguageStr() : table;
  auto it = cache.find(name);
  if (it == cache.end()) {
    std::unique_ptr<StringMap> loaded = readStringFileToMap(name);
    if (!loaded) {
      // Nothing cached: the next lookup tries the file again. Every screen would show raw
      // keys, so say it once, loudly.
      if (reportedMissing.insert(name).second) {
        reef::logWarn("text", "no text table %s; its texts show as their keys", name.c_str());
      }
      return name;
    }
    it = cache.emplace(name, std::move(loaded)).first;
  }
  const auto found = it->second->find(key);
  return found != it->second->end() ? found->second : key;
}

std::unique_ptr<TextUtils::StringMap> TextUtils::readStringFileToMap(const std::string& fileName) const {
  std::string bytes;
  if (!reef::Files::get().readBytes(fileName, bytes)) return nullptr;
  return readStringMapFromString(bytes);
}

std::unique_ptr<TextUtils::StringMap> TextUtils::loadFile(const std::string& fileName) const {
  return readStringFileToMap(fileName);
}

std::unique_ptr<TextUtils::StringMap> TextUtils::readStringMapFromString(const std::string& text) {
  std::vector<std::string> pieces;
  StringUtil::split(text + "\"", "\"", pieces);
  auto table = std::make_unique<StringMap>();
  // Goes by position: in "a" = "b"; "c" = "d"; pieces 1 and 3 are a and b, pieces 5 and 7 are c
  // and d. The bound drops a last record that has no value piece.
  for (size_t k = 0; 4 * k + 3 < pieces.size(); ++k) (*table)[pieces[4 * k + 1]] = pieces[4 * k + 3];
  return table;
}

// Leaves reportedMissing alone, so a table already warned about stays quiet after a clear.
void TextUtils::clearTextCache() { cache.clear(); }

std::string TextUtils::getLocalUIString(const std::string& key) { return getLocalString("meta/text_ui", key, true); }

std::string TextUtils::getHttpConfigString(const std::string& key) {
  const std::string value = getLocalString("httpServerCofig", key, true);
  return value == key ? "" : value;
}

std::string TextUtils::getPayConfigString(const std::string& key) {
  const std::string value = getLocalString("PayCofig", key, true);
  return value == key ? "" : value;
}

std::vector<int> TextUtils::split(const std::string& text, const std::string& separator) {
  std::vector<int> numbers;
  if (separator.empty()) return numbers;
  std::vector<std::string> pieces;
  StringUtil::split(text, separator, pieces);
  numbers.reserve(pieces.size());
  // atoi gives 0 for a piece without a leading number: "3,,x" becomes 3, 0, 0.
  for (const std::string& piece : pieces) numbers.push_back(std::atoi(piece.c_str()));
  return numbers;
}

void TextUtils::getPlistRang(const std::string& text, const std::string& separator, int* out, std::size_t capacity) {
  if (out == nullptr) return;
  const std::vector<int> numbers = split(text, separator);
  // With fewer numbers than capacity, the rest of out keeps its old contents.
  for (std::size_t i = 0; i < numbers.size() && i < capacity; ++i) out[i] = numbers[i];
}

void TextUtils::trim(std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  // Empty or all spaces: substr would throw on npos.
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  const size_t last = text.find_last_not_of(' ');
  text = text.substr(first, last - first + 1);
}

bool TextUtils::STR_CMP(const std::string& a, const std::string& b) { return a == b; }

int TextUtils::Random(int a, int b) {
  if (a == b) return a;
  const int64_t low = a < b ? a : b;
  // 64 bits, because the span of the full int range, 2^32, does not fit an int. Random(5, 2) has
  // low 2 and span 4, so remainders 0 to 3 give 2 to 5.
  const int64_t span = (a < b ? static_cast<int64_t>(b) - a : static_cast<int64_t>(a) - b) + 1;
  return static_cast<int>(low + static_cast<int64_t>(reef::Random::effectDraw()) % span);
}

int TextUtils::RandNext(double limit) {
  reef::Random::seedEffectsUnlessFixed(static_cast<long>(std::time(nullptr)));
  // A limit below 1 has no draw to take a remainder of; refuse the division instead.
  if (!(limit >= 1.0) || limit > 2147483647.0) return 0;
  // The check above also refuses NaN and keeps this cast in range. 3.7 becomes 3, so the results
  // are 0 to 2.
  const long whole = static_cast<long>(limit);
  return static_cast<int>(reef::Random::effectDraw() % whole);
}

void TextUtils::ConvertCoin(int64_t amount) { (void)amount; }
