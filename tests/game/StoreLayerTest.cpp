// The store: one card per pack but the last, taps buy, drags do not, results redraw the bar.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "app/CommonGlobal.h"
#include "data/ShopModel.h"
#include "engine/core/Object.h"
#include "engine/platform/Files.h"
#include "engine/platform/Store.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Input.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerSwitcher.h"
#include "engine/scene/Scene.h"
#include "player/Player.h"
#include "screens/DiamondLayer.h"
#include "screens/GoldLayer.h"
#include "screens/StoreLayer.h"
#include "services/BaseHttpObject.h"
#include "services/CommonMsgHandler.h"
#include "services/NumberText.h"

namespace {

namespace fs = std::filesystem;

class StoreLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    ASSERT_TRUE(reef::Store::get().open(scratch.str() + "/store.db"));
    reef::Files::get().setAssetRoot(FISH_ASSETS_DIR);
    reef::Files::get().setSearchPaths({"images", "images/lobby", "images/common", "images/icon", "configs"});
    ShopModel::reloadForTest();
    // Clears any scene left in the shared engine before this test's own scene is run.
    reef::Engine::get().reset();
    scene = reef::Scene::create();
    reef::Engine::get().runWithScene(scene);
  }
  void TearDown() override {
    reef::Engine::get().reset();
    // Drained after the engine reset, so objects still held by the pool are released before the
    // file paths and the store they may use go away.
    reef::FramePool::drain();
    reef::Files::get().setSearchPaths({});
    reef::Files::get().setAssetRoot("");
    reef::Store::get().close();
  }
  gametest::ScratchDir scratch{"store_layer"};
  reef::Scene* scene = nullptr;
};

TEST_F(StoreLayerTest, EveryPackButTheLastIsACard) {
  for (int type : {ShopModel::kTypeGold, ShopModel::kTypeDiamond}) {
    std::vector<ShopModel> rows;
    ShopModel::getInstance()->getAllModelsByType(rows, type);
    // With at least two rows, rows.size() - 1 below is at least 1, so the unsigned subtraction
    // cannot wrap and the list cannot pass by being empty.
    ASSERT_GE(rows.size(), 2u) << type;
    // Both layers fit a GoldLayer handle, so one loop body can check either tab; only the type and
    // the rows differ.
    const reef::Handle<GoldLayer> list(type == ShopModel::kTypeGold ? GoldLayer::create() : DiamondLayer::create());
    EXPECT_EQ(list->getItemType(), type);
    EXPECT_EQ(list->getListView()->getItems().size(), rows.size() - 1) << type;
  }
}

TEST_F(StoreLayerTest, ATapBuysTheCardAndADragEndingOnACardBuysNothing) {
  const reef::Handle<GoldLayer> list(GoldLayer::create());
  std::vector<int> bought;
  list->setPurchaseHandler([&bought](ShopModel& item) { bought.push_back(item.getId()); });
  scene->addChild(list.get());
  reef::ListView* const view = list->getListView();
  ASSERT_GE(view->getItems().size(), 2u);
  const reef::Node* const card = view->getItems()[1];
  // The point is given in the card's own space, halfway across and 175 up, then converted because
  // touches are sent in world coordinates.
  const reef::Vec2 at = card->convertToWorldSpace(reef::Vec2(card->getContentSize().width / 2, 175));

  // Beginning and ending at the same point means no movement, so this counts as a tap and not a
  // drag.
  reef::Input::get().touchBegan(1, at);
  reef::Input::get().touchEnded(1, at);
  ASSERT_EQ(bought.size(), 1u);
  // Card 1 must sell item 1: cards and items share the same index, even though the last item has
  // no card.
  EXPECT_EQ(bought[0], list->getItems()[1].getId());

  // A drag reports scrolling; its selection end then buys nothing.
  list->scrollViewCallBack(view, reef::ScrollEvent::Scrolling);
  list->listViewClick(view, reef::ItemEvent::SelectionEnd);
  EXPECT_EQ(bought.size(), 1u);
  // Starting a selection buys nothing either; a purchase needs the selection to end without
  // scrolling before it.
  list->listViewClick(view, reef::ItemEvent::SelectionStart);
  EXPECT_EQ(bought.size(), 1u);
  // The bounce event ends the drag and clears the scrolling state.
  list->scrollViewCallBack(view, reef::ScrollEvent::BounceLeft);
  EXPECT_FALSE(list->isScrolling());
}

TEST_F(StoreLayerTest, APurchaseResultRedrawsTheBottomBarWhileOnScreen) {
  Player* const player = CommonGlobal::getInstance()->getPlayer();
  const reef::Handle<StoreLayer> store(StoreLayer::create());
  scene->addChild(store.get());
  ASSERT_EQ(store->getTabs()->getCurrentIndex(), 0);
  // Changing the player alone does not touch the label, so it is now out of date; the checks below
  // rely on that difference.
  player->setGold(player->getGold() + 10000);
  EXPECT_NE(store->getGoldLabel()->getString(), NumberText::grouped(player->getGoldString()));
  CommonMsgHandler::sharedMsgHandler()->addHttpEvent(std::make_unique<BaseHttpObject>(50002, 0));
  // One frame gives the queued event its chance to be delivered before the label is read.
  reef::Engine::get().frame(1.0f / 60.0f);
  EXPECT_NE(store->getGoldLabel()->getString(), NumberText::grouped(player->getGoldString()))
      << "other events are ignored";
  // Event 50001 is the one that redraws the bar, so the label catches up with the 10000 gold added
  // above.
  CommonMsgHandler::sharedMsgHandler()->addHttpEvent(std::make_unique<BaseHttpObject>(50001, 0));
  reef::Engine::get().frame(1.0f / 60.0f);
  EXPECT_EQ(store->getGoldLabel()->getString(), NumberText::grouped(player->getGoldString()));

  // The handle keeps the layer alive after removal, so its labels can still be read below.
  store->removeFromParent(true);
  // Diamonds change only now, after the last redraw, so a label that differs from the player's
  // total shows that the second 50001 event was not acted on.
  player->setDiamond(player->getDiamond() + 5);
  CommonMsgHandler::sharedMsgHandler()->addHttpEvent(std::make_unique<BaseHttpObject>(50001, 0));
  reef::Engine::get().frame(1.0f / 60.0f);
  EXPECT_NE(store->getDiamondLabel()->getString(), NumberText::grouped(player->getDiamondString()))
      << "off screen it does not listen";
}

}  // namespace
