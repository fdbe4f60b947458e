/*
 * Loads shop rows from an encoded JSON file and checks their grouping by type, their id order and
 * what happens with bad input. Each load() writes the file into a scratch directory and then makes
 * ShopModel reload, so queries must come after it. The asset root, log sink, language and text
 * cache are shared by the whole process, which is why SetUp sets them before any load and TearDown
 * resets them afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "data/ShopModel.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "services/LanguageUtils.h"
#include "services/StringUtil.h"
#include "services/TextUtils.h"

namespace {

namespace fs = std::filesystem;

class ShopModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    reef::Files::get().setAssetRoot(scratch.str());
    reef::Files::get().setSearchPaths({});
    reef::setLogSink([](reef::LogLevel, const std::string&, const std::string&) {});
    LanguageUtils::getInstance()->setLocalLanguage(reef::Language::English);
    TextUtils::getInstance()->clearTextCache();
    write("configs/text.property.en_US", "\"rmb_char\" = \"$\";");
  }
  void TearDown() override {
    reef::setLogSink({});
    TextUtils::getInstance()->clearTextCache();
    LanguageUtils::getInstance()->initLocalLanguageOfDevice();
    reef::Files::get().setAssetRoot("");
  }
  // Creates missing parent folders, since the scratch directory starts without "configs".
  // Truncating lets a second load() replace the first, and the temporary stream closes at the end
  // of the statement, so the bytes are written before a reload reads them.
  void write(const std::string& relative, const std::string& bytes) {
    const fs::path path = scratch.path() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  void load(const std::string& json) {
    write(ShopModel::kFileName, StringUtil::xorEncodeString(json));
    ShopModel::reloadForTest();
  }
  // Keeps the order of the input, so comparing ids checks sorting as well as membership.
  static std::vector<int> ids(const std::vector<ShopModel>& items) {
    std::vector<int> out;
    for (const ShopModel& item : items) out.push_back(item.getId());
    return out;
  }
  gametest::ScratchDir scratch{"fish_shop"};
};

TEST_F(ShopModelTest, TabsListTheirTypeInIdOrder) {
  load(R"([
    {"id": 5, "type": 3, "rmb": 30, "name_en": "Diamond chest", "picture": "diamond_3"},
    {"id": 2, "type": 1, "rmb": 6, "name_en": "Gold pouch", "name_zh": "金币袋", "gold": "60000", "goldCn": "6万"},
    {"id": 4, "type": 2, "rmb": 1},
    {"id": 1, "type": 1, "rmb": 2}
  ])");
  ShopModel* shop = ShopModel::getInstance();
  std::vector<ShopModel> gold;
  shop->getAllModelsByType(gold, ShopModel::kTypeGold);
  EXPECT_EQ(ids(gold), (std::vector<int>{1, 2}));
  std::vector<ShopModel> diamonds;
  shop->getAllModelsByType(diamonds, ShopModel::kTypeDiamond);
  EXPECT_EQ(ids(diamonds), (std::vector<int>{5}));  // type 2 is in neither tab
  std::vector<ShopModel> all;
  shop->getAllModels(all);
  EXPECT_EQ(ids(all), (std::vector<int>{1, 2, 4, 5}));

  // Index 1 is id 2, because the rows were sorted to 1, 2.
  const ShopModel& pouch = gold[1];
  EXPECT_EQ(pouch.getRmb(), 6);
  EXPECT_EQ(pouch.getType(), 1);
  EXPECT_EQ(pouch.getName_en(), "Gold pouch");
  EXPECT_EQ(pouch.getName_zh(), "金币袋");
  EXPECT_EQ(pouch.getGold(), "60000");
  EXPECT_EQ(pouch.getGoldCn(), "6万");
  EXPECT_EQ(pouch.getRmbString(), "$6");
  EXPECT_EQ(diamonds[0].getPicture(), "diamond_3");
}

TEST_F(ShopModelTest, EmptyOrBrokenFileLeavesNoItems) {
  // Each round starts from one good row, so an empty list afterwards shows that the bad load
  // dropped the old rows. "[1]" is valid JSON whose element is not an object.
  for (const std::string& json : {std::string(), std::string("[1]"), std::string("nope")}) {
    load(R"([{"id": 1, "type": 1}])");
    ASSERT_EQ(ShopModel::models.size(), 1u);
    load(json);
    EXPECT_TRUE(ShopModel::models.empty()) << json;
  }
}

}  // namespace
