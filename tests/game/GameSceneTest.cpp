/*
 * Plays the fishing screen in simulated time, with real assets and the engine's own frame loop.
 * The fixture points the process-wide services at the assets, reloads the data models, fixes the
 * random seed and starts a scene in the first room. Tests then act through touches, keys or direct
 * scene calls, let time pass with run(), and read the result from the scene's nodes, its fish
 * registry, its window stack or the player's gold. Timed rules are mostly checked just before and
 * just after the moment they are due.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/CommonGlobal.h"
#include "app/HostServices.h"
#include "combat/CannonWidget.h"
#include "data/AnimationFrameModel.h"
#include "data/FishListModel.h"
#include "data/FishPathMapModel.h"
#include "data/RoomListModel.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/render/FrameCache.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Input.h"
#include "fish/FishLogic.h"
#include "fish/FishWidget.h"
#include "game/GameScene.h"
#include "game/PlayerInfoWidget.h"
#include "player/Player.h"
#include "ui/CommonLayer.h"

namespace {

// Time moves in whole frames of this length, so an event can show up to a frame later than its
// nominal moment. The margins around timed checks must stay wider than that.
constexpr float kStep = 1.0f / 60.0f;

// Stands in for the platform services: it notes the type of each requested advertisement in call
// order and ignores payments and points.
class RecordingHost : public HostServices {
 public:
  void showAd(int type) override { ads.push_back(type); }
  void pay(const std::string&, int, const std::string&, int, const std::string&, int) override {}
  void queryPoint() override {}
  void spendPoint(int) override {}
  std::vector<int> ads;
};

// The real fishing screen over the generated assets, run by the engine loop.
class GameSceneTest : public ::testing::Test {
 protected:
  // The order matters. Asset root and search paths come before the model reloads, which read their
  // files through them, and the seed is set before the scene is created, so that draws made while
  // building it repeat from run to run too.
  void SetUp() override {
    reef::setLogSink([this](reef::LogLevel, const std::string&, const std::string& line) { logged.push_back(line); });
    reef::Files::get().setAssetRoot(FISH_ASSETS_DIR);
    reef::Files::get().setSearchPaths(
        {"images", "images/lobby", "images/common", "images/icon", "images/cannon", "configs"});
    FishListModel::reloadForTest();
    FishPathMapModel::reloadForTest();
    RoomListModel::reloadForTest();
    AnimationFrameModel::reloadForTest();
    HostServices::install(&host);
    reef::Random::seed(11);
    reef::Engine::get().reset();
    scene = GameScene::create();
    ASSERT_NE(scene, nullptr);
    ASSERT_FALSE(RoomListModel::getInstance()->room_model_list().empty());
    scene->setRoomModel(RoomListModel::getInstance()->room_model_list().front());
    reef::Engine::get().runWithScene(scene);
  }
  // The log sink and the installed host both refer to members of this fixture, so they must be
  // withdrawn before it is destroyed. The engine is reset first, while the host is still in place
  // for the scene being taken down.
  void TearDown() override {
    reef::Engine::get().reset();
    HostServices::install(nullptr);
    reef::Files::get().setAssetRoot("");
    reef::setLogSink({});
  }
  void run(float seconds) {
    // Adding a half rounds to the nearest frame; a plain cast could lose one when the division
    // lands just under a whole number. For example, 0.39 s is 23.4 frames and runs 23, while 0.03
    // s is 1.8 frames and runs 2.
    const int frames = static_cast<int>(seconds / kStep + 0.5f);
    for (int i = 0; i < frames; ++i) reef::Engine::get().frame(kStep);
  }
  // A missing name is reported but null is still returned, so a caller that goes on to use the
  // node has to check it.
  reef::Node* child(const char* name) const {
    reef::Node* const node = scene->getChildByName(name);
    EXPECT_NE(node, nullptr) << name;
    return node;
  }
  // A fish of the first kind in the registry, as the spawner would add it.
  FishWidget* addFish() {
    // The raw pointer is good only while something holds the fish. Tests that look at one after it
    // has left the scene wrap it in a Handle.
    FishWidget* const fish = FishWidget::create(FishListModel::getInstance()->fish_model_list().front());
    scene->addFishWidget(fish);
    return fish;
  }

  RecordingHost host;
  GameScene* scene = nullptr;
  std::vector<std::string> logged;
};

TEST_F(GameSceneTest, ControlsStandAtTheirPlaces) {
  const reef::Size win = reef::Engine::get().getWinSize();
  const float W = win.width;
  const float H = win.height;
  // The top row is anchored at its right edge, and each button stands one width plus 40 further
  // left. At a width of 60 the right edges fall at W - 40, W - 140, W - 240 and W - 340.
  const auto width = [this](const char* name) { return child(name)->getContentSize().width; };
  struct Row {
    const char* name;
    reef::Vec2 position;
    reef::Vec2 anchor;
    int z;
  } const rows[] = {
      {"bomb", {W - 150, 230}, {0, 0}, 4},
      {"freeze", {W - 150, 10}, {0, 0}, 4},
      {"call", {W - 150, 120}, {0, 0}, 4},
      {"lobby", {W - 40, H - 10}, {1, 1}, 0},
      {"sound", {W - width("sound") - 80, H - 10}, {1, 1}, 0},
      {"help", {W - 2 * width("help") - 120, H - 10}, {1, 1}, 0},
      {"ad", {W - 3 * width("ad") - 160, H - 10}, {1, 1}, 0},
      {"store", {20, H - 80}, {0, 0.5f}, 4},
      {"onlineRewards", {20, H - 160}, {0, 0.5f}, 4},
      {"achievements", {20, H - 240}, {0, 0.5f}, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    reef::Node* const node = child(row.name);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getPosition(), row.position);
    EXPECT_EQ(node->getAnchorPoint(), row.anchor);
    EXPECT_EQ(node->getZOrder(), row.z);
    // Position, anchor and layer could all match on a node with nothing in it, so some width is
    // required as well.
    EXPECT_GT(node->getContentSize().width, 0.0f);
  }
  // The cannon's plate and price and the player's panel stay readable over nets and bullets.
  for (const reef::Node* panel :
       {static_cast<const reef::Node*>(scene->getCannon()), static_cast<const reef::Node*>(scene->getPlayerInfo())}) {
    ASSERT_NE(panel, nullptr);
    EXPECT_GT(panel->getZOrder(), GameScene::kZNet);
    EXPECT_GT(panel->getZOrder(), CannonWidget::kBulletZ);
  }
  ASSERT_NE(scene->getBackground(), nullptr);
  EXPECT_EQ(scene->getBackground()->getPictureName(), "ditu002.jpg");
  EXPECT_EQ(scene->getBackground()->getPosition(), reef::Vec2(W / 2, H / 2));
  EXPECT_EQ(scene->getFreezeButton(), child("freeze"));
  EXPECT_EQ(GameScene::getInstance(), scene);
}

TEST_F(GameSceneTest, RegistryAddsRemovesAndDropsFish) {
  // The handles keep both fish alive after the scene lets go of them, so their ids and parents can
  // still be read.
  reef::Handle<FishWidget> caught(addFish());
  reef::Handle<FishWidget> away(addFish());
  ASSERT_EQ(scene->getFishRegistry().size(), 2u);
  EXPECT_EQ(scene->getFishRegistry().find(static_cast<int>(caught->fishIdValue())), caught.get());
  EXPECT_EQ(caught->getParent(), scene);
  EXPECT_EQ(caught->getZOrder(), 1);

  // A caught fish leaves the registry at once but stays in the scene as a node until its death
  // animation ends. Dropping a fish, further down, takes it out of both immediately.
  scene->removeFishWidget(caught.get());
  EXPECT_EQ(scene->getFishRegistry().count(static_cast<int>(caught->fishIdValue())), 0u);
  run(3.0f);  // its death animation, then gone
  EXPECT_EQ(caught->getParent(), nullptr);

  scene->dropFishWidget(away.get());
  EXPECT_EQ(scene->getFishRegistry().count(static_cast<int>(away->fishIdValue())), 0u);
  EXPECT_EQ(away->getParent(), nullptr);
}

TEST_F(GameSceneTest, SpeedUpSendsEveryFishAwayForGoodWithNewWaterAndBanner) {
  std::vector<reef::Handle<FishWidget>> fish;
  for (int i = 0; i < 3; ++i) fish.emplace_back(addFish());
  run(3.0f);
  // Taken before the tide, so this count includes the three fish that are about to leave.
  const std::size_t before = scene->getChildren().size();
  scene->speedUp();
  // The new picture is drawn at random and may be the one already showing, so the test accepts
  // each of the three names and does not ask for a change.
  const std::string water = scene->getBackground()->getPictureName();
  EXPECT_TRUE(water == "ditu001.jpg" || water == "ditu002.jpg" || water == "ditu003.jpg") << water;
  reef::Node* const banner = scene->getChildByName("waveBanner");
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->getZOrder(), 4);
  EXPECT_FLOAT_EQ(banner->getScale(), 2.5f);
  // The banner starts at 2.5 times its size and must have settled at normal size after 1.1 s.
  run(1.1f);
  EXPECT_NEAR(banner->getScale(), 1.0f, 1e-3f);

  for (const auto& one : fish) EXPECT_TRUE(one->isSpedAway());
  run(4.0f);  // 5.1 s: every fish ran its 1500 units and left without paying anything
  for (const auto& one : fish) {
    EXPECT_EQ(scene->getFishRegistry().count(static_cast<int>(one->fishIdValue())), 0u);
    EXPECT_EQ(one->getParent(), nullptr);
  }
  EXPECT_NE(scene->getChildByName("waveBanner"), nullptr);
  // The banner outlasts the fish: it is still there at 5.1 s and must be gone by 6.3 s.
  run(1.2f);
  EXPECT_EQ(scene->getChildByName("waveBanner"), nullptr);
  EXPECT_LE(scene->getChildren().size(), before + 3);  // the spawner's new fish only
}

TEST_F(GameSceneTest, FreezeStopsFishAndSpawnerForEightSeconds) {
  FishWidget* const fish = addFish();
  // A fish that has not set off yet stands still whether frozen or not, so it gets 3 s to be under
  // way before the freeze.
  run(3.0f);
  const double clock = scene->getFishLogic().getGroupTimer();
  scene->freeze(true);
  EXPECT_FALSE(scene->getFreezeButton()->isEnabled());
  const reef::Vec2 stopped = fish->getPosition();
  run(7.9f);
  EXPECT_EQ(fish->getPosition(), stopped);
  // The spawner's clock must not advance at all during the freeze, hence a comparison with the
  // exact value read before it.
  EXPECT_DOUBLE_EQ(scene->getFishLogic().getGroupTimer(), clock);
  // This brings the total to 8.1 s. The freeze ends by itself, with no call to freeze(false), and
  // gives the button back.
  run(0.2f);
  EXPECT_TRUE(scene->getFreezeButton()->isEnabled());
  EXPECT_FALSE(scene->getFishLogic().isFrozen());
  run(0.5f);
  EXPECT_NE(fish->getPosition(), stopped);
}

TEST_F(GameSceneTest, TouchAimsAndIdleScreenAsksForAnAdvertisement) {
  run(29.9f);
  EXPECT_TRUE(host.ads.empty());
  // The limit is 30 s without a touch: nothing at 29.9 s, one request of type 1 by 30.1 s.
  run(0.2f);
  EXPECT_EQ(host.ads, std::vector<int>{1});

  // A finger held on the water keeps the screen busy, even with nothing fired.
  reef::Input::get().touchBegan(1, reef::Vec2(400, 300));
  // Touch and aim are visible straight after the input call, without a frame in between.
  EXPECT_TRUE(scene->isTouching());
  EXPECT_EQ(scene->getAimPoint(), reef::Vec2(400, 300));
  reef::Input::get().touchMoved(1, reef::Vec2(420, 310));
  EXPECT_EQ(scene->getAimPoint(), reef::Vec2(420, 310));
  run(40.0f);
  EXPECT_EQ(host.ads.size(), 1u);
  reef::Input::get().touchEnded(1, reef::Vec2(420, 310));
  EXPECT_FALSE(scene->isTouching());
  // The 40 s under the finger do not count as idle time. The wait starts over when the finger
  // lifts, so the second request needs another full 30 s.
  run(30.1f);
  EXPECT_EQ(host.ads.size(), 2u);
}

TEST_F(GameSceneTest, BackKeyClosesWindowsTopFirstThenLeavesTheScreen) {
  // Opens a window the way the screen tracks it: the scene becomes its delegate, it goes on the
  // stack with its kind, and it is added as a child. Kind 0 closes on the back key; kind 1 stays.
  const auto open = [this](int kind) {
    CommonLayer* const window = CommonLayer::create();
    window->setCommonLayerDelegate(scene);
    scene->pushLayerToStack(kind, window);
    scene->addChild(window, 4);
    return window;
  };
  const auto back = []() {
    reef::Input::get().keyPressed(reef::Key::Escape);
    reef::Input::get().keyReleased(reef::Key::Escape);
    reef::Engine::get().frame(kStep);
    reef::Engine::get().frame(kStep);  // a replacement takes effect on the next frame
  };
  CommonLayer* const pinned = open(1);
  // A pinned window on top absorbs the key: it neither closes nor lets the press through to leave
  // the screen.
  back();
  EXPECT_EQ(scene->getLayerStack().size(), 1u);
  EXPECT_EQ(pinned->getParent(), scene);
  ASSERT_EQ(reef::Engine::get().getRunningScene(), scene);
  // The pinned window does go when the stack is popped with true. It has to be out of the way
  // before the closable ones are tried.
  ASSERT_TRUE(scene->popLayerFromStack(true));

  open(0);
  open(0);
  // One press closes one window, so two windows take two presses, and only the third, with the
  // stack empty, leaves the screen.
  back();
  EXPECT_EQ(scene->getLayerStack().size(), 1u);
  back();
  EXPECT_TRUE(scene->getLayerStack().empty());
  ASSERT_EQ(reef::Engine::get().getRunningScene(), scene);
  back();
  // The old scene's pointer is only compared here, not followed, since the engine may have let go
  // of that scene by now.
  EXPECT_NE(reef::Engine::get().getRunningScene(), scene);  // the screen gave way
}

TEST_F(GameSceneTest, CaughtFishPlaysItsFramesThreeTimesFasterTwiceThenGoes) {
  const FishModel& kind = FishListModel::getInstance()->fish_model_list().front();
  const std::string sheet = "animation/fish_" + std::to_string(kind.reslId);
  ASSERT_TRUE(reef::FrameCache::get().addSheet(sheet + ".plist", sheet + ".png"));
  const AnimateFrameStruct frames = (*AnimationFrameModel::getInstance())[kind.reslId];
  ASSERT_GT(frames.frameCount, 1);
  // The frames run twice at three times their normal speed. A cycle of 1.5 s, for example, gives 2
  // * 1.5 / 3 = 1 s of dying.
  const float death = 2.0f * frames.duration / 3.0f;

  reef::Handle<FishWidget> fish(addFish());
  run(2.0f);
  scene->removeFishWidget(fish.get());
  EXPECT_EQ(fish->getNumberOfRunningActions(), 0);  // the path walk stopped
  // Checks 0.1 s on either side of the expected end: still in the scene before it, gone after it.
  run(death - 0.1f);
  EXPECT_EQ(fish->getParent(), scene);
  run(0.2f);
  EXPECT_EQ(fish->getParent(), nullptr);
}

TEST_F(GameSceneTest, HeldFingerFiresEveryFourTenthsWhileTheGoldLasts) {
  ASSERT_NE(scene->getCannon(), nullptr);
  Player* const player = CommonGlobal::getInstance()->getPlayer();
  const int64_t price = static_cast<int64_t>(scene->getRoomModel()->rate) * scene->getCannonLevel();
  // Stored gold carries a fixed bias on top of what the player is shown, so this sets a shown
  // balance of exactly 1000 shots.
  player->setGold(Player::kBalanceBias + 1000 * price);
  run(0.5f);
  // Counts shots by the gold spent: at a price of 5, 10 coins gone make 2 shots. A payout in the
  // meantime would lower the result.
  const auto shots = [&]() { return (Player::kBalanceBias + 1000 * price - player->getGold()) / price; };

  reef::Input::get().touchBegan(1, reef::Vec2(500, 400));
  EXPECT_EQ(shots(), 0);  // never from the touch itself
  run(kStep);
  EXPECT_EQ(shots(), 1);  // the first step with the finger down
  run(0.39f);
  EXPECT_EQ(shots(), 1);
  run(0.03f);
  EXPECT_EQ(shots(), 2);
  // Shots fall at about 0, 0.4, 0.8 and 1.2 s after the first one. By now some 1.22 s have passed
  // since it, which makes four.
  run(0.8f);
  EXPECT_EQ(shots(), 4);
  reef::Input::get().touchEnded(1, reef::Vec2(500, 400));
  run(2.0f);
  EXPECT_EQ(shots(), 4);

  // Shown gold equal to the price is not enough; one more coin is.
  player->setGold(Player::kBalanceBias + price);
  reef::Input::get().touchBegan(2, reef::Vec2(500, 400));
  run(1.0f);
  EXPECT_EQ(player->getGold(), Player::kBalanceBias + price);
  // The finger is still down from before, so the extra coin alone must release the shot, on the
  // very next frame. Paying the price leaves a shown balance of 1.
  player->setGold(Player::kBalanceBias + price + 1);
  run(kStep);
  EXPECT_EQ(player->getGold(), Player::kBalanceBias + 1);
  reef::Input::get().touchEnded(2, reef::Vec2(500, 400));
}

TEST_F(GameSceneTest, EnteringARoomPutsTheCannonBackToLevelOne) {
  ASSERT_NE(scene->getCannon(), nullptr);
  // The level is set on the cannon and read through the scene, so the two must agree before the
  // room change is tried. Since a shot costs the room's rate times this level, the reset also
  // brings the price down to the new room's rate.
  scene->getCannon()->set_cannon_level(7);
  ASSERT_EQ(scene->getCannonLevel(), 7);
  scene->setRoomModel(RoomListModel::getInstance()->room_model_list().back());
  EXPECT_EQ(scene->getCannonLevel(), 1);
  EXPECT_EQ(scene->getRoomModel()->roomId, RoomListModel::getInstance()->room_model_list().back().roomId);
}

TEST_F(GameSceneTest, TwelveMinutesPassTwoWavesWithoutTheRegistryGrowing) {
  const auto started = std::chrono::steady_clock::now();
  std::vector<std::size_t> atStart;
  std::vector<std::size_t> atEnd;
  std::vector<std::size_t> nodesAtStart;
  std::vector<std::size_t> nodesAtEnd;
  // The flag is static and outlives a single scene, so the loop starts from its current value;
  // assuming false could record a wave start that never happened.
  bool wasActive = FishLogic::waveActive;
  // 12 * 60 * 60 is 43,200 frames, or 720 s of play at 60 frames a second.
  for (int frame = 0; frame < 12 * 60 * 60; ++frame) {
    // Sampled before the frame runs, because the frame that starts a wave may already change the
    // number of fish and nodes.
    const std::size_t fish = scene->getFishRegistry().size();
    const std::size_t nodes = scene->getChildren().size();
    reef::Engine::get().frame(kStep);
    if (FishLogic::waveActive && !wasActive) {
      atStart.push_back(fish);
      nodesAtStart.push_back(nodes);
    }
    // The end of a wave is sampled after its frame, so that whatever that frame removes is already
    // off the count.
    if (!FishLogic::waveActive && wasActive) {
      atEnd.push_back(scene->getFishRegistry().size());
      nodesAtEnd.push_back(scene->getChildren().size());
    }
    wasActive = FishLogic::waveActive;
  }
  ASSERT_GE(atEnd.size(), 2u);
  // Starts and ends are paired by index, which holds as long as no wave is already running when
  // the loop begins. A wave may end with fewer fish and nodes than it began with, but not with
  // more.
  for (std::size_t k = 0; k < atEnd.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_LE(atEnd[k], atStart[k]);
    EXPECT_LE(nodesAtEnd[k], nodesAtStart[k]);
  }
  // This is real time, not game time: 720 simulated seconds must pass in under 30, so a slowdown
  // that builds up with leftover nodes would show here as well.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

}  // namespace
