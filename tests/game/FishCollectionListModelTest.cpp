/*
 * Checks that the fish collection table is read from its scrambled JSON file in file order, and
 * that a random pick works on both filled and empty tables. Each test hands plain JSON to the
 * fixture's load(), which encodes it, writes it under a scratch asset root and makes the singleton
 * model read it again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "ScratchDir.h"
#include "data/FishCollectionListModel.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "services/StringUtil.h"

namespace {

namespace fs = std::filesystem;

class FishCollectionListModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    reef::Files::get().setAssetRoot(scratch.str());
    reef::Files::get().setSearchPaths({});
    // Swallows log output, since one test loads a broken table on purpose.
    reef::setLogSink([](reef::LogLevel, const std::string&, const std::string&) {});
  }
  void TearDown() override {
    reef::setLogSink({});
    reef::Files::get().setAssetRoot("");
  }
  // The returned reference belongs to the model singleton, so finish with it before calling load()
  // again.
  const std::vector<FishCollectionModel>& load(const std::string& json) {
    const fs::path path = scratch.path() / FishCollectionListModel::kFileName;
    fs::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before the reload reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << StringUtil::xorEncodeString(json);
    FishCollectionListModel::reloadForTest();
    return FishCollectionListModel::getInstance()->fish_collection_model_list();
  }
  gametest::ScratchDir scratch{"fish_collect"};
};

TEST_F(FishCollectionListModelTest, RowsInFileOrderAndRandomPick) {
  const auto& rows = load(R"([
    {"id": 3, "fishstaytime": 40, "startOffsetY": 1.5, "fishGroup": "1|2", "startOffsetX": -2,
     "appearInterval": "10_20", "fileName": "snake.xml", "type": 2},
    {"id": 1}
  ])");
  ASSERT_EQ(rows.size(), 2u);
  // Id 3 stands before id 1 in the file and must stay there: the rows are not sorted.
  EXPECT_EQ(rows[0].id, 3);
  EXPECT_EQ(rows[0].fishstaytime, 40);
  EXPECT_DOUBLE_EQ(rows[0].startOffsetY, 1.5);
  EXPECT_EQ(rows[0].fishGroup, "1|2");
  EXPECT_DOUBLE_EQ(rows[0].startOffsetX, -2.0);
  EXPECT_EQ(rows[0].appearInterval, "10_20");
  EXPECT_EQ(rows[0].fileName, "snake.xml");
  EXPECT_EQ(rows[0].type, 2);
  EXPECT_EQ(rows[1].id, 1);

  reef::Random::seed(1);
  std::set<int> picked;
  for (int i = 0; i < 100; ++i)
    picked.insert(FishCollectionListModel::getInstance()->getRandomFishCollectionModel().id);
  // A hundred draws over two rows must reach both of them, and nothing else.
  EXPECT_EQ(picked, (std::set<int>{1, 3}));
}

TEST_F(FishCollectionListModelTest, EmptyTableGivesADefaultPick) {
  EXPECT_TRUE(load("[]").empty());
  // With no rows to choose from, the pick is a model with id 0 instead of an access into an empty
  // list.
  EXPECT_EQ(FishCollectionListModel::getInstance()->getRandomFishCollectionModel().id, 0);
  // This text is encoded correctly, so it is the JSON parsing that fails.
  EXPECT_TRUE(load("not json").empty());
}

}  // namespace
