// The generated text tables, parsed by the game's own reader: every key the game looks up
// must be there in both languages, and the pieces the game glues around numbers
// ("%s %lld %s", "%s%lld%s", "%s>%lld", ...) must read as sentences once the numbers are in.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "services/TextUtils.h"

namespace {

const std::string kAssets = FISH_ASSETS_DIR;
const char* const kLanguages[] = {"en_US", "zh_CN"};

const char* const kKeys[] = {"dialog_title_tip",
                             "btn_confirm_title",
                             "btn_cancel_title",
                             "exit_game",
                             "enter_room_not_enough",
                             "enter_room_too_enough",
                             "app_title",
                             "charge_success",
                             "charge_fail",
                             "exchange_title",
                             "exchange_btn_title",
                             "exchange_tip_1",
                             "exchange_tip_2",
                             "exchange_tip_3",
                             "exchange_success",
                             "exchange_fail",
                             "start_game_btn_title",
                             "lobby_room_limit",
                             "rmb_char",
                             "bomb_tip_1",
                             "bomb_tip_2",
                             "bomb_tip_3",
                             "freeze_tip_1",
                             "freeze_tip_2",
                             "call_tip_1",
                             "call_tip_2",
                             "call_tip_3",
                             "call_tip_busy",
                             "room_tip3",
                             "store_title",
                             "gold",
                             "diamond",
                             "online_rewards",
                             "online_time_remain",
                             "get_gold",
                             "get_title",
                             "did_get_title",
                             "online_get_gold_tip",
                             "achievement",
                             "category",
                             "death_num",
                             "fish_help",
                             "broke_tip"};

std::unique_ptr<TextUtils::StringMap> loadTable(const char* language) {
  const std::string path = kAssets + "/configs/text.property." + language;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return TextUtils::readStringMapFromString(
      std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

std::string text(const TextUtils::StringMap& table, const char* key) {
  const auto it = table.find(key);
  return it == table.end() ? std::string(key) : it->second;
}

TEST(DataText, EveryKeyTheGameLooksUpHasATextInBothLanguages) {
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    const auto table = loadTable(language);
    ASSERT_TRUE(table);
    // A stray quote shifts keys onto values, so the reader would find more or fewer records.
    EXPECT_EQ(table->size(), std::size(kKeys));
    for (const char* key : kKeys) {
      ASSERT_EQ(table->count(key), 1u) << key;
      const std::string& value = table->at(key);
      EXPECT_FALSE(value.empty()) << key;
      // Every number reaches the screen through the game's own format; a "%" here would
      // show up literally.
      EXPECT_EQ(value.find('%'), std::string::npos) << key;
      EXPECT_EQ(value.find('\n'), std::string::npos) << key;
    }
  }
  EXPECT_EQ(text(*loadTable("en_US"), "app_title"), "Vevo Dovi");
}

// One game, one name: the logo of each language letters the name its text table gives
// (the lobby's title and the window's).
TEST(DataText, EachLogoLettersTheNameOfItsTextTable) {
  std::ifstream in(std::string(FISH_SOURCE_DIR) + "/assets/art/titles.json");
  const std::string titles((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const auto& [language, logo] : {std::pair<const char*, const char*>{"en_US", "images/logo4.png"},
                                       std::pair<const char*, const char*>{"zh_CN", "images/logo5.png"}}) {
    const std::size_t at = titles.find(std::string("\"file\": \"") + logo + "\"");
    ASSERT_NE(at, std::string::npos) << logo;
    const std::string entry = titles.substr(at, titles.find('}', at) - at);
    const std::string name = text(*loadTable(language), "app_title");
    EXPECT_NE(entry.find("\"text\": \"" + name + "\""), std::string::npos)
        << language << ": " << name << " vs " << entry;
  }
}

// The messages as the game formats them. A number glued to a letter ("Limit500") or a
// missing piece (the key itself showing) is what this catches.
TEST(DataText, FormattedMessagesKeepNumbersApartFromWords) {
  struct Case {
    const char* format;
    const char* before;
    const char* after;  // nullptr: the number ends the message
  };
  const Case cases[] = {
      {"%s %lld %s", "bomb_tip_1", "bomb_tip_2"},       {"%s %lld %s", "bomb_tip_1", "bomb_tip_3"},
      {"%s %lld %s", "bomb_tip_1", "room_tip3"},        {"%s%lld%s", "freeze_tip_1", "freeze_tip_2"},
      {"%s %lld %s", "call_tip_1", "call_tip_2"},       {"%s %lld %s", "call_tip_1", "call_tip_3"},
      {"%s %lld %s", "online_get_gold_tip", "gold"},    {"%s%lld%s", "exchange_tip_1", "exchange_tip_2"},
      {"%s%lld%s", "exchange_tip_2", "exchange_tip_3"}, {"%s%lld", "exchange_tip_1", nullptr},
      {"%s%lld", "lobby_room_limit", nullptr},          {"%s%lld", "rmb_char", nullptr},
  };
  const int64_t number = 500;
  for (const char* language : kLanguages) {
    const auto table = loadTable(language);
    ASSERT_TRUE(table);
    for (const Case& c : cases) {
      const std::string before = text(*table, c.before);
      const std::string after = c.after ? text(*table, c.after) : std::string();
      char message[512];
      std::snprintf(message, sizeof message, c.format, before.c_str(), static_cast<long long>(number), after.c_str());
      SCOPED_TRACE(std::string(language) + ": " + message);
      const std::string s = message;
      const size_t at = s.find("500", before.size());
      ASSERT_NE(at, std::string::npos);
      const auto isWordChar = [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
      };
      EXPECT_FALSE(at > 0 && isWordChar(s[at - 1]));
      EXPECT_FALSE(at + 3 < s.size() && isWordChar(s[at + 3]));
    }
  }
}

}  // namespace
