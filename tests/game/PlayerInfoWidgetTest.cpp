// The panel changes the stored balance and the shown number together.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScratchDir.h"
#include "app/CommonGlobal.h"
#include "engine/core/Object.h"
#include "engine/platform/Files.h"
#include "engine/platform/Store.h"
#include "engine/scene/Engine.h"
#include "game/PlayerInfoWidget.h"
#include "player/Player.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a panel built on the shared player, a fresh store and the real assets, so the
// balances and the labels can be compared after every call.
class PlayerInfoWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    ASSERT_TRUE(reef::Store::get().open(scratch.str() + "/store.db"));
    reef::Files::get().setAssetRoot(FISH_ASSETS_DIR);
    reef::Files::get().setSearchPaths({"images", "images/lobby", "images/common", "images/icon", "images/cannon"});
    // A label shows the held balance less 1024, so 1124 gold reads "100" and 1034 diamonds read
    // "10". Both are set before create(), because the tests expect correct labels without a first
    // updateInfo().
    holder()->setGold(1124);
    holder()->setDiamond(1034);
    panel = PlayerInfoWidget::create();
    ASSERT_NE(panel, nullptr);
    keep = panel;
  }
  void TearDown() override {
    // The panel's handle is let go and the pool drained before the paths are cleared and the store
    // is closed.
    keep.reset();
    reef::FramePool::drain();
    reef::Files::get().setSearchPaths({});
    reef::Files::get().setAssetRoot("");
    reef::Store::get().close();
  }
  static Player* holder() { return CommonGlobal::getInstance()->getPlayer(); }
  std::string gold() const { return panel->getGoldLabel()->getString(); }

  gametest::ScratchDir scratch{"player_info"};
  PlayerInfoWidget* panel = nullptr;
  reef::Handle<PlayerInfoWidget> keep;
};

TEST_F(PlayerInfoWidgetTest, GoldMovesStoredAndShownTogether) {
  ASSERT_NE(panel->getGoldLabel(), nullptr);
  EXPECT_EQ(gold(), "100");
  panel->consumeGold(10);
  EXPECT_EQ(gold(), "90");
  EXPECT_EQ(holder()->getGold(), 1114);
  // A negative amount is a credit: 1114 + 60 = 1174 held, and 1174 - 1024 = 150 shown.
  panel->consumeGold(-60);
  EXPECT_EQ(gold(), "150");
  EXPECT_EQ(holder()->getGold(), 1174);
}

TEST_F(PlayerInfoWidgetTest, GoldBelowTheBiasShowsZeroAndCreditsCountFromTheHeldValue) {
  panel->consumeGold(1200);  // held 1124 - 1200 = -76
  EXPECT_EQ(gold(), "0");
  // The credit starts from the held -76, not from the shown 0: -76 + 1100 = 1024, which is just
  // the bias, so the label still reads "0".
  panel->consumeGold(-1100);  // held 1024 + 0
  EXPECT_EQ(holder()->getGold(), 1024);
  EXPECT_EQ(gold(), "0");
  panel->consumeGold(-5);
  EXPECT_EQ(gold(), "5");
}

TEST_F(PlayerInfoWidgetTest, DiamondsAndUpdateInfoAfterAPurchase) {
  ASSERT_NE(panel->getDiamondLabel(), nullptr);
  EXPECT_EQ(panel->getDiamondLabel()->getString(), "10");
  panel->consumeDiamond(3);
  EXPECT_EQ(holder()->getDiamond(), 1031);
  EXPECT_EQ(panel->getDiamondLabel()->getString(), "7");

  // The setters bypass the panel, so updateInfo() has to fetch both balances again.
  holder()->setGold(1024 + 900);
  holder()->setDiamond(1024 + 40);
  panel->updateInfo();
  EXPECT_EQ(gold(), "900");
  EXPECT_EQ(panel->getDiamondLabel()->getString(), "40");
}

TEST_F(PlayerInfoWidgetTest, PanelLayoutFollowsItsPictures) {
  reef::Node* const background = panel->getChildByName("background");
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->getContentSize().width, 300.0f);
  reef::Node* const avatar = background->getChildByName("Title Button");
  ASSERT_NE(avatar, nullptr);
  // The picture's own width times its scale is what appears on screen, so the product is checked
  // and not the scale.
  EXPECT_NEAR(avatar->getContentSize().width * avatar->getScale(), 50.0f, 1e-3f);
  const reef::Rgb colour{248, 201, 113};
  EXPECT_EQ(panel->getGoldLabel()->getColor(), colour);
  EXPECT_FLOAT_EQ(panel->getGoldLabel()->getScale(), 0.8f);
}

}  // namespace
