#include "services/LanguageUtils.h"

#include "engine/core/Log.h"

LanguageUtils* LanguageUtils::getInstance() {
  static LanguageUtils instance;
  return &instance;
}

LanguageUtils::LanguageUtils() { initLocalLanguageOfDevice(); }

void LanguageUtils::initLocalLanguageOfDevice() {
  traditional_ = 0;
  localLanguage_ = reef::deviceLanguage();
  reef::logDebug("language", "device language %d, traditional %d", static_cast<int>(localLanguage_), traditional_);
}

reef::Language LanguageUtils::getLocalLanguage() const { return localLanguage_; }

void LanguageUtils::setLocalLanguage(reef::Language code) { localLanguage_ = code; }

std::string LanguageUtils::getLocalLanguageStr() const {
  return localLanguage_ == reef::Language::Chinese ? "zh_CN" : "en_US";
}
