// The achievement window lists fish 1020 down to 1015 with the counts of opening time.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "app/CommonGlobal.h"
#include "engine/core/Object.h"
#include "engine/platform/Files.h"
#include "engine/platform/Store.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Input.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/PushButton.h"
#include "player/Player.h"
#include "screens/LoginScene.h"
#include "screens/RankListLayer.h"
#include "services/NumberText.h"

namespace {

namespace fs = std::filesystem;

// One row is made for each map entry, but the ids are counted down from 1020 and not taken from
// the keys. Three entries for 1015, 1016 and 1020 thus give rows 1020, 1019 and 1018 with counts
// 1, 0 and 0, where a missing id counts as 0. Eight entries still give six rows, since the list
// ends at 1015.
TEST(RankListRows, FromTheFirstTrackedFishDownwards) {
  using Rows = std::vector<RankListLayer::Row>;
  const std::map<std::string, int> fresh{{"1015", 0}, {"1016", 0}, {"1017", 0}, {"1018", 0}, {"1019", 0}, {"1020", 0}};
  struct Case {
    const char* what;
    std::map<std::string, int> ranks;
    Rows rows;
  };
  const Case cases[] = {
      {"nothing caught", fresh, {{1020, 0}, {1019, 0}, {1018, 0}, {1017, 0}, {1016, 0}, {1015, 0}}},
      {"counts by id",
       {{"1015", 7}, {"1016", 0}, {"1017", 3}, {"1018", 0}, {"1019", 0}, {"1020", 12}},
       {{1020, 12}, {1019, 0}, {1018, 0}, {1017, 3}, {1016, 0}, {1015, 7}}},
      {"fewer entries start at 1020", {{"1015", 4}, {"1016", 5}, {"1020", 1}}, {{1020, 1}, {1019, 0}, {1018, 0}}},
      {"more entries stop at 1015",
       {{"1013", 1}, {"1014", 1}, {"1015", 2}, {"1016", 0}, {"1017", 0}, {"1018", 0}, {"1019", 0}, {"1020", 0}},
       {{1020, 0}, {1019, 0}, {1018, 0}, {1017, 0}, {1016, 0}, {1015, 2}}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(RankListLayer::rowsFor(c.ranks), c.rows) << c.what;
}

// Windows are built from the real pictures, which need the search paths and the sprite sheets in
// place first; the counts come from the player that CommonGlobal shares between tests.
class RankListLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    ASSERT_TRUE(reef::Store::get().open(scratch.str() + "/store.db"));
    reef::Files::get().setAssetRoot(FISH_ASSETS_DIR);
    reef::Files::get().setSearchPaths({"images", "images/lobby", "images/common", "images/icon", "configs"});
    LoginScene::loadSpriteSheets();
    reef::Engine::get().reset();
  }
  void TearDown() override {
    // The engine lets go of its scene before the pool is drained, and the file paths and the store
    // go last.
    reef::Engine::get().reset();
    reef::FramePool::drain();
    reef::Files::get().setSearchPaths({});
    reef::Files::get().setAssetRoot("");
    reef::Store::get().close();
  }
  static Player* player() { return CommonGlobal::getInstance()->getPlayer(); }
  // Fish picture and count text of every row, in list order.
  static std::vector<std::pair<std::string, std::string>> shown(const RankListLayer* layer) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const reef::Node* box : layer->getListView()->getItems()) {
      const reef::Node* const button = box->getChildByName("Title Button");
      // Items of the list without this child are not fish rows and are passed over.
      if (!button) continue;
      std::string picture, count;
      for (const reef::Node* child : button->getChildren()) {
        if (const auto* sprite = dynamic_cast<const reef::Sprite*>(child)) {
          // The fish is told from other sprites in the row by its quarter turn; a row without a
          // turned sprite yields an empty picture name.
          if (sprite->getRotation() == 90) picture = sprite->getPictureName();
        }
      }
      if (const auto* label = dynamic_cast<const reef::Label*>(button->getChildByName("count")))
        count = label->getString();
      rows.emplace_back(picture, count);
    }
    return rows;
  }

  gametest::ScratchDir scratch{"rank_list"};
};

TEST_F(RankListLayerTest, SixRowsWithThePlayersCountsAtOpening) {
  // The player outlives single tests, so its counts are not known in advance. One catch makes sure
  // that 1017 is above zero.
  player()->killOneFish(1017);
  // A copy, not a reference: the catch further down changes the player's own map, and the old
  // numbers are still needed then.
  const std::map<std::string, int> ranks = *player()->getRankList();
  RankListLayer* const layer = RankListLayer::create();
  ASSERT_NE(layer, nullptr);
  const reef::Handle<RankListLayer> keep(layer);
  ASSERT_NE(layer->getListView(), nullptr);
  EXPECT_EQ(layer->getListView()->getParent(), static_cast<reef::Node*>(layer->getInnerPanel()));

  const auto rows = shown(layer);
  ASSERT_EQ(rows.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    const std::string id = std::to_string(1020 - i);
    EXPECT_EQ(rows[i].first, "fish_" + id + "_01.png") << i;
    EXPECT_EQ(rows[i].second, NumberText::grouped(static_cast<int64_t>(ranks.at(id)))) << i;
  }
  // Row i shows fish 1020 - i, so row 3 is 1017.
  EXPECT_NE(rows[3].second, "0");  // 1017 was just caught

  // A catch while the window is open shows only when it opens again.
  player()->killOneFish(1020);
  EXPECT_EQ(shown(layer)[0].second, std::to_string(ranks.at("1020")));
  // Each create() reads the counts anew, so the second window has the catch that the first one
  // lacks.
  const reef::Handle<RankListLayer> reopened(RankListLayer::create());
  EXPECT_EQ(shown(reopened.get())[0].second, std::to_string(ranks.at("1020") + 1));
}

TEST_F(RankListLayerTest, EveryFishPictureFitsInsideItsRow) {
  // Scaled to a fixed height and turned, the turtle stood 129 points tall in an 80-point row.
  const reef::Handle<RankListLayer> layer(RankListLayer::create());
  // Without this the loop would pass on an empty list.
  ASSERT_EQ(layer->getListView()->getItems().size(), 6u);
  for (const reef::Node* item : layer->getListView()->getItems()) {
    const reef::Node* const row = item->getChildByName("Title Button");
    ASSERT_NE(row, nullptr);
    const reef::Node* const fish = row->getChildByName("fish");
    ASSERT_NE(fish, nullptr) << "the fish sheets are loaded";
    const reef::Rect box = fish->getBoundingBox();  // in the row's space, turned
    const reef::Size size = row->getContentSize();
    EXPECT_GE(box.minX(), 0.0f);
    EXPECT_GE(box.minY(), 0.0f);
    EXPECT_LE(box.maxY(), size.height);
    // The fish keeps to the left half of the row; the count has the other half.
    EXPECT_LE(box.maxX(), size.width / 2) << "clear of the count";
    EXPECT_GT(box.size.height, size.height * 0.5f) << "and not shrunk to a dot";
  }
}

TEST_F(RankListLayerTest, ATapOnTheCloseButtonRemovesTheWindow) {
  reef::Scene* const scene = reef::Scene::create();
  reef::Engine::get().runWithScene(scene);
  // The handle keeps the window alive after it leaves the scene, so its parent can still be asked
  // for at the end.
  const reef::Handle<RankListLayer> layer(RankListLayer::create());
  scene->addChild(layer.get());
  reef::Node* close = nullptr;
  // The close button sits one level below the layer's own children, so each child is searched in
  // turn.
  for (reef::Node* child : layer->getChildren()) {
    if (reef::Node* found = child->getChildByName("close")) close = found;
  }
  ASSERT_NE(close, nullptr);
  const reef::Size size = close->getContentSize();
  // Touches are given in world coordinates, so the button's centre is converted from its own
  // space.
  const reef::Vec2 at = close->convertToWorldSpace(reef::Vec2(size.width / 2, size.height / 2));
  reef::Input::get().touchBegan(1, at);
  EXPECT_EQ(layer->getParent(), scene) << "only the end of the touch closes it";
  reef::Input::get().touchEnded(1, at);
  EXPECT_EQ(layer->getParent(), nullptr);
}

}  // namespace
