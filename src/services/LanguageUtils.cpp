#include "services/LanguageUtils.h"

#include "engine/core/Log.h"

LanguageUtils* LanguageUtils::getInstance() {
  static LanguageUtils instance;
  return &instance;
}

LanguageUtils::LanguageUtils() { initLocalLanguageOfDevice(); }

void LanguageUtils::initLocalLanguageOfDevice() {
  traditional_ = 0;
  localLanguage = reef::deviceLanguage();
  reef::logDebug("language", "device language %d, traditional %d", static_cast<int>(localLanguage), traditional_);
}

reef::Language LanguageUtils::getLocalLanguage() const { return localLanguage; }

void LanguageUtils::setLocalLanguage(reef::Language code) { localLanguage = code; }

std::string LanguageUtils::getLocalLanguageStr() const {
  return localLanguage == reef::Language::Chinese ? "zh_CN" : "en_US";
}
