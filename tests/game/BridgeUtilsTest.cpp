/*
 * Drives purchases, point queries and point exchanges through BridgeUtils, with a recording host
 * in place of the platform. A test opens a request, inspects what the host was asked, then plays
 * the host by calling the matching on... method itself. Results change the shared Player at once,
 * while the event for the screens arrives only when an engine frame runs, through
 * CommonMsgHandler's signal. The bridge and the player outlive each test, so open requests and
 * balances can carry over, and balances are mostly compared with a value read beforehand. The last
 * test covers folder listing and needs none of this.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "BuildSettings.h"
#include "ScratchDir.h"
#include "app/CommonGlobal.h"
#include "app/FishApplication.h"
#include "app/HostServices.h"
#include "app/jniUtil.h"
#include "data/ShopModel.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Files.h"
#include "engine/platform/Store.h"
#include "engine/scene/Engine.h"
#include "player/BridgeUtils.h"
#include "player/Player.h"
#include "services/CommonMsgHandler.h"
#include "services/Signal.h"
#include "ui/CommonDialog.h"
#include "ui/CommonScene.h"
#include "ui/LoadingLayer.h"

namespace {

namespace fs = std::filesystem;

// Only writes down what it is asked and never answers, which leaves each test to choose when, in
// what order and from which thread the answer comes.
class RecordingHost : public HostServices {
 public:
  struct Pay {
    std::string orderId;
    int price;
    std::string name;
    int id;
    std::string notifyUrl;
    int type;
  };
  void showAd(int type) override { ads.push_back(type); }
  void pay(const std::string& orderId, int price, const std::string& name, int id, const std::string& notifyUrl,
           int type) override {
    pays.push_back({orderId, price, name, id, notifyUrl, type});
  }
  void queryPoint() override { ++queries; }
  void spendPoint(int points) override { spends.push_back(points); }
  std::vector<int> ads;
  std::vector<Pay> pays;
  int queries = 0;
  std::vector<int> spends;
};

// Stands in for a game screen listening for results. It keeps each event as an (eventId,
// resultCode) pair in order of arrival, and has_slots lets it connect to the signal.
class Screen : public CommonScene, public has_slots {
 public:
  void backBottonClick() override {}
  void didGetHttpData(BaseHttpObject* record) { heard.emplace_back(record->eventId, record->resultCode); }
  std::vector<std::pair<int, int>> heard;
};

// Builds a shop row through setJsonValue, the model's own JSON reader. The name is pasted in
// unescaped, so it must not contain quotes or backslashes.
ShopModel row(int id, int type, int rmb, const char* nameEn) {
  rapidjson::Document json;
  const std::string text = "{\"id\":" + std::to_string(id) + ",\"type\":" + std::to_string(type) +
                           ",\"rmb\":" + std::to_string(rmb) + ",\"name_en\":\"" + nameEn + "\"}";
  json.Parse(text.c_str());
  ShopModel model;
  model.setJsonValue(json);
  return model;
}

class BridgeUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    ASSERT_TRUE(reef::Store::get().open(scratch.str() + "/store.db"));
    reef::setLogSink([this](reef::LogLevel, const std::string&, const std::string& line) { logged.push_back(line); });
    reef::Files::get().setAssetRoot(FISH_ASSETS_DIR);
    reef::Files::get().setSearchPaths({"images", "configs"});
    reef::Engine::get().reset();
    HostServices::install(&host);
    screen = reef::make<Screen>();
    reef::Engine::get().runWithScene(screen.get());
    // Runs before the connect below, so anything this update sends out does not land in the new
    // screen's list.
    CommonMsgHandler::sharedMsgHandler()->update(0);
    CommonMsgHandler::sharedMsgHandler()->resultSignal.connect(screen.get(), &Screen::didGetHttpData);
    bridge = BridgeUtils::getInstance();
  }
  void TearDown() override {
    // Dialogs go while their screen still exists.
    screen->removeAllChildren();
    reef::FramePool::drain();
    // The signal belongs to a shared handler that outlives the screen, so the slot has to be cut
    // before the screen is released.
    screen->disconnect_all();
    screen.reset();
    reef::Engine::get().reset();
    // The host is a member of this fixture, so the global pointer to it must be cleared before the
    // fixture is destroyed.
    HostServices::install(nullptr);
    reef::Files::get().setAssetRoot("");
    reef::setLogSink({});
    reef::Store::get().close();
  }

  static Player* player() { return CommonGlobal::getInstance()->getPlayer(); }
  static bool overlayShown() { return LoadingLayer::getInstance()->isShown(); }
  // Runs one frame so that queued results reach the screen, then swaps the list out. Each call
  // therefore returns only what arrived since the previous one, and an empty result means nothing
  // was posted.
  std::vector<std::pair<int, int>> delivered() {
    reef::Engine::get().frame(1.0f / 60.0f);
    std::vector<std::pair<int, int>> out;
    out.swap(screen->heard);
    return out;
  }
  // Dialogs are found as direct children of the screen and stay there until removed, so a test
  // that loops over cases has to clear the children between them.
  std::vector<std::string> dialogMessages() const {
    std::vector<std::string> out;
    for (reef::Node* child : screen->getChildren()) {
      if (auto* dialog = dynamic_cast<CommonDialog*>(child)) out.push_back(dialog->getMessage());
    }
    return out;
  }
  bool loggedAbout(const std::string& what) const {
    for (const std::string& line : logged) {
      if (line.find(what) != std::string::npos) return true;
    }
    return false;
  }

  gametest::ScratchDir scratch{"bridge_utils_test"};
  std::vector<std::string> logged;
  RecordingHost host;
  reef::Handle<Screen> screen;
  BridgeUtils* bridge = nullptr;
};

using Events = std::vector<std::pair<int, int>>;

TEST_F(BridgeUtilsTest, PayAsksTheHostWithTheOverlayAndTheFlagUp) {
  bridge->pay(row(4, 1, 30, "Chest of gold"));
  ASSERT_EQ(host.pays.size(), 1u);
  const RecordingHost::Pay& asked = host.pays[0];
  EXPECT_EQ(asked.price, 30);
  EXPECT_EQ(asked.name, "Chest of gold");
  EXPECT_EQ(asked.id, 4);
  EXPECT_EQ(asked.type, 1);
  EXPECT_EQ(asked.notifyUrl, std::string(settings::kPayNotifyBase) + "/GameWebServer/fortumonotify");
  EXPECT_TRUE(overlayShown());
  EXPECT_TRUE(bridge->isPaymentInProgress());

  // Two purchases in one second still get distinct decimal ids, the later one greater.
  bridge->pay(row(4, 1, 30, "Chest of gold"));
  ASSERT_EQ(host.pays.size(), 2u);
  EXPECT_GT(std::stoll(host.pays[1].orderId), std::stoll(host.pays[0].orderId));
  EXPECT_EQ(host.pays[1].orderId.find_first_not_of("0123456789"), std::string::npos);
  // Two purchases were opened, so it takes two failures to close them; one left open would still
  // count in the next test, since the bridge is shared.
  bridge->onPayFail();
  bridge->onPayFail();
}

// Type 1 adds to gold and type 3 to diamonds. Type 2 changes neither balance, yet the purchase
// still closes and is announced as a success with code 0.
TEST_F(BridgeUtilsTest, PurchaseResultsCreditByItemTypeAndAreAnnounced) {
  const struct {
    const char* what;
    int amount;
    int type;
    int64_t goldGain;
    int64_t diamondGain;
  } cases[] = {
      {"gold", 10000, 1, 10000, 0},
      {"diamonds", 25, 3, 0, 25},
      {"a type with no balance", 500, 2, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bridge->pay(row(1, c.type, 6, "item"));
    const int64_t gold = player()->getGold();
    const int64_t diamonds = player()->getDiamond();
    // A null first argument does not stop the credit.
    bridge->onPaySuccess(nullptr, c.amount, c.type);
    EXPECT_EQ(player()->getGold(), gold + c.goldGain);
    EXPECT_EQ(player()->getDiamond(), diamonds + c.diamondGain);
    EXPECT_FALSE(bridge->isPaymentInProgress());
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(delivered(), (Events{{50001, 0}}));
  }
  // Stored at once.
  Player restarted;
  // A newly built Player shows the same gold as the shared one, so the credit had already been
  // written to the store and was not only held in memory.
  EXPECT_EQ(restarted.getGold(), player()->getGold());
  EXPECT_TRUE(loggedAbout("BridgeUtils::onPaySuccess=============="));
}

TEST_F(BridgeUtilsTest, AFailedPurchaseCreditsNothingAndIsAnnouncedAsMinusOne) {
  bridge->pay(row(1, 1, 6, "item"));
  const int64_t gold = player()->getGold();
  bridge->onPayFail();
  EXPECT_EQ(player()->getGold(), gold);
  EXPECT_FALSE(bridge->isPaymentInProgress());
  EXPECT_FALSE(overlayShown());
  EXPECT_EQ(delivered(), (Events{{50001, -1}}));
}

// A refused amount still closes its purchase, announced as a failure with code -1. That leaves
// nothing open after the loop, which the second half of the test relies on.
TEST_F(BridgeUtilsTest, HostileAmountsAreRefusedAndAnsweringNothingOpenIsIgnored) {
  for (const int amount : {0, -5000, 1000000001}) {
    SCOPED_TRACE(amount);
    bridge->pay(row(1, 1, 6, "item"));
    const int64_t gold = player()->getGold();
    // Emptied here so that the check after the answer can only be met by a line logged for the
    // refusal.
    logged.clear();
    bridge->onPaySuccess("x", amount, 1);
    EXPECT_EQ(player()->getGold(), gold);
    EXPECT_FALSE(logged.empty());
    EXPECT_EQ(delivered(), (Events{{50001, -1}}));
  }

  const int64_t gold = player()->getGold();
  const int points = player()->points;
  bridge->onPaySuccess(nullptr, 10000, 1);
  bridge->onPayFail();
  bridge->onQueryPointResult(50, 0);
  bridge->onSpendPointResult(7, 0);
  EXPECT_EQ(player()->getGold(), gold);
  EXPECT_EQ(player()->points, points);
  EXPECT_TRUE(delivered().empty());
  EXPECT_TRUE(dialogMessages().empty());

  bridge->spendPoint(3);
  // At five gold per point, accepting -3 would change the balance by -15.
  bridge->onSpendPointResult(-3, 0);  // would take gold away
  EXPECT_EQ(player()->getGold(), gold);
}

TEST_F(BridgeUtilsTest, AnswersFromAnotherThreadAreRefusedUntilTheRenderingThreadDelivers) {
  bridge->pay(row(1, 1, 6, "item"));
  bridge->queryPoint();
  bridge->spendPoint(2);
  const int64_t gold = player()->getGold();
  const int points = player()->points;
  logged.clear();
  // Makes all four kinds of answer from a second thread while a purchase, a query and an exchange
  // are open. Each must leave balances and requests alone and log one line, hence the count of 4
  // below.
  std::thread host([this] {
    bridge->onPaySuccess("x", 500, 1);
    bridge->onPayFail();
    bridge->onQueryPointResult(40, 0);
    bridge->onSpendPointResult(2, 0);
  });
  // The log sink appends to the logged vector from that thread, so the vector may be read only
  // after the join.
  host.join();
  EXPECT_EQ(player()->getGold(), gold);
  EXPECT_EQ(player()->points, points);
  EXPECT_TRUE(bridge->isPaymentInProgress());
  EXPECT_TRUE(delivered().empty());
  EXPECT_EQ(
      std::count_if(logged.begin(), logged.end(),
                    [](const std::string& line) { return line.find("off the rendering thread") != std::string::npos; }),
      4);

  // The requests are still open: the same answers handed over properly count.
  bridge->onPaySuccess("x", 500, 1);
  EXPECT_EQ(player()->getGold(), gold + 500);
  bridge->onQueryPointResult(40, 0);
  EXPECT_EQ(player()->points, 40);
}

// Credits saturate instead of overflowing. Starting 10 below the int64_t maximum, both a purchase
// of 1000 and an exchange of 7 points, worth 35 gold, would pass it, and both end exactly at the
// maximum.
TEST_F(BridgeUtilsTest, CreditsStopAtTheLimitOfAStoredBalanceNearIt) {
  const int64_t before = player()->getGold();
  player()->setGold(std::numeric_limits<int64_t>::max() - 10);
  bridge->pay(row(1, 1, 6, "item"));
  bridge->onPaySuccess("x", 1000, 1);
  EXPECT_EQ(player()->getGold(), std::numeric_limits<int64_t>::max());
  player()->setGold(std::numeric_limits<int64_t>::max() - 10);
  bridge->spendPoint(7);
  bridge->onSpendPointResult(7, 0);
  EXPECT_EQ(player()->getGold(), std::numeric_limits<int64_t>::max());
  player()->setGold(before);  // the one player outlives this test
}

// A good answer stores the points and posts event 50002. A bad one leaves the old 42 in place,
// ignores the 99 that came with it, posts nothing and shows a dialog instead.
TEST_F(BridgeUtilsTest, APointsQueryStoresTheBalanceOrSaysItFailed) {
  bridge->queryPoint();
  EXPECT_EQ(host.queries, 1);
  EXPECT_TRUE(overlayShown());
  bridge->onQueryPointResult(42, 0);
  EXPECT_FALSE(overlayShown());
  EXPECT_EQ(player()->points, 42);
  EXPECT_EQ(delivered(), (Events{{50002, 0}}));

  bridge->queryPoint();
  bridge->onQueryPointResult(99, -1);
  EXPECT_EQ(player()->points, 42);
  EXPECT_TRUE(delivered().empty());
  EXPECT_EQ(dialogMessages(), (std::vector<std::string>{"query points fail"}));
}

// With 10 points held and 7 spent, 3 remain and 7 * 5 = 35 gold is paid. With only 5 held, the
// points stop at 0 but the full 35 is still paid, because the gold follows the amount the host
// confirmed. Any of the error codes here leaves both balances unchanged.
TEST_F(BridgeUtilsTest, ExchangingPointsPaysFivePerPointAndNeverLeavesNegativePoints) {
  const struct {
    int held;
    int spent;
    int code;
    int expectPoints;
    int64_t goldGain;
    const char* messageKey;  // nullptr: empty message
  } cases[] = {
      {10, 7, 0, 3, 35, "exchange_success"}, {5, 7, 0, 0, 35, "exchange_success"}, {10, 7, -4, 10, 0, "exchange_fail"},
      {10, 7, -2, 10, 0, "exchange_fail"},   {10, 7, -9, 10, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    player()->points = c.held;
    const int64_t gold = player()->getGold();
    bridge->spendPoint(c.spent);
    EXPECT_EQ(host.spends.back(), c.spent);
    EXPECT_TRUE(overlayShown());
    bridge->onSpendPointResult(c.spent, c.code);
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(player()->points, c.expectPoints);
    EXPECT_EQ(player()->getGold(), gold + c.goldGain);
    const std::string message = c.messageKey ? CommonDialog::text(c.messageKey) : "";
    // Code -9 has no text of its own, yet a dialog still appears with an empty message; the
    // expected list holds one empty string and is not itself empty.
    EXPECT_EQ(dialogMessages(), (std::vector<std::string>{message}));
    // A confirmed exchange tells the screens to redraw their balances; nothing else posts.
    EXPECT_EQ(delivered(), c.goldGain > 0 ? (Events{{50003, 0}}) : Events{});
    // Removes this case's dialog, so the next case again finds exactly one.
    screen->removeAllChildren();
  }
}

TEST_F(BridgeUtilsTest, AdsPassTheirTypeAndThePaymentFlagMutesTheBackgroundAd) {
  bridge->showAd(AD_TYPE_MORE);
  EXPECT_EQ(host.ads, (std::vector<int>{2}));
  host.ads.clear();

  FishApplication app;
  bridge->pay(row(1, 1, 6, "item"));
  // With a purchase open, going to the background requests no ad. Once the purchase has failed,
  // the same call requests one of type 1.
  app.applicationDidEnterBackground();
  EXPECT_TRUE(host.ads.empty());
  bridge->onPayFail();
  app.applicationDidEnterBackground();
  EXPECT_EQ(host.ads, (std::vector<int>{1}));
}

// The bridge's folder listing: files only, and the working directory left where it was.
TEST_F(BridgeUtilsTest, EverySuccessOfPurchasesInFlightTogetherIsCreditedOnce) {
  // The overlay lifts after 30 s, so a player may buy again before the host answers.
  const int64_t gold = player()->getGold();
  bridge->pay(row(1, 1, 6, "gold"));
  bridge->pay(row(1, 1, 6, "gold"));
  EXPECT_EQ(host.pays.size(), 2u);
  bridge->onPaySuccess("a", 60000, 1);
  // The flag follows the number of open purchases: the first answer takes it from two to one, and
  // only the second clears it.
  EXPECT_TRUE(bridge->isPaymentInProgress()) << "the second is still open";
  bridge->onPaySuccess("b", 60000, 1);
  EXPECT_FALSE(bridge->isPaymentInProgress());
  EXPECT_EQ(player()->getGold(), gold + 120000);
  EXPECT_EQ(delivered(), (Events{{50001, 0}, {50001, 0}}));
  bridge->onPaySuccess("c", 60000, 1);  // a third answer to two purchases
  EXPECT_EQ(player()->getGold(), gold + 120000);

  bridge->pay(row(1, 1, 6, "gold"));
  bridge->pay(row(1, 1, 6, "gold"));
  // The failure closes just one of the two, so the success after it still finds a purchase to
  // credit: 120000 + 60000 = 180000.
  bridge->onPayFail();
  bridge->onPaySuccess("d", 60000, 1);
  EXPECT_EQ(player()->getGold(), gold + 180000);
  EXPECT_FALSE(bridge->isPaymentInProgress());
}

// The amount is checked before the host is asked. The cap of 200000000 points is worth 1000000000
// gold at five per point; one point more is refused with the failure dialog, and neither the host
// nor the overlay is involved. Zero and negative amounts are refused the same way.
TEST_F(BridgeUtilsTest, PointsBeyondTheCreditCapAreNeverSpent) {
  // Checked only after the host had spent them, they were lost.
  struct Case {
    int points;
    int exchangeable;
    bool asked;
  } const cases[] = {
      {200000000, 200000000, true},
      {200000001, 200000000, false},
      {2147483647, 200000000, false},
      {0, 0, false},
      {-3, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    // The helper clamps into the range 0 to 200000000: 200000001 comes back as 200000000, and -3
    // as 0.
    EXPECT_EQ(BridgeUtils::exchangeablePoints(c.points), c.exchangeable);
    host.spends.clear();
    screen->removeAllChildren();
    bridge->spendPoint(c.points);
    EXPECT_EQ(host.spends.empty(), !c.asked);
    if (c.asked) {
      // Answers the accepted request so that it does not stay open into the next case.
      bridge->onSpendPointResult(c.points, 0);
    } else {
      EXPECT_EQ(dialogMessages(), (std::vector<std::string>{CommonDialog::text("exchange_fail")}));
      EXPECT_FALSE(overlayShown());
    }
  }
}

TEST(FileHelperTest, ListsFilesOfANestedFolderWithoutMovingTheWorkingDirectory) {
  const gametest::ScratchDir scratch("file_helper_test");
  ASSERT_TRUE(scratch.ok());
  const fs::path& root = scratch.path();
  fs::create_directories(root / "outer" / "inner" / "sub");
  std::ofstream(root / "outer" / "inner" / "a.png") << "a";
  std::ofstream(root / "outer" / "inner" / "b.txt") << "b";
  const fs::path before = fs::current_path();

  std::vector<std::string> names = FileHelper::getFilesNameFromFolder((root / "outer" / "inner").string());
  // The file system promises no order for directory entries, so the names are sorted before
  // comparing. The subfolder must not appear among them.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.txt"}));
  EXPECT_EQ(fs::current_path(), before);

  reef::setLogSink([](reef::LogLevel, const std::string&, const std::string&) {});
  EXPECT_TRUE(FileHelper::getFilesNameFromFolder((root / "missing").string()).empty());
  EXPECT_TRUE(androidPrintDirFileNames("images").empty());
  reef::setLogSink({});
  // Checked again because the failed listings must also leave the working directory where it was.
  EXPECT_EQ(fs::current_path(), before);
}

}  // namespace
