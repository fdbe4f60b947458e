/*
 * Checks that BulletMapModel turns its encoded table into a map keyed by id, and what a reload
 * does with duplicates and a missing file. The fixture points the asset root at a scratch folder
 * and collects log lines, since the number of rows read is visible only there. The table is shared
 * between tests, so each one reloads after changing the file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ScratchDir.h"
#include "data/BulletMapModel.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "services/StringUtil.h"

namespace {

namespace fs = std::filesystem;

class BulletMapModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    reef::Files::get().setAssetRoot(scratch.str());
    reef::Files::get().setSearchPaths({});
    reef::setLogSink([this](reef::LogLevel, const std::string&, const std::string& line) { logged.push_back(line); });
  }
  void TearDown() override {
    reef::setLogSink({});
    reef::Files::get().setAssetRoot("");
  }
  void writeTable(const std::string& json) {
    const fs::path path = scratch.path() / BulletMapModel::kFileName;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << StringUtil::xorEncodeString(json);
  }
  gametest::ScratchDir scratch{"fish_bullet"};
  std::vector<std::string> logged;
};

TEST_F(BulletMapModelTest, RowsByIdWithTheLastDuplicateServed) {
  writeTable(R"([
    {"id": 2, "speed": 20, "rang": 1.5, "reslId": "bullet_first", "netId": "net01"},
    {"id": 1, "reslId": "bullet01"},
    {"id": 2, "reslId": "bullet02"}
  ])");
  BulletMapModel::reloadForTest();
  const auto& map = BulletMapModel::getInstance()->bullet_model_map();
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at(1).reslId, "bullet01");
  EXPECT_EQ(map.at(2).reslId, "bullet02");
  EXPECT_EQ(map.at(2).netId, "");  // the replacing row starts from defaults
  EXPECT_EQ(BulletMapModel::getInstance()->getBulletModel(2).reslId, "bullet02");
  // An id that is not in the table yields a default row, not an error.
  EXPECT_EQ(BulletMapModel::getInstance()->getBulletModel(42).reslId, "");
  bool counted = false;
  // The log counts the rows read, which is 3, while the map keeps 2 because id 2 occurs twice. The
  // whole line has to match.
  for (const std::string& line : logged) counted |= line == "bulletmodel.frefile: 3 rows";
  EXPECT_TRUE(counted);
}

TEST_F(BulletMapModelTest, MissingFileLeavesTheTableEmpty) {
  writeTable(R"([{"id": 1}])");
  BulletMapModel::reloadForTest();
  // Confirms a row was loaded before the file goes, so the empty map afterwards shows that the
  // reload discarded it.
  ASSERT_EQ(BulletMapModel::getInstance()->bullet_model_map().size(), 1u);
  fs::remove(scratch.path() / BulletMapModel::kFileName);
  BulletMapModel::reloadForTest();
  EXPECT_TRUE(BulletMapModel::getInstance()->bullet_model_map().empty());
}

}  // namespace
