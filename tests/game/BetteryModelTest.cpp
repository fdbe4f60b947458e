/*
 * Checks how BetteryModel loads its table and answers lookups, using files written to a scratch
 * folder that serves as the asset root. Each test writes a table, calls reloadForTest and reads
 * the result through the shared instance or the static models map. Because that state is static, a
 * test must reload before it reads, or it sees rows left by an earlier one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "data/BetteryModel.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "services/StringUtil.h"

namespace {

namespace fs = std::filesystem;

class BetteryModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    reef::Files::get().setAssetRoot(scratch.str());
    reef::Files::get().setSearchPaths({});
    reef::setLogSink([](reef::LogLevel, const std::string&, const std::string&) {});
  }
  void TearDown() override {
    reef::setLogSink({});
    reef::Files::get().setAssetRoot("");
  }
  void writeRaw(const std::string& bytes) {
    const fs::path path = scratch.path() / BetteryModel::kFileName;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  // Encodes the JSON the way the loader expects it, while writeRaw stores its bytes untouched so
  // that a test can supply content that does not decode.
  void writeTable(const std::string& json) { writeRaw(StringUtil::xorEncodeString(json)); }
  gametest::ScratchDir scratch{"fish_bettery"};
};

TEST_F(BetteryModelTest, LevelsInIdOrderWithGetters) {
  writeTable(R"([
    {"id": 3, "reslId": "cannon_3", "bulletId": 3, "skinId": 1},
    {"id": 1, "reslId": "cannon_1", "bulletId": 1},
    {"id": 3, "reslId": "cannon_3b", "bulletId": 30}
  ])");
  BetteryModel::reloadForTest();
  BetteryModel* table = BetteryModel::getInstance();
  EXPECT_EQ(table, &BetteryModel::inst);
  const BetteryModel level3 = table->getModel(3);
  EXPECT_EQ(level3.getId(), 3);
  EXPECT_EQ(level3.getReslId(), "cannon_3b");
  EXPECT_EQ(level3.getBulletId(), 30);
  // The later row with id 3 replaces the earlier one whole: it has no skinId, so the 1 from the
  // first row is not carried over.
  EXPECT_EQ(level3.getSkinId(), 0);
  std::vector<BetteryModel> all;
  all.push_back(level3);  // appends, does not clear
  table->getAllModels(all);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].getId(), 1);
  EXPECT_EQ(all[2].getId(), 3);
}

TEST_F(BetteryModelTest, MissingLevelIsAddedAsADefaultRow) {
  writeTable(R"([{"id": 1, "reslId": "cannon_1", "bulletId": 1}])");
  BetteryModel::reloadForTest();
  const BetteryModel missing = BetteryModel::getInstance()->getModel(9);
  EXPECT_EQ(missing.getId(), 0);
  EXPECT_EQ(missing.getReslId(), "");
  EXPECT_EQ(missing.getBulletId(), 0);
  std::vector<BetteryModel> all;
  BetteryModel::getInstance()->getAllModels(all);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(BetteryModel::models.count(9), 1u);
  EXPECT_EQ(all[1].getId(), 0);  // stored under key 9 with its default id
}

TEST_F(BetteryModelTest, EmptyOrUnparsableFileLeavesNoLevels) {
  // The inputs are no bytes at all, text that was never encoded, and a correctly encoded array
  // that is cut short.
  for (const std::string& bytes : {std::string(), std::string("garbage"), StringUtil::xorEncodeString("[{\"id\":")}) {
    // One good row is loaded first, so the empty map below proves that a failed load also drops
    // the old rows.
    writeTable(R"([{"id": 1}])");
    BetteryModel::reloadForTest();
    ASSERT_EQ(BetteryModel::models.size(), 1u);
    writeRaw(bytes);
    BetteryModel::reloadForTest();
    EXPECT_TRUE(BetteryModel::models.empty()) << bytes;
  }
}

}  // namespace
