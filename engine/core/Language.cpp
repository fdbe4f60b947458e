/*
 * Works out the device language from the environment unless an override is set. Nothing read from
 * the environment is cached, so deviceLanguage() looks again on a later call.
 */
#include "engine/core/Language.h"

#include <cctype>
#include <cstdlib>

namespace reef {
namespace {

struct LanguageState {
  // A separate flag, since English is 0 and also a valid override.
  bool overridden = false;
  Language language = Language::English;
};

LanguageState& state() {
  static LanguageState s;
  return s;
}

}  // namespace

Language languageFromLocale(const std::string& locale) {
  std::string code;
  for (const char c : locale) {
    // Stops at the first non-letter: "zh_CN.UTF-8" gives "zh" and "C.UTF-8" gives "c". The whole
    // code must then match, so "zho" yields Other.
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  if (code.empty() || code == "c" || code == "posix") return Language::English;
  struct Entry {
    const char* code;
    Language language;
  };
  static const Entry kCodes[] = {
      {"en", Language::English}, {"zh", Language::Chinese}, {"fr", Language::French},
      {"it", Language::Italian}, {"de", Language::German},  {"es", Language::Spanish},
      {"ru", Language::Russian}, {"ko", Language::Korean},  {"ja", Language::Japanese},
  };
  for (const Entry& entry : kCodes) {
    if (code == entry.code) return entry.language;
  }
  return Language::Other;
}

Language deviceLanguage() {
  const LanguageState& s = state();
  if (s.overridden) return s.language;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The first non-empty variable decides, even if its code is unknown: LC_ALL=pt_BR gives Other
    // and LANG is not consulted.
    if (value != nullptr && value[0] != '\0') return languageFromLocale(value);
  }
  return Language::English;
}

void overrideDeviceLanguage(Language l) {
  LanguageState& s = state();
  s.overridden = true;
  s.language = l;
}

void clearDeviceLanguageOverride() { state().overridden = false; }

}  // namespace reef
