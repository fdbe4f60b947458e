// The help window: every fish row in a grid of four, pictures fitted into their cells.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/FishListModel.h"
#include "engine/core/Object.h"
#include "engine/platform/Files.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ListView.h"
#include "screens/HelpLayer.h"
#include "screens/LoginScene.h"

namespace {

// Sets just the three fields given here, and the rest of the row keeps what FishModel's own
// initialisation leaves.
FishModel fish(int id, int reslId, const char* rate) {
  FishModel row;
  row.id = id;
  row.reslId = reslId;
  row.rate = rate;
  return row;
}

// Both grid tests hand their own rows to createWithFish, while the picture test uses the real
// table through create. SetUp sets the asset root and search paths before it loads the sprite
// sheets, because the loading reads files.
class HelpLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reef::Files::get().setAssetRoot(FISH_ASSETS_DIR);
    reef::Files::get().setSearchPaths({"images", "images/lobby", "images/common", "images/icon", "configs"});
    LoginScene::loadSpriteSheets();
    reef::Engine::get().reset();
  }
  void TearDown() override {
    reef::Engine::get().reset();
    reef::FramePool::drain();
    reef::Files::get().setSearchPaths({});
    reef::Files::get().setAssetRoot("");
  }
  // The cells of every grid row, left to right.
  static std::vector<std::vector<reef::Node*>> grid(const HelpLayer* layer) {
    std::vector<std::vector<reef::Node*>> rows;
    for (const reef::Node* row : layer->getListView()->getItems()) {
      rows.emplace_back();
      for (reef::Node* cell : row->getChildren()) {
        // Children of a row with another name are skipped, so decoration in a row would not change
        // the counts. A row without cells still yields an empty entry.
        if (cell->getName() == "Title Button") rows.back().push_back(cell);
      }
    }
    return rows;
  }
  static std::string rateOf(const reef::Node* cell) {
    // The cast gives null both for a missing child and for one that is not a label, and either
    // reads as an empty text that fails the comparisons.
    const auto* const label = dynamic_cast<const reef::Label*>(cell->getChildByName("rate"));
    return label ? label->getString() : "";
  }
};

TEST_F(HelpLayerTest, GridRowsHoldFourCellsAndTheLastTheRest) {
  struct Case {
    int kinds;
    std::vector<std::size_t> cells;
  };
  // Nine kinds make two full rows and a row of one. No kinds must give no rows at all, not one
  // empty row.
  const Case cases[] = {{0, {}}, {1, {1}}, {4, {4}}, {5, {4, 1}}, {9, {4, 4, 1}}};
  for (const Case& c : cases) {
    std::vector<FishModel> rows;
    for (int i = 0; i < c.kinds; ++i) rows.push_back(fish(1000 + i, 1000 + i, "2-5"));
    const reef::Handle<HelpLayer> layer(HelpLayer::createWithFish(rows));
    ASSERT_NE(layer.get(), nullptr);
    std::vector<std::size_t> cells;
    for (const auto& row : grid(layer.get())) cells.push_back(row.size());
    EXPECT_EQ(cells, c.cells) << c.kinds << " kinds";
  }
}

TEST_F(HelpLayerTest, CellsSitInColumnsWithTheirRateText) {
  // Two rows with one id both get a cell.
  const std::vector<FishModel> rows{fish(1000, 1000, "2"),  fish(1001, 1001, "3"),  fish(1002, 1002, "4"),
                                    fish(1003, 1003, "5"),  fish(1004, 1004, "8"),  fish(1004, 1005, "10"),
                                    fish(1006, 1006, "12"), fish(1007, 1007, "15"), fish(1008, 1008, "20_40")};
  const reef::Handle<HelpLayer> layer(HelpLayer::createWithFish(rows));
  const auto cells = grid(layer.get());
  // Nine fish make three rows. This has to stop the test on failure, since cells[1] and cells[2]
  // are indexed below.
  ASSERT_EQ(cells.size(), 3u);
  for (std::size_t column = 0; column < cells[0].size(); ++column) {
    // Columns are 185 apart: 82.5, 267.5, 452.5 and 637.5.
    EXPECT_FLOAT_EQ(cells[0][column]->getPosition().x, 82.5f + 185.0f * column) << column;
    EXPECT_FLOAT_EQ(cells[0][column]->getPosition().y, 115.0f);
  }
  EXPECT_FLOAT_EQ(cells[2][0]->getPosition().x, 82.5f) << "the lone last cell is at the left";
  // Multipliers as players read them: the table's "20_40" range shows as "×20–40".
  EXPECT_EQ(rateOf(cells[1][0]), "\u00d78");
  EXPECT_EQ(rateOf(cells[1][1]), "\u00d710");
  EXPECT_EQ(rateOf(cells[2][0]), "\u00d720\u201340");
}

TEST_F(HelpLayerTest, PicturesFitInEightyPercentOfTheCell) {
  FishListModel::reloadForTest();
  const std::vector<FishModel>& table = FishListModel::getInstance()->fish_model_list();
  // With an empty table the loops below would run zero times and the test would pass without
  // checking a picture.
  ASSERT_FALSE(table.empty());
  const reef::Handle<HelpLayer> layer(HelpLayer::create());
  // Runs on across grid rows, so cell n must show the picture of table row n.
  std::size_t index = 0;
  for (const auto& row : grid(layer.get())) {
    for (const reef::Node* cell : row) {
      const auto* const picture = dynamic_cast<const reef::Sprite*>(cell->getChildByName("fish"));
      ASSERT_NE(picture, nullptr) << index;
      EXPECT_EQ(picture->getPictureName(), "fish_" + std::to_string(table[index].reslId) + "_01.png");
      const float w = picture->getContentSize().width * picture->getScaleX();
      const float h = picture->getContentSize().height * picture->getScaleY();
      EXPECT_LE(w, 138 * 0.8f + 0.01f) << index;
      EXPECT_LE(h, 118 * 0.8f + 0.01f) << index;
      // The limits are 110.4 by 94.4. A 200 by 100 picture scales by min(0.552, 0.944), which
      // gives 110.4 by 55.2: the width is filled and the height stays inside.
      EXPECT_TRUE(std::abs(w - 138 * 0.8f) < 0.01f || std::abs(h - 118 * 0.8f) < 0.01f) << "fills one side " << index;
      // A search from position 0 backwards can match only at the start, so this tests for a
      // leading multiplication sign.
      EXPECT_EQ(rateOf(cell).rfind("\u00d7", 0), 0u) << rateOf(cell);
      EXPECT_EQ(rateOf(cell).find('_'), std::string::npos) << rateOf(cell);
      ++index;
    }
  }
  EXPECT_EQ(index, table.size());
}

}  // namespace
