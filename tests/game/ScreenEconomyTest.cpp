// The lobby and the fishing screen wired to the economy: their window buttons open the right
// window with the window protocol, the store offers open the store, the points dialogs spend
// or drop the overlay, and purchase results reach a screen only while it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "ScratchDir.h"
#include "app/CommonGlobal.h"
#include "app/HostServices.h"
#include "data/AnimationFrameModel.h"
#include "data/FishListModel.h"
#include "data/FishPathMapModel.h"
#include "data/OnlineModel.h"
#include "data/RoomListModel.h"
#include "data/ShopModel.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Files.h"
#include "engine/platform/Store.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Input.h"
#include "engine/scene/Label.h"
#include "engine/ui/ListView.h"
#include "game/GameScene.h"
#include "game/PlayerInfoWidget.h"
#include "player/BridgeUtils.h"
#include "player/Player.h"
#include "screens/HelpLayer.h"
#include "screens/LobbyScene.h"
#include "screens/LoginScene.h"
#include "screens/OnlineRewardsLayer.h"
#include "screens/RankListLayer.h"
#include "screens/StoreLayer.h"
#include "services/BaseHttpObject.h"
#include "services/CommonMsgHandler.h"
#include "services/NumberText.h"
#include "ui/CommonDialog.h"
#include "ui/LoadingLayer.h"

namespace {

namespace fs = std::filesystem;
// One frame at 60 frames a second, the step used wherever a test only needs the engine to move on.
constexpr float kStep = 1.0f / 60.0f;

// Stands in for the platform side and notes the ads, point queries and spends it is asked for. It
// never answers by itself, so a test has to supply the results.
class RecordingHost : public HostServices {
 public:
  void showAd(int type) override { ads.push_back(type); }
  void pay(const std::string&, int, const std::string&, int, const std::string&, int) override {}
  void queryPoint() override { ++queries; }
  void spendPoint(int points) override { spends.push_back(points); }
  std::vector<int> ads;
  int queries = 0;
  std::vector<int> spends;
};

class ScreenEconomyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    ASSERT_TRUE(reef::Store::get().open(scratch.str() + "/store.db"));
    reef::setLogSink([](reef::LogLevel, const std::string&, const std::string&) {});
    reef::Files::get().setAssetRoot(FISH_ASSETS_DIR);
    reef::Files::get().setSearchPaths(
        {"images", "images/lobby", "images/common", "images/icon", "images/cannon", "configs"});
    // The models are shared and keep what they loaded, so they are read again now that the asset
    // root points at the real files.
    FishListModel::reloadForTest();
    FishPathMapModel::reloadForTest();
    RoomListModel::reloadForTest();
    AnimationFrameModel::reloadForTest();
    ShopModel::reloadForTest();
    // The services keep a pointer to this fixture's member, so TearDown() has to uninstall it
    // before the fixture goes.
    HostServices::install(&host);
    reef::Engine::get().reset();
  }
  void TearDown() override {
    // The overlay is shared as well; one left up by a test would still be shown in the next.
    if (LoadingLayer* const overlay = LoadingLayer::getInstance()) overlay->hide(0);
    reef::Engine::get().reset();
    reef::FramePool::drain();
    HostServices::install(nullptr);
    reef::Files::get().setSearchPaths({});
    reef::Files::get().setAssetRoot("");
    reef::setLogSink({});
    reef::Store::get().close();
  }

  LobbyScene* runLobby() {
    LobbyScene* const lobby = LobbyScene::create();
    run(lobby);
    return lobby;
  }
  GameScene* runGame() {
    GameScene* const game = GameScene::create();
    // The room has to be set before the scene runs. A null game is let through here, because run()
    // reports it.
    if (game) game->setRoomModel(RoomListModel::getInstance()->room_model_list().front());
    run(game);
    return game;
  }
  // Returns void because gtest's ASSERT macros leave the function without a value. The frame at
  // the end gives the tests a scene that has already been stepped once.
  void run(CommonScene* scene) {
    ASSERT_NE(scene, nullptr);
    reef::Engine::get().runWithScene(scene);
    reef::Engine::get().frame(kStep);
  }
  // A touch that begins and ends on the centre of the screen's node called `name`.
  static void tap(CommonScene* scene, const char* name) {
    // Looks at the scene's own children first and then one level deeper, which reaches buttons
    // inside a bar; the first match is used.
    reef::Node* node = scene->getChildByName(name);
    for (reef::Node* child : scene->getChildren()) {
      if (!node && child->getChildByName(name)) node = child->getChildByName(name);
    }
    ASSERT_NE(node, nullptr) << name;
    const reef::Size size = node->getContentSize();
    const reef::Vec2 at = node->convertToWorldSpace(reef::Vec2(size.width / 2, size.height / 2));
    reef::Input::get().touchBegan(1, at);
    // A frame runs between press and release and another after it, so work the button puts off to
    // the next frame is done when tap() returns.
    reef::Engine::get().frame(kStep);
    reef::Input::get().touchEnded(1, at);
    reef::Engine::get().frame(kStep);
  }
  static std::vector<CommonDialog*> dialogs(CommonScene* scene) {
    std::vector<CommonDialog*> out;
    // Only direct children count, so a dialog that was removed from the scene no longer appears.
    for (reef::Node* child : scene->getChildren()) {
      if (auto* const dialog = dynamic_cast<CommonDialog*>(child)) out.push_back(dialog);
    }
    return out;
  }
  template <class Window>
  static std::vector<Window*> windows(CommonScene* scene) {
    std::vector<Window*> out;
    for (reef::Node* child : scene->getChildren()) {
      if (auto* const window = dynamic_cast<Window*>(child)) out.push_back(window);
    }
    return out;
  }
  // Plays the part of a finished request. The event is only queued by the first line; the frame
  // after it is what lets a screen receive it.
  static void post(int eventId, int resultCode) {
    CommonMsgHandler::sharedMsgHandler()->addHttpEvent(new BaseHttpObject(eventId, resultCode));
    reef::Engine::get().frame(kStep);
  }
  static Player* player() { return CommonGlobal::getInstance()->getPlayer(); }

  gametest::ScratchDir scratch{"screen_economy"};
  RecordingHost host;
};

// Every window button: the window on top of the stack as an ordinary window, delegated to
// the screen, at the screen's window z-order; the fishing screen's store also resets idling.
TEST_F(ScreenEconomyTest, WindowButtonsOpenTheirWindowsOnTheStack) {
  struct Row {
    const char* button;
    // The window types differ from row to row, so each row carries its own type check.
    std::function<bool(reef::Node*)> isWindow;
  };
  const Row rows[] = {
      {"help", [](reef::Node* n) { return dynamic_cast<HelpLayer*>(n) != nullptr; }},
      {"store", [](reef::Node* n) { return dynamic_cast<StoreLayer*>(n) != nullptr; }},
      {"onlineRewards", [](reef::Node* n) { return dynamic_cast<OnlineRewardsLayer*>(n) != nullptr; }},
      {"achievements", [](reef::Node* n) { return dynamic_cast<RankListLayer*>(n) != nullptr; }},
  };
  for (const bool lobbyScreen : {true, false}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(lobbyScreen ? "lobby " : "fishing screen ") + row.button);
      CommonScene* const scene = lobbyScreen ? static_cast<CommonScene*>(runLobby()) : runGame();
      auto* const game = dynamic_cast<GameScene*>(scene);
      if (game) {
        // A single long frame brings the idle timer above one second. The tap then takes two
        // frames of 1/60 s, so a timer that was reset reads about 0.03 and stays under the 0.1
        // checked below.
        reef::Engine::get().frame(2.0f);  // let the idle timer run
        ASSERT_GT(game->getIdleTimer(), 1.0f);
      }
      tap(scene, row.button);
      ASSERT_EQ(scene->getLayerStack().size(), 1u);
      // The last entry of the stack is the window on top.
      reef::Node* const window = scene->getLayerStack().back().node;
      EXPECT_TRUE(row.isWindow(window));
      EXPECT_EQ(scene->getLayerStack().back().kind, CommonScene::kOrdinaryLayer);
      EXPECT_EQ(window->getParent(), scene);
      EXPECT_EQ(window->getZOrder(), lobbyScreen ? LobbyScene::kWindowZOrder : 4);
      // With the screen as its delegate the window can report back to it, for instance when it
      // closes.
      EXPECT_EQ(static_cast<CommonLayer*>(window)->getCommonLayerDelegate(), scene);
      if (game && std::string(row.button) == "store") {
        EXPECT_LT(game->getIdleTimer(), 0.1f);
      }
      // Every row starts on a new screen, so a window left by the row before cannot be counted.
      reef::Engine::get().reset();
      reef::FramePool::drain();
    }
  }
}

// The store offered by a shortage dialog is not a window of the stack: no delegate, and the
// back key leaves the screen behind it. The lobby's 101 store is an ordinary window.
TEST_F(ScreenEconomyTest, ShortageConfirmOpensTheStore) {
  GameScene* const game = runGame();
  for (const int tag : {GameScene::kDialogShortage, GameScene::kDialogCallShortage}) {
    SCOPED_TRACE(tag);
    CommonDialog* const dialog = CommonDialog::create("short", std::vector<std::string>{"cancel", "confirm"});
    dialog->setTag(tag);
    // The dialog is never added to the scene; the screen goes by its tag and the button index
    // alone. Index 0 is "cancel" and 1 is "confirm", in the order of the titles.
    game->clickedButtonAtIndex(dialog, 0);
    EXPECT_TRUE(windows<StoreLayer>(game).empty());
    game->clickedButtonAtIndex(dialog, 1);
    const std::vector<StoreLayer*> stores = windows<StoreLayer>(game);
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores.front()->getZOrder(), 4);
    EXPECT_EQ(stores.front()->getCommonLayerDelegate(), nullptr);
    EXPECT_TRUE(game->getLayerStack().empty());
    // Taken away so that the next tag again starts with no store and must open exactly one.
    stores.front()->removeFromParent();
  }

  LobbyScene* const lobby = runLobby();
  CommonDialog* const refused = CommonDialog::create("poor", std::vector<std::string>{"cancel", "confirm"});
  refused->setTag(LobbyScene::kDialogNotEnoughGold);
  lobby->clickedButtonAtIndex(refused, 0);
  EXPECT_TRUE(lobby->getLayerStack().empty());
  // Unlike the fishing screen, the lobby puts this store on its stack.
  lobby->clickedButtonAtIndex(refused, 1);
  ASSERT_EQ(lobby->getLayerStack().size(), 1u);
  EXPECT_NE(dynamic_cast<StoreLayer*>(lobby->getLayerStack().front().node), nullptr);
  EXPECT_EQ(lobby->getLayerStack().front().node->getZOrder(), LobbyScene::kWindowZOrder);
}

// The exchange: the button asks the host behind the overlay; 104 confirm spends every point,
// 104 cancel and 105 take the overlay down and spend nothing.
TEST_F(ScreenEconomyTest, PointsDialogsSpendOrDropTheOverlay) {
  LobbyScene* const lobby = runLobby();
  tap(lobby, "exchange");
  // The query has gone out but the host has not answered, so the overlay must still be up.
  EXPECT_EQ(host.queries, 1);
  EXPECT_TRUE(LoadingLayer::isShownNow());

  struct Case {
    int tag;
    int index;
    std::vector<int> spends;
  };
  // The same tag with another button gives another result: 1 spends all 7 points, 0 spends
  // nothing. The notice about missing points spends nothing even with 7 points held.
  const Case cases[] = {
      {LobbyScene::kDialogExchangeOffer, 1, {7}},
      {LobbyScene::kDialogExchangeOffer, 0, {}},
      {LobbyScene::kDialogNoPoints, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.tag << " button " << c.index);
    host.spends.clear();
    player()->points = 7;
    // Put up by hand, as the query would have left it, so that each case shows whether its answer
    // takes it down.
    LoadingLayer::getInstance()->show("");
    CommonDialog* const dialog = CommonDialog::create("points", std::vector<std::string>{"a", "b"});
    dialog->setTag(c.tag);
    lobby->clickedButtonAtIndex(dialog, c.index);
    EXPECT_EQ(host.spends, c.spends);
    // A spend waits behind the overlay for its answer; the other answers drop it.
    EXPECT_EQ(LoadingLayer::isShownNow(), !c.spends.empty());
  }
}

// A confirmed exchange stores the gold and every shown balance follows at once: the lobby's
// bar and an open store's bar.
TEST_F(ScreenEconomyTest, AConfirmedExchangeRedrawsEveryShownBalance) {
  LobbyScene* const lobby = runLobby();
  // The store is opened before the exchange, so that its bar already exists and has to be redrawn,
  // not merely built with the new balance.
  tap(lobby, "store");
  const std::vector<StoreLayer*> stores = windows<StoreLayer>(lobby);
  ASSERT_EQ(stores.size(), 1u);
  player()->points = 40;
  // The request comes before its answer, as in a real exchange; the 0 passed next reports success.
  BridgeUtils::getInstance()->spendPoint(40);
  BridgeUtils::getInstance()->onSpendPointResult(40, 0);
  reef::Engine::get().frame(kStep);
  // Worked out after the credit, so a bar still showing the old balance fails the comparison.
  const std::string shown = NumberText::grouped(player()->getGoldString());
  EXPECT_EQ(lobby->getGoldLabel()->getString(), shown);
  EXPECT_EQ(stores.front()->getGoldLabel()->getString(), shown);
}

// Every balance label stays inside its frame up to the largest balance the store can hold,
// at every window size; cards of one row share one text size.
TEST_F(ScreenEconomyTest, BalancesFitTheirFramesUpToTheLargestBalance) {
  // Converts two opposite corners and sorts them, so a node that is flipped or given a quarter
  // turn still has a box with positive sides.
  const auto worldBox = [](const reef::Node* node) {
    const reef::Size size = node->getContentSize();
    const reef::Vec2 a = node->convertToWorldSpace(reef::Vec2(0, 0));
    const reef::Vec2 b = node->convertToWorldSpace(reef::Vec2(size.width, size.height));
    return reef::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
  };
  // Half a point of slack on each side absorbs rounding in the conversions.
  const auto inside = [](const reef::Rect& inner, const reef::Rect& outer) {
    return inner.minX() >= outer.minX() - 0.5f && inner.maxX() <= outer.maxX() + 0.5f &&
           inner.minY() >= outer.minY() - 0.5f && inner.maxY() <= outer.maxY() + 0.5f;
  };
  for (const reef::Size frame : {reef::Size(1136, 640), reef::Size(960, 720), reef::Size(800, 480)}) {
    SCOPED_TRACE(::testing::Message() << frame.width << "x" << frame.height);
    reef::Engine::get().reset();
    // The size is set before the screens are built, so this checks their first layout and not a
    // later resize.
    reef::Engine::get().setFrameSize(frame);
    player()->setGold(INT64_MAX);
    player()->setDiamond(INT64_MAX);

    LobbyScene* const lobby = runLobby();
    const reef::Node* const bar = lobby->getChildByName("bottomBar");
    ASSERT_NE(bar, nullptr);
    // Starts at the bar's right edge and moves left to the nearest button, which gives the
    // balances their limit.
    float buttons = worldBox(bar).maxX();
    for (const char* name : {"store", "onlineRewards", "achievements"}) {
      buttons = std::min(buttons, worldBox(bar->getChildByName(name)).minX());
    }
    for (const reef::Label* label : {lobby->getGoldLabel(), lobby->getDiamondLabel()}) {
      // INT64_MAX less the bias has 19 digits, so more than 20 characters means that the
      // separators are there and the number was not shortened.
      EXPECT_GT(label->getString().size(), 20u) << label->getString();
      EXPECT_TRUE(inside(worldBox(label), worldBox(bar))) << label->getString();
      EXPECT_LE(worldBox(label).maxX(), buttons) << label->getString();
    }
    // The room cards: one size for all names and one for all limits, each inside its card.
    std::vector<float> nameScales, limitScales;
    const auto* const rooms = dynamic_cast<const reef::ListView*>(lobby->getChildByName("roomList"));
    ASSERT_NE(rooms, nullptr);
    for (const reef::Node* item : rooms->getItems()) {
      const reef::Node* const card = item->getChildByName("Title Button");
      // List items without a card are skipped.
      if (!card) continue;
      const reef::Rect box = worldBox(card);
      // Character 4 is the first one after "room": 'N' for the name and 'L' for the limit. It
      // decides which list a label's scale goes into.
      for (const char* name : {"roomName", "roomLimit"}) {
        const reef::Node* const label = card->getChildByName(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_TRUE(inside(worldBox(label), box)) << name;
        (name[4] == 'N' ? nameScales : limitScales).push_back(label->getScaleX());
      }
    }
    // Also makes sure that the lists are not empty before their smallest and largest elements are
    // read.
    ASSERT_EQ(limitScales.size(), 4u);
    for (const std::vector<float>* scales : {&nameScales, &limitScales}) {
      // Smallest equals largest only when all cards share one scale.
      EXPECT_EQ(*std::min_element(scales->begin(), scales->end()), *std::max_element(scales->begin(), scales->end()));
    }

    tap(lobby, "store");
    const std::vector<StoreLayer*> stores = windows<StoreLayer>(lobby);
    ASSERT_EQ(stores.size(), 1u);
    const reef::Label* const storeGold = stores.front()->getGoldLabel();
    const reef::Label* const storeDiamonds = stores.front()->getDiamondLabel();
    // Starts far to the right, so that the first diamond picture found replaces it. The icon is
    // searched for by its picture, and its left edge is where the gold text has to end.
    float diamondIcon = 1e9f;
    for (const reef::Node* child : stores.front()->getChildren()) {
      reef::NodeInfo info;
      child->describe(info);
      if (info.picture.find("diamond.png") != std::string::npos)
        diamondIcon = std::min(diamondIcon, worldBox(child).minX());
    }
    EXPECT_LE(worldBox(storeGold).maxX(), diamondIcon);
    EXPECT_LE(worldBox(storeDiamonds).maxX(), reef::Engine::get().getVisibleSize().width / 2 + 907 / 2.0f);

    // Same frame size and same balances, now on the fishing screen's panel.
    GameScene* const game = runGame();
    const PlayerInfoWidget* const panel = game->getPlayerInfo();
    ASSERT_NE(panel, nullptr);
    const reef::Rect back = worldBox(panel->getChildByName("background"));
    for (const reef::Label* label : {panel->getGoldLabel(), panel->getDiamondLabel()}) {
      EXPECT_TRUE(inside(worldBox(label), back)) << label->getString();
    }
  }
}

// A window resized during play: every screen, and a window open on it, lays itself out as a
// screen built at the new size would be, so nothing on the right is cut off.
TEST_F(ScreenEconomyTest, AResizedWindowLaysTheScreenOutAsAFreshOne) {
  using Boxes = std::map<std::string, reef::Rect>;
  // World boxes of named nodes, the first of each name in draw order.
  std::function<void(const reef::Node*, Boxes&)> collect = [&](const reef::Node* node, Boxes& out) {
    for (const reef::Node* child : node->getChildren()) {
      const reef::Size size = child->getContentSize();
      const reef::Vec2 a = child->convertToWorldSpace(reef::Vec2(0, 0));
      const reef::Vec2 b = child->convertToWorldSpace(reef::Vec2(size.width, size.height));
      // The first node with a name keeps its place, so repeated names such as the buttons of
      // several cards are compared by their first one only.
      if (!child->getName().empty() && !out.count(child->getName())) {
        out[child->getName()] =
            reef::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
      }
      // Goes down into unnamed nodes too, since they may hold named ones.
      collect(child, out);
    }
  };
  enum class Screen { Start, Lobby, LobbyStore, Fishing };
  const auto build = [&](Screen screen) -> CommonScene* {
    switch (screen) {
      case Screen::Start: {
        LoginScene* const login = LoginScene::create();
        run(login);
        return login;
      }
      case Screen::Lobby:
        return runLobby();
      case Screen::LobbyStore: {
        LobbyScene* const lobby = runLobby();
        tap(lobby, "store");
        return lobby;
      }
      case Screen::Fishing:
        return runGame();
    }
    // Not reached for the four screens above; it only gives the function a value on every path.
    return nullptr;
  };
  // Indexed by the value of Screen, so the order here has to follow the enum.
  const char* const names[] = {"start", "lobby", "lobby + store", "fishing"};
  for (const Screen screen : {Screen::Start, Screen::Lobby, Screen::LobbyStore, Screen::Fishing}) {
    for (const reef::Size to : {reef::Size(800, 480), reef::Size(960, 720), reef::Size(1400, 640)}) {
      SCOPED_TRACE(::testing::Message() << names[static_cast<int>(screen)] << " to " << to.width << "x" << to.height);
      reef::Engine::get().reset();
      reef::Engine::get().setFrameSize(to);
      // The reference is the same screen built at the target size from the start.
      Boxes fresh;
      collect(build(screen), fresh);

      reef::Engine::get().reset();
      reef::Engine::get().setFrameSize(reef::Size(1136, 640));
      // Built at 1136 x 640 and only then resized, so these boxes come from the new layout of an
      // existing screen.
      CommonScene* const resized = build(screen);
      reef::Engine::get().setFrameSize(to);
      // The boxes are read after a frame, so layout work left for the next step is included.
      reef::Engine::get().frame(kStep);
      Boxes after;
      collect(resized, after);

      const float width = reef::Engine::get().getVisibleSize().width;
      int compared = 0;
      for (const auto& [name, box] : fresh) {
        const auto found = after.find(name);
        // Names that only one of the two screens has are left out, and compared counts the rest so
        // that the loop cannot pass without enough shared nodes.
        if (found == after.end()) continue;
        ++compared;
        EXPECT_NEAR(found->second.minX(), box.minX(), 1.0f) << name;
        EXPECT_NEAR(found->second.maxX(), box.maxX(), 1.0f) << name;
        EXPECT_NEAR(found->second.minY(), box.minY(), 1.0f) << name;
        // A node that reaches past the right edge on the new screen as well is not held to this
        // limit.
        if (box.maxX() <= width + 0.5f) {
          EXPECT_LE(found->second.maxX(), width + 0.5f) << name << " cut off";
        }
      }
      EXPECT_GE(compared, 5);
    }
  }
  // The frame size belongs to the shared engine, so the usual one is put back for the tests that
  // follow.
  reef::Engine::get().setFrameSize(reef::Size(1136, 640));
}

// A 20:9 phone shows 1423 points of a 1136-point picture: the screen's water must still cover
// it, built at that shape or resized to it.
TEST_F(ScreenEconomyTest, EveryScreensBackdropCoversAWidePhone) {
  // Searches depth first and returns the first match. It is a std::function because the lambda has
  // to call itself by name.
  std::function<const reef::Node*(const reef::Node*)> backdrop = [&](const reef::Node* node) -> const reef::Node* {
    for (const reef::Node* child : node->getChildren()) {
      if (child->getName() == "backdrop") return child;
      if (const reef::Node* found = backdrop(child)) return found;
    }
    return nullptr;
  };
  const reef::Size phone(2400, 1080);
  for (const bool resized : {false, true}) {
    for (int screen = 0; screen < 3; ++screen) {
      SCOPED_TRACE(::testing::Message() << "screen " << screen << (resized ? " resized" : " built wide"));
      reef::Engine::get().reset();
      reef::Engine::get().setFrameSize(resized ? reef::Size(1136, 640) : phone);
      CommonScene* scene = nullptr;
      // 0 is the start screen, 1 the lobby and 2 the fishing screen.
      if (screen == 0) {
        LoginScene* const login = LoginScene::create();
        run(login);
        scene = login;
      } else {
        scene = screen == 1 ? static_cast<CommonScene*>(runLobby()) : runGame();
      }
      if (resized) {
        reef::Engine::get().setFrameSize(phone);
        reef::Engine::get().frame(kStep);
      }
      const reef::Node* const water = backdrop(scene);
      ASSERT_NE(water, nullptr);
      const reef::Size size = water->getContentSize();
      const reef::Vec2 a = water->convertToWorldSpace(reef::Vec2(0, 0));
      const reef::Vec2 b = water->convertToWorldSpace(reef::Vec2(size.width, size.height));
      const reef::Size visible = reef::Engine::get().getVisibleSize();
      // Makes sure that the view really became wide; at the ordinary width the checks below would
      // say nothing about a phone.
      EXPECT_GT(visible.width, 1400.0f);
      EXPECT_LE(std::min(a.x, b.x), 0.5f);
      EXPECT_GE(std::max(a.x, b.x), visible.width - 0.5f);
      EXPECT_LE(std::min(a.y, b.y), 0.5f);
      EXPECT_GE(std::max(a.y, b.y), visible.height - 0.5f);
    }
  }
  reef::Engine::get().setFrameSize(reef::Size(1136, 640));
}

// 50002 in the lobby: an offer of five gold a point (104), or 105 with no points; both on the
// stack as windows the back key leaves alone.
TEST_F(ScreenEconomyTest, PointsAnswerOpensTheOfferOrTheNotice) {
  LobbyScene* const lobby = runLobby();
  struct Case {
    int points;
    int tag;
    size_t buttons;
  };
  for (const Case& c : {Case{7, LobbyScene::kDialogExchangeOffer, 2}, Case{0, LobbyScene::kDialogNoPoints, 1}}) {
    SCOPED_TRACE(c.points);
    // The event carries only a result code, so the screen takes the number of points from the
    // player, who must have it before the event is posted.
    player()->points = c.points;
    post(BaseHttpObject::kPointQueryEvent, 0);
    const std::vector<CommonDialog*> shown = dialogs(lobby);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->getTag(), c.tag);
    EXPECT_EQ(shown.front()->getButtonTitles().size(), c.buttons);
    EXPECT_EQ(shown.front()->getDelegate(), lobby);
    if (c.points > 0) {
      EXPECT_EQ(shown.front()->getTitle(), CommonDialog::text("exchange_title"));
      // 7 points at five gold each make 35.
      EXPECT_NE(shown.front()->getMessage().find("35"), std::string::npos) << shown.front()->getMessage();
    }
    ASSERT_EQ(lobby->getLayerStack().size(), 1u);
    EXPECT_EQ(lobby->getLayerStack().front().kind, CommonScene::kUnclosableLayer);
    // Takes the dialog away although it is of the unclosable kind. The next case needs this, as it
    // expects exactly one dialog and one stack entry.
    ASSERT_TRUE(lobby->popLayerFromStack(true));
  }
}

// 50001 on either screen: the success or failure notice (not on the stack) and the balances
// redrawn from the player; 50002 on the fishing screen and anything after the screen left
// show nothing.
TEST_F(ScreenEconomyTest, PurchaseResultsReachTheRunningScreenOnly) {
  for (const bool lobbyScreen : {true, false}) {
    SCOPED_TRACE(lobbyScreen ? "lobby" : "fishing screen");
    CommonScene* const scene = lobbyScreen ? static_cast<CommonScene*>(runLobby()) : runGame();
    // 0 is a successful purchase and -1 a failed one. The failed one also follows a credit here,
    // so the bar has to match the player after either notice.
    for (const int code : {0, -1}) {
      player()->addGold(1000);  // as the purchase flow credits before it posts
      post(BaseHttpObject::kPayResultEvent, code);
      const std::vector<CommonDialog*> shown = dialogs(scene);
      ASSERT_EQ(shown.size(), 1u) << code;
      EXPECT_EQ(shown.front()->getMessage(), CommonDialog::text(code == 0 ? "charge_success" : "charge_fail"));
      EXPECT_TRUE(scene->getLayerStack().empty());
      // These notices are not on the stack, so they are removed directly; otherwise the next code
      // would find two.
      shown.front()->removeFromParent();
    }
    if (auto* const lobby = dynamic_cast<LobbyScene*>(scene)) {
      ASSERT_NE(lobby->getGoldLabel(), nullptr);
      // Compared with the player's present balance, which both rounds of the loop have raised.
      EXPECT_EQ(lobby->getGoldLabel()->getString(), NumberText::grouped(player()->getGoldString()));
    } else {
      post(BaseHttpObject::kPointQueryEvent, 0);
      EXPECT_TRUE(dialogs(scene).empty());
    }

    // Replaced by a bare scene: the old screen hears nothing more.
    const reef::Handle<CommonScene> kept(scene);
    reef::Engine::get().replaceScene(reef::Scene::create());
    reef::Engine::get().frame(kStep);
    // A success would bring up a notice on a running screen, so an empty result here means that
    // the old one no longer listens.
    post(BaseHttpObject::kPayResultEvent, 0);
    EXPECT_TRUE(dialogs(scene).empty());
    reef::Engine::get().reset();
    reef::FramePool::drain();
  }
}

// Points beyond what one exchange may credit (10^9 gold): the offer is figured in 64 bits
// and names only what will be credited, and confirming spends just those points.
TEST_F(ScreenEconomyTest, AnOfferBeyondTheCreditCapNamesAndSpendsOnlyWhatIsCredited) {
  LobbyScene* const lobby = runLobby();
  // At five gold each these points are worth 5,000,000,000, more than a 32-bit int can hold
  // (2,147,483,647).
  player()->points = 1000000000;
  post(BaseHttpObject::kPointQueryEvent, 0);
  const std::vector<CommonDialog*> shown = dialogs(lobby);
  ASSERT_EQ(shown.size(), 1u);
  // Both numbers in the message read 10^9; the uncapped 5,000,000,000 must not appear.
  const std::string want = CommonDialog::text("exchange_tip_1") + "1000000000" + CommonDialog::text("exchange_tip_2") +
                           "1000000000" + CommonDialog::text("exchange_tip_3");
  EXPECT_EQ(shown.front()->getMessage(), want);
  host.spends.clear();
  lobby->clickedButtonAtIndex(shown.front(), 1);
  // The cap of 10^9 gold divided by five gold a point gives 200,000,000 points; the other
  // 800,000,000 are not part of the request.
  EXPECT_EQ(host.spends, (std::vector<int>{200000000}));
}

}  // namespace
