// The online-rewards window follows the rewards logic: marks, claim buttons, countdown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "app/CommonGlobal.h"
#include "data/OnlineModel.h"
#include "engine/core/Object.h"
#include "engine/platform/Files.h"
#include "engine/platform/Store.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Label.h"
#include "engine/ui/PushButton.h"
#include "player/OnlineRewardsLogic.h"
#include "player/Player.h"
#include "screens/OnlineRewardsLayer.h"
#include "services/NumberText.h"
#include "ui/CommonDialog.h"
#include "ui/CommonScene.h"

namespace {

namespace fs = std::filesystem;

// The smallest concrete CommonScene: it ignores the back button and counts how often the window
// asks for the player's figures to be redrawn.
class CountingScene : public CommonScene {
 public:
  static CountingScene* create() { return reef::make<CountingScene>(); }
  void backBottonClick() override {}
  void updatePlayerInfoView() override { ++redraws; }
  int redraws = 0;
};

// Puts the window on a running scene with the real reward table and the shared rewards logic.
// Tests move time by ticking the logic and then the window, press claim directly, and read the
// cells back through their tags.
class OnlineRewardsLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    ASSERT_TRUE(reef::Store::get().open(scratch.str() + "/store.db"));
    reef::Files::get().setAssetRoot(FISH_ASSETS_DIR);
    reef::Files::get().setSearchPaths({"images", "images/lobby", "images/common", "images/icon", "configs"});
    // The table is read again after the asset root is set, since another test may have left
    // different rows or none in the shared table.
    OnlineModel::reloadForTest();
    OnlineModel::getInstance()->getAllModels(steps);
    ASSERT_EQ(steps.size(), 5u);
    // A fresh launch: nothing stored, the seconds at 0.
    ASSERT_TRUE(OnlineRewardsLogic::getInstance()->init());
    // The logic is initialised before the window is created, so the window's first drawing already
    // shows the fresh state.
    reef::Engine::get().reset();
    scene = CountingScene::create();
    reef::Engine::get().runWithScene(scene);
    layer = OnlineRewardsLayer::create();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
  }
  // Dialogs, scene and pooled objects are released in that order while the assets and the store
  // are still available. The pool is drained again after the reset to catch what the reset let go.
  void TearDown() override {
    // A shown notice keeps the screen as its delegate; close it while the screen lives.
    for (CommonDialog* const dialog : dialogs()) dialog->close();
    reef::FramePool::drain();
    reef::Engine::get().reset();
    reef::FramePool::drain();
    reef::Files::get().setSearchPaths({});
    reef::Files::get().setAssetRoot("");
    reef::Store::get().close();
  }
  // Within cell i the claim button carries tag i. The result is null if that child is missing or
  // is no button; an index outside the cells throws from at().
  reef::PushButton* claimButton(int i) const {
    return dynamic_cast<reef::PushButton*>(layer->getStepCells().at(i)->getChildByTag(i));
  }
  bool marked(int i) const {
    return layer->getStepCells().at(i)->getChildByTag(OnlineRewardsLayer::kClaimedMarkTag)->isVisible();
  }
  // An absent label reads as an empty string, so a comparison fails instead of crashing.
  std::string status(int i) const {
    const auto* const label = dynamic_cast<const reef::Label*>(
        layer->getStepCells().at(i)->getChildByTag(OnlineRewardsLayer::kStatusLabelTag));
    return label ? label->getString() : "";
  }
  // Cells show minutes and seconds without padding, so 65 gives 1:5 and 60 gives 1:0. The caption
  // pads both parts instead.
  static std::string clock(int seconds) { return std::to_string(seconds / 60) + ":" + std::to_string(seconds % 60); }
  // Ticks the logic to `seconds` online and lets the window's timer catch up.
  void serve(int seconds) {
    // The whole span goes to the logic as one tick, then the window gets a single tick to redraw
    // from the new state. Calls add up until a claim restarts the seconds.
    OnlineRewardsLogic::getInstance()->updateLogic(static_cast<float>(seconds));
    layer->countDown(1.0f);
  }
  // Collected afresh on each call, in child order; the pointers are borrowed from the scene.
  std::vector<CommonDialog*> dialogs() const {
    std::vector<CommonDialog*> found;
    for (reef::Node* child : scene->getChildren()) {
      if (auto* const dialog = dynamic_cast<CommonDialog*>(child)) found.push_back(dialog);
    }
    return found;
  }

  gametest::ScratchDir scratch{"online_layer"};
  std::vector<OnlineModel> steps;
  // Neither pointer owns anything: the engine holds the scene, and the scene holds the layer.
  CountingScene* scene = nullptr;
  OnlineRewardsLayer* layer = nullptr;
};

TEST_F(OnlineRewardsLayerTest, AFreshLaunchShowsTheCountdownOnCellZeroAndAmountsAfter) {
  ASSERT_EQ(layer->getStepCells().size(), 5u);
  EXPECT_EQ(layer->getDisplayCountDown(), steps[0].getMin());
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(marked(i)) << i;
    ASSERT_NE(claimButton(i), nullptr) << i;
    EXPECT_FALSE(claimButton(i)->isVisible()) << i;
    // Only the step in turn shows a clock; the later cells show their gold, grouped for the
    // current language.
    EXPECT_EQ(status(i), i == 0 ? clock(steps[0].getMin()) : NumberText::grouped(steps[i].getGold())) << i;
  }
  const int min = steps[0].getMin();
  EXPECT_EQ(layer->getRemainLabel()->getString(),
            OnlineRewardsLayer::remainText(CommonDialog::text("online_time_remain"), min));
}

TEST_F(OnlineRewardsLayerTest, TheClaimButtonAppearsWhenTheLogicReachesTheStepsTime) {
  // One second short and then one more: the button has to appear exactly at the step's time.
  serve(steps[0].getMin() - 1);
  EXPECT_FALSE(claimButton(0)->isVisible());
  serve(1);
  EXPECT_TRUE(claimButton(0)->isVisible());
  EXPECT_TRUE(claimButton(0)->isEnabled());
  EXPECT_EQ(claimButton(0)->getTitleText(), CommonDialog::text("get_title"));
  EXPECT_FALSE(claimButton(1)->isVisible()) << "one step at a time";
  EXPECT_EQ(status(1), clock(layer->getDisplayCountDown())) << "the first waiting cell carries the countdown";
}

TEST_F(OnlineRewardsLayerTest, ClaimingStepZeroPaysShowsTheMessageAndRestartsTheCountdown) {
  Player* const player = CommonGlobal::getInstance()->getPlayer();
  // The player is shared between tests, so the gain is measured from its present gold rather than
  // from a fixed amount.
  const int64_t before = player->getGold();
  serve(steps[0].getMin());
  layer->claim(claimButton(0));

  EXPECT_EQ(player->getGold(), before + steps[0].getGold());
  const std::vector<CommonDialog*> shown = dialogs();
  ASSERT_EQ(shown.size(), 1u);
  // The message carries the plain number, while the cells use the grouped form.
  EXPECT_EQ(shown[0]->getMessage(), CommonDialog::text("online_get_gold_tip") + " " +
                                        std::to_string(steps[0].getGold()) + " " + CommonDialog::text("gold"));
  EXPECT_EQ(scene->redraws, 1);
  EXPECT_TRUE(marked(0));
  EXPECT_FALSE(claimButton(0)->isVisible());
  EXPECT_EQ(status(0), CommonDialog::text("did_get_title"));
  // The wait for step 1 starts in full at the moment of the claim, and its cell takes over the
  // clock from cell 0.
  EXPECT_EQ(layer->getDisplayCountDown(), steps[1].getMin());
  EXPECT_EQ(status(1), clock(steps[1].getMin()));

  // Claimed already, and step 2 is not in turn: both refused, nothing changes.
  layer->claim(claimButton(0));
  layer->claim(claimButton(2));
  // Gold, dialog count and redraw count all stay put, so a refused claim neither pays nor shows
  // anything.
  EXPECT_EQ(player->getGold(), before + steps[0].getGold());
  EXPECT_EQ(dialogs().size(), 1u);
  EXPECT_EQ(scene->redraws, 1);
}

TEST_F(OnlineRewardsLayerTest, AllClaimedMarksEveryCellAndTheCaptionRunsDownToZero) {
  for (int i = 0; i < 5; ++i) {
    // Every claim sets the seconds back to 0, so each step has to be served for its own full time
    // before it can be claimed.
    serve(steps[i].getMin());
    layer->claim(claimButton(i));
  }
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(marked(i)) << i;
  const int left = layer->getDisplayCountDown();
  // Runs left + 3 ticks, three more than needed, to show that the display stops at 0 and does not
  // go negative.
  for (int tick = 0; tick <= left + 2; ++tick) layer->countDown(1.0f);
  EXPECT_EQ(layer->getDisplayCountDown(), 0);
  EXPECT_EQ(layer->getRemainLabel()->getString(), CommonDialog::text("online_time_remain") + ":00:00");
}

TEST(OnlineRewardsCaption, MinutesDoNotFoldIntoHours) {
  struct Case {
    int seconds;
    const char* shown;
  };
  // Minutes and seconds are padded to two digits, and minutes may grow to three: 4505 s is 75:05
  // and 6000 s is 100:00.
  const Case cases[] = {{0, "t:00:00"}, {59, "t:00:59"}, {61, "t:01:01"}, {75 * 60 + 5, "t:75:05"}, {6000, "t:100:00"}};
  for (const Case& c : cases) EXPECT_EQ(OnlineRewardsLayer::remainText("t", c.seconds), c.shown) << c.seconds;
}

TEST_F(OnlineRewardsLayerTest, TheWindowsTimerCountsTheDisplayDown) {
  const int start = layer->getDisplayCountDown();
  // 180 frames make three seconds; the extra one makes sure that rounding in the summed steps
  // cannot leave the third second just short.
  for (int i = 0; i < 181; ++i) reef::Engine::get().frame(1.0f / 60.0f);  // a little over three seconds
  EXPECT_EQ(layer->getDisplayCountDown(), start - 3);
}

}  // namespace
