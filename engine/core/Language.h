#pragma once
// The device language. The game compares with Chinese == 1, so the numbering is fixed.
#include <string>

namespace reef {

enum class Language : int {
  English = 0,
  Chinese = 1,
  French,
  Italian,
  German,
  Spanish,
  Russian,
  Korean,
  Japanese,
  Other
};

// From LC_ALL, LC_MESSAGES, then LANG ("zh_CN.UTF-8" -> Chinese; unset or "C" -> English),
// unless overridden.
Language deviceLanguage();
void overrideDeviceLanguage(Language l);
void clearDeviceLanguageOverride();

// "zh", "zh_TW.UTF-8", "en", ... -> the language; an unknown code gives Other.
Language languageFromLocale(const std::string& locale);

}  // namespace reef
