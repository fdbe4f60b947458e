/*
 * Loads the online-reward table from small encoded files and checks how rows are looked up,
 * defaulted and rejected. Each test writes its JSON through the fixture's load, which also makes
 * the shared table read itself again, and then queries the singleton or its static rows.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "data/OnlineModel.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "services/StringUtil.h"

namespace {

namespace fs = std::filesystem;

class OnlineModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    reef::Files::get().setAssetRoot(scratch.str());
    reef::Files::get().setSearchPaths({});
    // Log output is muted because the broken inputs are deliberate.
    reef::setLogSink([](reef::LogLevel, const std::string&, const std::string&) {});
  }
  void TearDown() override {
    reef::setLogSink({});
    reef::Files::get().setAssetRoot("");
  }
  void load(const std::string& json) {
    const fs::path path = scratch.path() / OnlineModel::kFileName;
    fs::create_directories(path.parent_path());
    // The file is written in the encoded form the loader expects. The temporary stream closes at
    // the end of the statement, so the reload after it sees the whole content.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << StringUtil::xorEncodeString(json);
    OnlineModel::reloadForTest();
  }
  gametest::ScratchDir scratch{"fish_online"};
};

TEST_F(OnlineModelTest, StepsById) {
  load(R"([
    {"id": 1, "min": 300, "gold": 200, "state": 0},
    {"id": 0, "min": 60, "gold": 100, "state": 1}
  ])");
  OnlineModel* table = OnlineModel::getInstance();
  const OnlineModel first = table->getModel(0);
  EXPECT_EQ(first.getMin(), 60);
  EXPECT_EQ(first.getGold(), 100);
  EXPECT_EQ(first.getState(), 1);
  std::vector<OnlineModel> all;
  table->getAllModels(all);
  ASSERT_EQ(all.size(), 2u);
  // The file lists id 1 first, yet the rows come out in ascending id order.
  EXPECT_EQ(all[0].getId(), 0);
  EXPECT_EQ(all[1].getMin(), 300);
}

TEST_F(OnlineModelTest, MissingStepIsAddedAsZero) {
  load(R"([{"id": 0, "min": 60, "gold": 100}])");
  const OnlineModel missing = OnlineModel::getInstance()->getModel(4);
  EXPECT_EQ(missing.getMin(), 0);
  EXPECT_EQ(missing.getGold(), 0);
  // Looking up an absent id also stores a zero row for it, so the table grows from 1 row to 2.
  EXPECT_EQ(OnlineModel::models.size(), 2u);
}

TEST_F(OnlineModelTest, WrongTypesAndBrokenFiles) {
  // A number in quotes and a fraction both read as 0 instead of being converted; the row itself is
  // kept.
  load(R"([{"id": 0, "min": "60", "gold": 1.5}])");
  EXPECT_EQ(OnlineModel::getInstance()->getModel(0).getMin(), 0);
  EXPECT_EQ(OnlineModel::getInstance()->getModel(0).getGold(), 0);
  load("");
  EXPECT_TRUE(OnlineModel::models.empty());
  // One entry that is not an object rejects the whole file, including the valid row before it.
  load(R"([{"id": 0}, null])");
  EXPECT_TRUE(OnlineModel::models.empty());
}

}  // namespace
