#pragma once
// The game's half of everything the host does for money or attention: purchases, the
// points-wall exchange and advertisements. Requests go out through HostServices with the
// waiting overlay up; the host's answers come back through the on* callbacks on the
// rendering thread, update the player and post results (50001, 50002) to CommonMsgHandler.
//
// Host answers are not trusted: amounts outside 1..10^9, negative points and answers to
// no open request are logged and ignored, and so is an answer arriving on another thread
// than the one that made the requests (the host must hand it to the rendering thread).
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class ShopModel;

// Passed to the host unchanged.
enum AdType {
  AD_TYPE_NORMAL = 1,  // ad buttons, the idle fishing screen, going to the background
  AD_TYPE_MORE = 2,    // the lobby's "more" button
};

class BridgeUtils {
 public:
  static constexpr int kGoldPerPoint = 5;
  static constexpr int64_t kMaxCredit = 1000000000;
  // The payment service's path: the host's server knows it by this name, kept on purpose
  // (docs/architecture.md).
  static constexpr const char* kNotifyPath = "/GameWebServer/fortumonotify";

  static BridgeUtils* getInstance();

  // Buys the shop row through the host; the answer is onPaySuccess or onPayFail.
  void pay(const ShopModel& item);
  // info is not used and may be null.
  void onPaySuccess(const char* info, int amount, int itemType);
  void onPayFail();

  void queryPoint();
  void onQueryPointResult(int points, int resultCode);
  // Spends points on the wall for kGoldPerPoint gold each. Points that would credit more
  // than kMaxCredit are refused before the host is asked, so none are spent for nothing.
  void spendPoint(int points);
  // How many of `points` one exchange can take: all of them, up to kMaxCredit's worth.
  static int exchangeablePoints(int points);
  void onSpendPointResult(int points, int resultCode);

  void showAd(AdType type);
  std::string getUniqueString() const { return std::string(); }

  // From pay until its result; going to the background shows no ad meanwhile.
  bool isPaymentInProgress() const { return pendingPurchases > 0; }
  // The order id of the latest pay ("" before any).
  std::string getLastOrderId() const;

 private:
  BridgeUtils();
  // Epoch seconds, or one more than the last id when that is not greater: two purchases
  // within a second must not share an id.
  std::string nextOrderId();
  static void showMessage(const std::string& message);
  // False, logged, when called off the thread that made the requests.
  bool onRequestThread(const char* callback) const;

  // Purchases started and not yet answered: the overlay lifts after 30 s and a player may
  // buy again before the first answer, and every success must still be credited.
  int pendingPurchases = 0;
  int64_t lastOrderId = 0;
  int pendingQueries = 0;
  int pendingSpends = 0;
  // The rendering thread, as seen when the latest request went out.
  std::atomic<std::thread::id> requestThread{std::this_thread::get_id()};
};
