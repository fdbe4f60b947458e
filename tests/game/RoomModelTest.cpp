/*
 * Checks how the room list is read from its scrambled JSON file into room records, and how a
 * record words its gold limit. Each test writes a file into a scratch folder that serves as the
 * asset root, has the list reloaded, and looks at the rooms that came out. Rooms keep their file
 * order, a field of the wrong type falls back to an empty or zero value, and a room without a
 * usable rate is dropped. The limit text also depends on the chosen language and on a text file
 * written by the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "data/RoomListModel.h"
#include "data/RoomModel.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "services/LanguageUtils.h"
#include "services/StringUtil.h"
#include "services/TextUtils.h"

namespace {

namespace fs = std::filesystem;

class RoomModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    reef::Files::get().setAssetRoot(scratch.str());
    reef::Files::get().setSearchPaths({});
    reef::setLogSink([](reef::LogLevel, const std::string&, const std::string&) {});
    LanguageUtils::getInstance()->setLocalLanguage(reef::Language::English);
    // The language and the text cache are shared state: texts cached earlier would hide the file
    // written on the next line.
    TextUtils::getInstance()->clearTextCache();
    write("configs/text.property.en_US", "\"lobby_room_limit\" = \"Limit \";");
  }
  void TearDown() override {
    reef::setLogSink({});
    TextUtils::getInstance()->clearTextCache();
    LanguageUtils::getInstance()->initLocalLanguageOfDevice();
    reef::Files::get().setAssetRoot("");
  }
  void write(const std::string& relative, const std::string& bytes) {
    const fs::path path = scratch.path() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  // Writes the list in the scrambled form the model expects and reads it again. The result refers
  // to the singleton's own list, so use it only until the next reload.
  const std::vector<RoomModel>& load(const std::string& json) {
    write(RoomListModel::kFileName, StringUtil::xorEncodeString(json));
    RoomListModel::reloadForTest();
    return RoomListModel::getInstance()->room_model_list();
  }
  gametest::ScratchDir scratch{"fish_room"};
};

TEST_F(RoomModelTest, ReadsRoomsInFileOrder) {
  // The limit is split at the underscore into 500 and 100000, and the id lists at their bars. The
  // second room leaves most fields out and is still accepted, because it has a rate of 1.
  const auto& rooms = load(R"([
    {"roomId": 2, "name": "Coral", "nameCn": "珊瑚", "rate": 5, "state": 1, "picture": "room_02",
     "goldenLimit": "500_100000", "lessProfitRate": 0.9, "normalProfitRate": 0.95, "maxProfitRate": 0.99,
     "betterys": "1|2|3", "fishId": "1|2|3", "fishCollectIds": "4|5|"},
    {"roomId": 1, "name": "Cove", "rate": 1}
  ])");
  ASSERT_EQ(rooms.size(), 2u);
  const RoomModel& r = rooms[0];
  EXPECT_EQ(r.roomId, 2);
  EXPECT_EQ(r.name, "Coral");
  EXPECT_EQ(r.nameCn, "珊瑚");
  EXPECT_EQ(r.rate, 5);
  EXPECT_EQ(r.state, 1);
  EXPECT_EQ(r.picture, "room_02");
  EXPECT_EQ(r.goldenLimitMin, 500);
  EXPECT_EQ(r.goldenLimitMax, 100000);
  EXPECT_DOUBLE_EQ(r.maxProfitRate, 0.99);
  EXPECT_EQ(r.betterys, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(r.fishId, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(r.fishCollectIds, (std::vector<int>{4, 5, 0}));  // a trailing bar gives a 0 entry
  EXPECT_EQ(rooms[1].roomId, 1);
  EXPECT_TRUE(rooms[1].fishId.empty());  // no ordinary spawning there
}

TEST_F(RoomModelTest, LimitText) {
  struct Case {
    const char* goldenLimit;
    const char* text;
  };
  // An upper limit of -1 means there is none, so "100_-1" reads ">100". A text without an
  // underscore gives no limits at all: both ends become 0, even the 100 that was there.
  const Case cases[] = {
      {R"("goldenLimit": "100_-1")", "Limit >100"},
      {R"("goldenLimit": "100_500")", "Limit 100\u2013500"},
      {R"("goldenLimit": "100")", "Limit 0\u20130"},
      {R"("other": 1)", "Limit 0\u20130"},
  };
  for (const Case& c : cases) {
    // The rate is needed in each case, since a room without one would not reach the list.
    const auto& rooms = load(std::string("[{\"rate\": 1, ") + c.goldenLimit + "}]");
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].getLimitString(), c.text) << c.goldenLimit;
  }
}

TEST_F(RoomModelTest, BrokenFieldsAndFiles) {
  // A number where text is expected costs only that field; the room itself stays.
  const auto& rooms = load(R"([{"roomId": 1, "fishId": 12, "rate": 3, "goldenLimit": 100}])");
  ASSERT_EQ(rooms.size(), 1u);
  EXPECT_TRUE(rooms[0].fishId.empty());
  EXPECT_EQ(rooms[0].goldenLimitMax, 0);

  write(RoomListModel::kFileName, "");
  RoomListModel::reloadForTest();
  EXPECT_TRUE(RoomListModel::getInstance()->room_model_list().empty());
  // The top level has to be an array, so a lone room object gives no rooms.
  EXPECT_TRUE(load(R"({"roomId": 1})").empty());
}

TEST_F(RoomModelTest, ARoomWithARateBelowOneIsLeftOutAndLogged) {
  // Every price and payout is rate x something: at 0 shots are free, below it each shot
  // pays the player, and INT_MIN overflows the price.
  std::vector<std::string> lines;
  reef::setLogSink([&](reef::LogLevel, const std::string&, const std::string& line) { lines.push_back(line); });
  // A rate given as text ("5") or not at all is treated like one below 1. The good rooms at both
  // ends show that a dropped room does not stop the reading.
  const auto& rooms = load(R"([
    {"roomId": 1, "rate": 1}, {"roomId": 2, "rate": -5}, {"roomId": 3, "rate": 0},
    {"roomId": 4, "rate": -2147483648}, {"roomId": 5, "rate": "5"}, {"roomId": 6},
    {"roomId": 7, "rate": 100}
  ])");
  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_EQ(rooms[0].roomId, 1);
  EXPECT_EQ(rooms[1].roomId, 7);
  for (const int id : {2, 3, 4, 5, 6}) {
    // The space at the end makes the whole id match: "room 2 " is not found in "room 20 ".
    const std::string room = "room " + std::to_string(id) + " ";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(room) != std::string::npos && l.find("left out") != std::string::npos;
    })) << room;
  }
}

}  // namespace
