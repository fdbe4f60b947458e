#pragma once
// Which language the text tables are read in. Taken from the device once, when the
// singleton is first used; screens ask it to pick language-specific pictures and names.
#include <string>

#include "engine/core/Language.h"

class LanguageUtils {
 public:
  static LanguageUtils* getInstance();

  // Re-reads the device language (the traditional flag is always false).
  void initLocalLanguageOfDevice();
  reef::Language getLocalLanguage() const;
  void setLocalLanguage(reef::Language code);
  // The table suffix: "zh_CN" for Chinese, "en_US" for every other language.
  std::string getLocalLanguageStr() const;

 private:
  LanguageUtils();
  reef::Language localLanguage = reef::Language::English;
  unsigned char traditional_ = 0;
};
