// The generated game tables, read the way the game reads them: unscrambled with the game's
// codec and filled into the game's own row types. The checks are the content rules a
// designer can break without any reader noticing: the catch economy, which kinds a room
// can spawn, who may enter the first room, the reward steps the day walks through.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "data/BetteryModel.h"
#include "data/BulletMapModel.h"
#include "data/FishCollectionListModel.h"
#include "data/FishListModel.h"
#include "data/FishModel.h"
#include "data/FishPathMapModel.h"
#include "data/OnlineModel.h"
#include "data/RoomListModel.h"
#include "data/RoomModel.h"
#include "data/ShopModel.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "services/StringUtil.h"

namespace {

const std::string kAssets = FISH_ASSETS_DIR;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The decoded table; the test fails (and returns false) unless it is a non-empty JSON
// array of objects.
bool loadTable(const std::string& name, rapidjson::Document& doc) {
  const std::string path = kAssets + "/configs/datas/" + name + ".frefile";
  const std::string scrambled = readFile(path);
  EXPECT_FALSE(scrambled.empty()) << path;
  const std::string json = StringUtil::xorDecodeString(scrambled);
  doc.Parse(json.c_str(), json.size());
  EXPECT_FALSE(doc.HasParseError()) << name << ": offset " << doc.GetErrorOffset();
  if (doc.HasParseError() || !doc.IsArray() || doc.Empty()) {
    ADD_FAILURE() << name << " is not a non-empty JSON array";
    return false;
  }
  for (const auto& row : doc.GetArray()) {
    if (!row.IsObject()) {
      ADD_FAILURE() << name << " holds a row that is not an object";
      return false;
    }
  }
  return true;
}

template <typename Row>
std::vector<Row> loadRows(const std::string& name) {
  rapidjson::Document doc;
  std::vector<Row> rows;
  if (!loadTable(name, doc)) return rows;
  for (const auto& value : doc.GetArray()) {
    rows.emplace_back();
    rows.back().setJsonValue(value, name);
  }
  return rows;
}

TEST(DataTables, EveryTableFileDecodesToAnArrayOfObjects) {
  for (const char* name :
       {"fishmodel", "bulletmodel", "betterymodel", "FishCollectModel", "roommodel", "shopmodel", "onlinemodel"}) {
    SCOPED_TRACE(name);
    rapidjson::Document doc;
    loadTable(name, doc);
  }
}

// defeatProbability x mean multiplier: what a shot that nets this kind alone pays back on
// average, as a share of its price (room rate and cannon level cancel out).
TEST(DataTables, EveryFishKindPaysBackBetween90And98PercentOfAShot) {
  const std::vector<FishModel> fish = loadRows<FishModel>("fishmodel");
  ASSERT_EQ(fish.size(), 21u);
  for (size_t i = 0; i < fish.size(); ++i) {
    const FishModel& f = fish[i];
    SCOPED_TRACE("kind " + std::to_string(f.id) + " " + f.name);
    // The spawner walks the table in order and rooms list kinds by id: ids run 1..21 in
    // table order, each with its picture number id + 999.
    EXPECT_EQ(f.id, static_cast<int>(i) + 1);
    EXPECT_EQ(f.reslId, f.id + 999);
    ASSERT_GT(f.rateMin, 0);
    ASSERT_LE(f.rateMin, f.rateMax);
    const double expectedReturn = f.defeatProbability * (f.rateMin + f.rateMax) / 2.0;
    EXPECT_GE(expectedReturn, 0.90);
    EXPECT_LE(expectedReturn, 0.98);
    EXPECT_TRUE(f.glodPicture == "gold_coin" || f.glodPicture == "silver_coin") << f.glodPicture;
    EXPECT_GT(f.Number, 0);
    EXPECT_GT(f.appearIntervalMin, 0) << "a kind with no single spawns never shows outside waves";
  }
}

TEST(DataTables, SpecialKindsAreRareAndComeAlone) {
  for (const FishModel& f : loadRows<FishModel>("fishmodel")) {
    if (f.reslId < 1015) continue;
    SCOPED_TRACE(f.name);
    EXPECT_GE(f.appearIntervalMin, 40);
    EXPECT_EQ(f.getNextTeamNum(), 0);
    EXPECT_EQ(f.getNextTeamCreateTime(), 100000000);
    EXPECT_EQ(f.glodPicture, "gold_coin");
  }
}

TEST(DataTables, RoomsListOnlyKindsTheSpawnerReachesAndLeadFromBeginnerUp) {
  const std::vector<FishModel> fish = loadRows<FishModel>("fishmodel");
  const std::vector<RoomModel> rooms = loadRows<RoomModel>("roommodel");
  ASSERT_EQ(rooms.size(), 4u);
  constexpr int64_t kNewPlayerGold = 3000;
  EXPECT_LE(rooms.front().goldenLimitMin, kNewPlayerGold);
  EXPECT_GE(rooms.front().goldenLimitMax, kNewPlayerGold);
  EXPECT_EQ(rooms.back().goldenLimitMax, -1) << "the richest room has no upper limit";
  for (size_t r = 0; r < rooms.size(); ++r) {
    const RoomModel& room = rooms[r];
    SCOPED_TRACE(room.name);
    EXPECT_EQ(room.roomId, static_cast<int>(r) + 1);
    EXPECT_GT(room.rate, 0);
    EXPECT_FALSE(room.nameCn.empty());
    if (room.goldenLimitMax != -1) {
      EXPECT_LT(room.goldenLimitMin, room.goldenLimitMax);
    }
    if (r > 0) {
      EXPECT_GT(room.goldenLimitMin, rooms[r - 1].goldenLimitMin);
      EXPECT_GT(room.rate, rooms[r - 1].rate);
      EXPECT_GE(room.fishId.size(), rooms[r - 1].fishId.size());
    }
    // The spawner stops at the first kind of the table a room does not list.
    ASSERT_FALSE(room.fishId.empty());
    ASSERT_LE(room.fishId.size(), fish.size());
    for (size_t k = 0; k < room.fishId.size(); ++k) EXPECT_EQ(room.fishId[k], fish[k].id) << "position " << k;
  }
  EXPECT_EQ(rooms.back().fishId.size(), fish.size()) << "the richest room spawns every kind";
}

TEST(DataTables, OnlineRewardStepsRunFromZeroAndGrow) {
  const std::vector<OnlineModel> steps = loadRows<OnlineModel>("onlinemodel");
  ASSERT_EQ(steps.size(), 5u) << "the day has five reward steps";
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].getId(), static_cast<int>(i));
    EXPECT_GT(steps[i].getGold(), 0);
    EXPECT_GT(steps[i].getMin(), i > 0 ? steps[i - 1].getMin() : 0);
  }
}

TEST(DataTables, ShopSellsFiveGoldAndFiveDiamondPacksAndCannonsFireExistingBullets) {
  const std::vector<ShopModel> items = loadRows<ShopModel>("shopmodel");
  std::set<int> ids;
  int gold = 0;
  int diamonds = 0;
  for (const ShopModel& item : items) {
    SCOPED_TRACE(item.getName_en());
    EXPECT_TRUE(ids.insert(item.getId()).second) << "duplicate id";
    EXPECT_GT(item.getRmb(), 0);
    EXPECT_FALSE(item.getName_zh().empty());
    const std::string prefix = item.getType() == ShopModel::kTypeGold ? "shop_gold_" : "shop_diamond_";
    EXPECT_EQ(item.getPicture().rfind(prefix, 0), 0u) << item.getPicture();
    gold += item.getType() == ShopModel::kTypeGold;
    diamonds += item.getType() == ShopModel::kTypeDiamond;
  }
  EXPECT_EQ(gold, 5);
  EXPECT_EQ(diamonds, 5);

  rapidjson::Document bullets;
  ASSERT_TRUE(loadTable("bulletmodel", bullets));
  std::set<int> bulletIds;
  for (const auto& row : bullets.GetArray()) {
    if (row.HasMember("id") && row["id"].IsInt()) bulletIds.insert(row["id"].GetInt());
  }
  const std::vector<BetteryModel> cannons = loadRows<BetteryModel>("betterymodel");
  ASSERT_EQ(cannons.size(), 10u);
  for (size_t i = 0; i < cannons.size(); ++i) {
    EXPECT_EQ(cannons[i].getId(), static_cast<int>(i) + 1) << "cannon levels run 1..10";
    EXPECT_EQ(bulletIds.count(cannons[i].getBulletId()), 1u) << "level " << i + 1;
  }
}

// Reader and writer share the codec and the key names; this is where a drift between them
// (another mask byte, a renamed key, a number written as text) would show: the game's
// loaders warn about every key they cannot read.
TEST(DataTables, TheGamesOwnLoadersReadTheWholeTreeWithoutAWarning) {
  std::vector<std::string> complaints;
  reef::setLogSink([&](reef::LogLevel level, const std::string& tag, const std::string& line) {
    if (level >= reef::LogLevel::Warn) complaints.push_back(tag + ": " + line);
  });
  reef::Files::get().setAssetRoot(kAssets);
  reef::Files::get().setSearchPaths({});
  FishListModel::reloadForTest();
  RoomListModel::reloadForTest();
  ShopModel::reloadForTest();
  OnlineModel::reloadForTest();
  BetteryModel::reloadForTest();
  BulletMapModel::reloadForTest();
  FishCollectionListModel::reloadForTest();
  FishPathMapModel::reloadForTest();

  EXPECT_EQ(FishListModel::getInstance()->fish_model_list().size(), 21u);
  EXPECT_EQ(RoomListModel::getInstance()->room_model_list().size(), 4u);
  std::vector<ShopModel> items;
  ShopModel::getInstance()->getAllModels(items);
  EXPECT_EQ(items.size(), 10u);
  std::vector<OnlineModel> steps;
  OnlineModel::getInstance()->getAllModels(steps);
  EXPECT_EQ(steps.size(), 5u);
  std::vector<BetteryModel> cannons;
  BetteryModel::getInstance()->getAllModels(cannons);
  EXPECT_EQ(cannons.size(), 10u);
  EXPECT_EQ(BulletMapModel::getInstance()->bullet_model_map().size(), 10u);
  EXPECT_EQ(FishCollectionListModel::getInstance()->fish_collection_model_list().size(), 14u);
  EXPECT_GE(FishPathMapModel::getInstance()->fish_path_model_map().size(), 40u);
  EXPECT_EQ(FishPathMapModel::getInstance()->fish_collect_path_model_map().size(),
            FishPathMapModel::formationFileNames().size());
  for (const std::string& line : complaints) ADD_FAILURE() << line;

  reef::setLogSink({});
  reef::Files::get().setAssetRoot("");
}

}  // namespace
