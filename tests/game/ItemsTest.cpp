// The fishing screen's three items in a room of rate 10, pressed and answered through their
// real buttons and dialogs: prices and messages, the shown-balance edge, cancel and the back
// key, what the freeze and the call do to the fish and the spawner.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "app/CommonGlobal.h"
#include "app/HostServices.h"
#include "data/AnimationFrameModel.h"
#include "data/FishListModel.h"
#include "data/FishPathMapModel.h"
#include "data/RoomListModel.h"
#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/platform/Store.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Input.h"
#include "engine/ui/PushButton.h"
#include "fish/FishLogic.h"
#include "fish/FishWidget.h"
#include "game/GameScene.h"
#include "player/Player.h"
#include "screens/LoginScene.h"
#include "screens/StoreLayer.h"
#include "ui/CommonDialog.h"

namespace {

namespace fs = std::filesystem;

// One frame at sixty a second. Time passes in these tests only through frames of this length,
// never by the wall clock.
constexpr float kStep = 1.0f / 60.0f;
// Replaces the rate of the table's first room, so the literal prices in the tests do not depend on
// the room table.
constexpr int kRate = 10;

// Swallows each request to the host, so an ad or a payment asked for by the screen ends here and
// no answer comes back.
class QuietHost : public HostServices {
 public:
  void showAd(int) override {}
  void pay(const std::string&, int, const std::string&, int, const std::string&, int) override {}
  void queryPoint() override {}
  void spendPoint(int) override {}
};

std::string text(const char* key) { return CommonDialog::text(key); }

// The format must take a string, a long long and a string, in that order. It is a parameter
// because the messages differ in spacing: the freeze offer puts the amount straight between its
// texts, the others set it off with spaces.
std::string message(const char* format, const char* before, long long amount, const char* after) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, text(before).c_str(), amount, text(after).c_str());
  return buffer;
}

// Drives a whole GameScene through touches, keys and fixed frames. The tests read the results from
// the scene, the player's balances, the audio record and FishLogic.
class ItemsTest : public ::testing::Test {
 protected:
  // The store, the tables, the sprite sheets and the host are in place before the scene is
  // created, and the room is set before the scene runs. Half a second of frames then passes, so
  // each test starts on a running screen.
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    ASSERT_TRUE(reef::Store::get().open(scratch.str() + "/store.db"));
    reef::Files::get().setAssetRoot(FISH_ASSETS_DIR);
    reef::Files::get().setSearchPaths(
        {"images", "images/lobby", "images/common", "images/icon", "images/cannon", "configs"});
    FishListModel::reloadForTest();
    FishPathMapModel::reloadForTest();
    RoomListModel::reloadForTest();
    AnimationFrameModel::reloadForTest();
    LoginScene::loadSpriteSheets();  // real fish pictures, so they have real bodies and sizes
    HostServices::install(&host);
    reef::Audio::install(nullptr);
    // A fixed seed makes the random draws the same on each run of a test.
    reef::Random::seed(5);
    reef::Engine::get().reset();
    scene = GameScene::create();
    ASSERT_NE(scene, nullptr);
    ASSERT_FALSE(RoomListModel::getInstance()->room_model_list().empty());
    // A copy, so the changed rate does not reach the shared room table.
    RoomModel room = RoomListModel::getInstance()->room_model_list().front();
    room.rate = kRate;
    scene->setRoomModel(room);
    reef::Engine::get().runWithScene(scene);
    run(0.5f);
  }
  // The engine is reset first, while the host and the store are still there for whatever the scene
  // does as it goes. The host must be uninstalled here because it is a member of the fixture and
  // dies with it.
  void TearDown() override {
    reef::Engine::get().reset();
    reef::FramePool::drain();
    HostServices::install(nullptr);
    reef::Audio::install(nullptr);
    reef::Files::get().setSearchPaths({});
    reef::Files::get().setAssetRoot("");
    reef::Store::get().close();
  }

  static Player* player() { return CommonGlobal::getInstance()->getPlayer(); }
  // The player holds each balance with kBalanceBias added. Tests speak in shown amounts, so the
  // bias is added here and taken off again in shownGold and shownDiamonds; a shown 0 is stored as
  // the bias itself.
  static void setShown(int64_t gold, int64_t diamonds) {
    player()->setGold(gold + Player::kBalanceBias);
    player()->setDiamond(diamonds + Player::kBalanceBias);
  }
  static int64_t shownGold() { return player()->getGold() - Player::kBalanceBias; }
  static int64_t shownDiamonds() { return player()->getDiamond() - Player::kBalanceBias; }

  void run(float seconds) {
    // Adding a half rounds to the nearest frame: 0.5 s is 30 frames and 7.8 s is 468. Plain
    // truncation could lose a frame when the float quotient falls just under a whole number.
    const int frames = static_cast<int>(seconds / kStep + 0.5f);
    for (int i = 0; i < frames; ++i) reef::Engine::get().frame(kStep);
  }
  static reef::Vec2 centreOf(const reef::Node* node) {
    const reef::Rect box = node->worldBoundingBox();
    return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
  }
  // Goes through the input system at the node's centre on the screen, so a disabled button or a
  // layer on top has its say, as with a real finger. No frame is run here.
  static void tap(const reef::Node* node) {
    const reef::Vec2 at = centreOf(node);
    reef::Input::get().touchBegan(1, at);
    reef::Input::get().touchEnded(1, at);
  }
  // A failed ASSERT leaves only this helper, and the calling test goes on with its next line.
  void press(const char* item) {
    reef::Node* const button = scene->getChildByName(item);
    ASSERT_NE(button, nullptr) << item;
    tap(button);
  }
  std::vector<CommonDialog*> dialogs() const {
    std::vector<CommonDialog*> found;
    // Looks at the scene's direct children only, in their order there.
    for (reef::Node* child : scene->getChildren()) {
      if (auto* const dialog = dynamic_cast<CommonDialog*>(child)) found.push_back(dialog);
    }
    return found;
  }
  // Answers the only open dialog through its button: 0 cancel, 1 confirm.
  void answer(int index) {
    const std::vector<CommonDialog*> open = dialogs();
    ASSERT_EQ(open.size(), 1u);
    std::vector<reef::Node*> buttons;
    for (reef::Node* child : open.front()->getChildByName("dialogPanel")->getChildren()) {
      if (child->getName() == "dialogButton") buttons.push_back(child);
    }
    // Needs a dialog with both buttons. The busy dialog has just the confirm button, so tests
    // close that one with the back key.
    ASSERT_EQ(buttons.size(), 2u);
    tap(buttons.at(static_cast<std::size_t>(index)));
    // Callers see the screen one frame after the tap, which is why they can check at once that the
    // dialog is gone.
    reef::Engine::get().frame(kStep);
  }
  // Runs no frame, unlike answer. A caller that expects the dialog to be gone steps one frame
  // first.
  static void backKey() {
    reef::Input::get().keyPressed(reef::Key::Escape);
    reef::Input::get().keyReleased(reef::Key::Escape);
  }
  // Effects asked for so far whose file name contains `part`.
  static int effectsNamed(const char* part) {
    int count = 0;
    for (const std::string& call : reef::Audio::get().record().calls) {
      // The call must begin with playEffect, so music or other audio calls that mention the same
      // file are not counted.
      if (call.rfind("playEffect", 0) == 0 && call.find(part) != std::string::npos) ++count;
    }
    return count;
  }
  bool storeOpen() const {
    for (reef::Node* child : scene->getChildren()) {
      if (dynamic_cast<StoreLayer*>(child)) return true;
    }
    return false;
  }
  // Adds a fish of the first kind in the table, so a test need not wait for the spawner to have
  // one to watch.
  FishWidget* addFish() {
    FishWidget* const fish = FishWidget::create(FishListModel::getInstance()->fish_model_list().front());
    scene->addFishWidget(fish);
    return fish;
  }
  // Seconds until the spawner starts a wave, or -1 if none starts within `limit`.
  float secondsToWave(float limit) {
    // The flag is read before each step, so a wave already under way gives 0. The check after the
    // loop catches one that starts in the very last frame.
    for (float t = 0.0f; t < limit; t += kStep) {
      if (FishLogic::waveActive) return t;
      reef::Engine::get().frame(kStep);
    }
    return FishLogic::waveActive ? limit : -1.0f;
  }

  gametest::ScratchDir scratch{"items_test"};
  QuietHost host;
  // Set anew by SetUp and not released by the fixture. Use it only until the engine is reset.
  GameScene* scene = nullptr;
};

TEST_F(ItemsTest, EachButtonOffersItsItemAtTheRoomPriceOrSaysWhatIsShort) {
  // Prices at rate 10: bomb 50 diamonds, freeze 500 gold, call 10 diamonds; a shown balance
  // equal to the price is enough.
  struct Case {
    const char* item;
    int64_t gold;
    int64_t diamonds;
    int tag;
    std::string text;
  };
  // Each item is tried at its exact price and at one less. The short cases hold plenty of the
  // other currency, for example 49 diamonds with 100000 gold, to show that it cannot stand in. A
  // short call has a tag of its own, while bomb and freeze share one.
  const Case cases[] = {
      {"bomb", 0, 50, GameScene::kDialogBombOffer, message("%s %lld %s", "bomb_tip_1", 50, "bomb_tip_2")},
      {"bomb", 100000, 49, GameScene::kDialogShortage, message("%s %lld %s", "bomb_tip_1", 50, "bomb_tip_3")},
      {"freeze", 500, 0, GameScene::kDialogFreezeOffer, message("%s%lld%s", "freeze_tip_1", 500, "freeze_tip_2")},
      {"freeze", 499, 1000, GameScene::kDialogShortage, message("%s %lld %s", "bomb_tip_1", 500, "room_tip3")},
      {"call", 0, 10, GameScene::kDialogCallOffer, message("%s %lld %s", "call_tip_1", 10, "call_tip_2")},
      {"call", 100000, 9, GameScene::kDialogCallShortage, message("%s %lld %s", "call_tip_1", 10, "call_tip_3")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " with " + std::to_string(c.gold) + " gold, " + std::to_string(c.diamonds) +
                 " diamonds");
    setShown(c.gold, c.diamonds);
    press(c.item);
    const std::vector<CommonDialog*> open = dialogs();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open.front()->getTag(), c.tag);
    EXPECT_EQ(open.front()->getMessage(), c.text);
    EXPECT_EQ(open.front()->getTitle(), text("dialog_title_tip"));
    EXPECT_EQ(open.front()->getButtonTitles(),
              (std::vector<std::string>{text("btn_cancel_title"), text("btn_confirm_title")}));
    ASSERT_EQ(scene->getLayerStack().size(), 1u) << "pushed, so the back key can close it";
    EXPECT_EQ(scene->getLayerStack().front().node, open.front());
    // Payment belongs to the confirm button, so both balances must still be what setShown put
    // there.
    EXPECT_EQ(shownGold(), c.gold) << "pressing never pays";
    EXPECT_EQ(shownDiamonds(), c.diamonds);
    // Closes the dialog for the next case, which expects to find exactly one. All six cases share
    // one scene.
    backKey();
    reef::Engine::get().frame(kStep);
    ASSERT_TRUE(dialogs().empty());
  }
}

TEST_F(ItemsTest, ABombBoughtWithExactlyItsPriceLeavesZeroShown) {
  setShown(3000, 50);
  press("bomb");
  answer(1);
  EXPECT_EQ(effectsNamed("bomb.mp3"), 1);
  // 50 minus 50 leaves only the bias in the stored value, so the text must be made from the shown
  // amount, not the stored one.
  EXPECT_EQ(player()->getDiamondString(), "0");
  EXPECT_EQ(shownDiamonds(), 0);
  EXPECT_TRUE(dialogs().empty());
}

TEST_F(ItemsTest, CancelChangesNothingButTheIdleTimerAndTheBackKeyNotEvenThat) {
  struct Case {
    const char* item;
    int64_t gold;
    int64_t diamonds;
  };
  const Case cases[] = {
      {"bomb", 10000, 1000}, {"freeze", 10000, 1000}, {"call", 10000, 1000},  // offers
      {"bomb", 0, 0},        {"call", 0, 0},                                  // shortages
  };
  // Ten runs on one scene, five cases for each way of closing, so whatever one leaves behind would
  // show up in the next.
  for (const bool byBackKey : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.item) + (c.gold ? " offer" : " shortage") + (byBackKey ? ", back key" : ", cancel"));
      setShown(c.gold, c.diamonds);
      // A touch on the water restarts the idle clock, so no case runs into the idle ad.
      reef::Input::get().touchBegan(2, reef::Vec2(300, 300));
      reef::Input::get().touchEnded(2, reef::Vec2(300, 300));
      // The audio record keeps growing, so the count is compared with its value before the press.
      const int bombs = effectsNamed("bomb.mp3");
      const double waveClock = scene->getFishLogic().getGroupTimer();
      press(c.item);
      run(5.0f);  // idle with the dialog up
      // Five seconds are 300 frames; the slack of 0.1 s leaves room for rounding in the sum.
      ASSERT_GT(scene->getIdleTimer(), 4.9f);
      const float idle = scene->getIdleTimer();

      if (byBackKey) {
        backKey();
        // No frame has run since idle was read, so the value must be unchanged. A restart would
        // show as a drop from about 5 to 0.
        EXPECT_FLOAT_EQ(scene->getIdleTimer(), idle) << "no answer, so the screen was not touched";
      } else {
        answer(0);
        // The tap restarts the timer and answer then runs one frame, so about 0.017 s is expected
        // and two frames are allowed.
        EXPECT_LT(scene->getIdleTimer(), 2 * kStep);
      }
      reef::Engine::get().frame(kStep);
      EXPECT_TRUE(dialogs().empty());
      EXPECT_TRUE(scene->getLayerStack().empty());
      EXPECT_EQ(shownGold(), c.gold);
      EXPECT_EQ(shownDiamonds(), c.diamonds);
      EXPECT_EQ(effectsNamed("bomb.mp3"), bombs) << "no bomb";
      EXPECT_TRUE(scene->getFreezeButton()->isEnabled()) << "no freeze";
      EXPECT_FALSE(scene->getFishLogic().isFrozen());
      EXPECT_GT(scene->getFishLogic().getGroupTimer(), waveClock) << "no call: the wave clock runs on as before";
      // Together with the check above this pins the clock: it was not set back, and it was not
      // moved on to the point where a wave is due.
      EXPECT_LT(scene->getFishLogic().getGroupTimer(), FishLogic::kWaveInterval);
      EXPECT_FALSE(storeOpen());
    }
  }
}

TEST_F(ItemsTest, AConfirmedFreezeStopsEveryFishForEightSecondsWithTheButtonOff) {
  setShown(1000, 0);
  FishWidget* const swimming = addFish();
  // Lets the fish get under way, so that standing still later is the work of the freeze.
  run(2.0f);
  press("freeze");
  answer(1);
  EXPECT_EQ(shownGold(), 500);
  EXPECT_FALSE(scene->getFreezeButton()->isEnabled());
  // Drawn over the fish, and the sign over the nets and the cannon too.
  for (const char* part : {"frozenOverlay", "frozenSign"}) {
    const reef::Node* const shown = scene->getChildByName(part);
    ASSERT_NE(shown, nullptr) << part;
    EXPECT_GT(shown->getZOrder(), swimming->getZOrder()) << part;
  }
  EXPECT_GE(scene->getChildByName("frozenSign")->getZOrder(), GameScene::kZPanel);
  const reef::Vec2 stopped = swimming->getPosition();
  const std::size_t fish = scene->getFishRegistry().size();

  // A press on the disabled button offers nothing.
  press("freeze");
  EXPECT_TRUE(dialogs().empty());

  // With the frame run by answer this is about 7.82 s into the freeze, just before its end. The
  // next 0.3 s carry it past eight.
  run(7.8f);
  EXPECT_EQ(swimming->getPosition(), stopped);
  // An equal count also means that no fish left the registry during the freeze.
  EXPECT_EQ(scene->getFishRegistry().size(), fish) << "the spawner adds nothing while frozen";
  EXPECT_FALSE(scene->getFreezeButton()->isEnabled());
  run(0.3f);
  EXPECT_TRUE(scene->getFreezeButton()->isEnabled());
  EXPECT_EQ(scene->getChildByName("frozenSign"), nullptr);
  // Time for the fish to move on from where it stopped, since the end of the freeze alone does not
  // change its position.
  run(0.5f);
  EXPECT_NE(swimming->getPosition(), stopped);
}

TEST_F(ItemsTest, ACalledWaveStartsAtTheSpawnersNextRun) {
  setShown(1000, 100);
  ASSERT_FALSE(FishLogic::waveActive);
  press("call");
  answer(1);
  EXPECT_EQ(shownDiamonds(), 90);
  // The diamonds are already paid at this point, but the flag changes only when the spawner next
  // runs.
  EXPECT_FALSE(FishLogic::waveActive) << "the spawner starts it, not the answer";
  const float wait = secondsToWave(3.0f);
  EXPECT_GE(wait, 0.0f) << "no wave";
  // The call can fall anywhere between two runs of the spawner, so the wait is at most a full
  // second and one frame of counting.
  EXPECT_LE(wait, 1.0f + kStep) << "the spawner runs once a second";
  EXPECT_NE(scene->getChildByName("waveBanner"), nullptr);
}

TEST_F(ItemsTest, ACallDuringAFreezeWaitsForItsEnd) {
  setShown(1000, 100);
  press("freeze");
  answer(1);
  run(1.0f);
  press("call");
  answer(1);
  EXPECT_EQ(shownDiamonds(), 90);
  // The sum is 1.0 s, 6.9 s and the frames run by the two answers, so the freeze is nearly over
  // but still holds the wave back.
  run(6.9f);  // 7.9 s into the freeze
  EXPECT_FALSE(FishLogic::waveActive);
  const float wait = secondsToWave(3.0f);
  ASSERT_GE(wait, 0.0f) << "no wave after the freeze";
  EXPECT_TRUE(scene->getFreezeButton()->isEnabled()) << "the wave came before the freeze ended";
  // At most 0.1 s of freeze is left, then up to one second until the spawner runs, plus a frame:
  // about 1.12 s in all.
  EXPECT_LE(wait, 0.1f + 1.0f + kStep) << "the first run after the freeze starts it";
}

TEST_F(ItemsTest, ACallThatCouldStartNoWaveTakesNothingAndSaysWhy) {
  // Charging for a call that starts nothing is a failure reported as success.
  struct Case {
    const char* when;
    std::function<void()> setUp;
  };
  const Case cases[] = {
      {"a wave already called", [this]() { scene->getFishLogic().callFishGroup(); }},
      {"a wave under way",
       [this]() {
         scene->getFishLogic().callFishGroup();
         // Longer than the spawner's one second, so it has run at least once since the call and
         // the wave has begun.
         run(1.1f);
         ASSERT_TRUE(FishLogic::waveActive);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    SetUp();
    setShown(1000, 100);
    c.setUp();
    press("call");
    std::vector<CommonDialog*> open = dialogs();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open.front()->getTag(), GameScene::kDialogCallBusy);
    EXPECT_EQ(open.front()->getMessage(), text("call_tip_busy"));
    // The check above compares two lookups of one key, and would hold as well if a missing text
    // came back as the key itself.
    EXPECT_NE(text("call_tip_busy"), "call_tip_busy") << "the text table has it";
    ASSERT_EQ(open.front()->getButtonTitles(), (std::vector<std::string>{text("btn_confirm_title")}));
    backKey();
    reef::Engine::get().frame(kStep);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(shownDiamonds(), 100);
    TearDown();
  }
}

// The offer was valid when it opened, so the check made on the press is not enough: confirming has
// to look at the wave again before it takes the 10 diamonds.
TEST_F(ItemsTest, ACallOfferConfirmedAfterAWaveBeganTakesNothing) {
  setShown(1000, 100);
  press("call");
  ASSERT_EQ(dialogs().size(), 1u);
  scene->getFishLogic().callFishGroup();  // the clock's own wave, due while the offer is up
  run(1.1f);
  ASSERT_TRUE(FishLogic::waveActive);
  answer(1);
  EXPECT_EQ(shownDiamonds(), 100);
  const std::vector<CommonDialog*> open = dialogs();
  // The offer is gone and the busy notice stands in its place, so there is still just one dialog.
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open.front()->getTag(), GameScene::kDialogCallBusy);
}

TEST_F(ItemsTest, DiamondsBeyondThirtyTwoBitsStillBuyTheBomb) {
  // Above 2147483647, the largest signed 32-bit value. An amount narrowed to that on the way would
  // turn negative and bring up the shortage dialog instead of the offer.
  setShown(3000000000LL, 3000000000LL);
  press("bomb");
  const std::vector<CommonDialog*> open = dialogs();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open.front()->getTag(), GameScene::kDialogBombOffer);
  answer(1);
  EXPECT_EQ(shownDiamonds(), 3000000000LL - 50);
  EXPECT_EQ(player()->getDiamondString(), "2999999950");
}

}  // namespace
