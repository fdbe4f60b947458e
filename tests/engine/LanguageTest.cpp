/*
 * Pins down how a locale string maps to a language and how the device language is picked from the
 * environment or an override. The first test is a plain table; the second needs the fixture, which
 * clears three locale variables before the test and puts them back after it, since the environment
 * belongs to the whole process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Language.h"

namespace {

TEST(LanguageTest, LocaleCodes) {
  struct Case {
    const char* locale;
    reef::Language language;
  };
  const Case cases[] = {
      {"zh_CN.UTF-8", reef::Language::Chinese},
      {"zh_TW", reef::Language::Chinese},
      {"ZH", reef::Language::Chinese},
      {"en_US.UTF-8", reef::Language::English},
      {"C", reef::Language::English},
      {"POSIX", reef::Language::English},
      {"", reef::Language::English},
      {"C.UTF-8", reef::Language::English},
      {"fr_FR", reef::Language::French},
      {"de", reef::Language::German},
      {"ja_JP.eucJP", reef::Language::Japanese},
      {"ko_KR", reef::Language::Korean},
      {"pt_BR", reef::Language::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(reef::languageFromLocale(c.locale), c.language) << c.locale;
  EXPECT_EQ(static_cast<int>(reef::Language::Chinese), 1);  // the game compares with 1
}

class DeviceLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* value = std::getenv(name);
      // A value of \x01 records that the variable was unset, so TearDown can unset it again rather
      // than leave it set to an empty string.
      saved.emplace_back(name, value != nullptr ? std::string(value) : std::string("\x01"));
      unsetenv(name);
    }
  }
  void TearDown() override {
    reef::clearDeviceLanguageOverride();
    for (const auto& entry : saved) {
      if (entry.second == "\x01") {
        unsetenv(entry.first.c_str());
      } else {
        setenv(entry.first.c_str(), entry.second.c_str(), 1);
      }
    }
  }
  std::vector<std::pair<std::string, std::string>> saved;
};

TEST_F(DeviceLanguageTest, EnvironmentPrecedenceAndOverride) {
  EXPECT_EQ(reef::deviceLanguage(), reef::Language::English);  // nothing set
  setenv("LANG", "zh_CN.UTF-8", 1);
  EXPECT_EQ(reef::deviceLanguage(), reef::Language::Chinese);
  setenv("LC_ALL", "fr_FR.UTF-8", 1);  // LC_ALL wins over LANG
  EXPECT_EQ(reef::deviceLanguage(), reef::Language::French);

  reef::overrideDeviceLanguage(reef::Language::Chinese);
  EXPECT_EQ(reef::deviceLanguage(), reef::Language::Chinese);
  reef::clearDeviceLanguageOverride();
  // LC_ALL is still fr_FR.UTF-8, so French coming back shows that the override hid the environment
  // without changing it.
  EXPECT_EQ(reef::deviceLanguage(), reef::Language::French);
}

}  // namespace
