/*
 * Carries purchases, points queries and points exchanges to the host and applies the answers to
 * the player. Each of these requests notes the calling thread, raises the waiting overlay and adds
 * one to its own counter before it calls HostServices. An answer must arrive on that thread and
 * find its counter above zero; it then takes one off, lifts the overlay, and only after that
 * judges the amount or code. Outcomes leave as events through CommonMsgHandler, as a dialog, or
 * both.
 */
#include "player/BridgeUtils.h"

#include <algorithm>
#include <memory>

#include "BuildSettings.h"
#include "app/CommonGlobal.h"
#include "app/FishApplication.h"
#include "app/HostServices.h"
#include "data/ShopModel.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "player/Player.h"
#include "services/BaseHttpObject.h"
#include "services/CommonMsgHandler.h"
#include "services/TextUtils.h"
#include "ui/CommonDialog.h"
#include "ui/LoadingLayer.h"

namespace {

constexpr const char* kTag = "BridgeUtils";
constexpr const char* kTextTable = "configs/text.property";

Player* player() { return CommonGlobal::getInstance()->getPlayer(); }

// A missing LoadingLayer is tolerated here and in hideOverlay: the request or answer goes on
// without an overlay.
void showOverlay() {
  if (LoadingLayer* const overlay = LoadingLayer::getInstance()) overlay->show("");
}

void hideOverlay() {
  if (LoadingLayer* const overlay = LoadingLayer::getInstance()) overlay->hide(0);
}

// The handler takes ownership of the event. Callers here pass 0 for success and -1 for failure.
void post(int eventId, int resultCode) {
  CommonMsgHandler::sharedMsgHandler()->addHttpEvent(std::make_unique<BaseHttpObject>(eventId, resultCode));
}

std::string localized(const char* key) { return TextUtils::getInstance()->getLocalString(kTextTable, key, true); }

}  // namespace

BridgeUtils* BridgeUtils::getInstance() {
  static BridgeUtils instance;
  return &instance;
}

BridgeUtils::BridgeUtils() {
  // Registered when getInstance first runs. The captured this stays valid until program exit,
  // because the instance is a function-local static.
  FishApplication::setPaymentInProgressQuery([this] { return isPaymentInProgress(); });
}

std::string BridgeUtils::nextOrderId() {
  const int64_t now = reef::Clock::epochSeconds();
  // Ids keep rising within a run even when the clock is set back: with a last id of 5000 and a
  // clock reading 4990, the next id is 5001.
  lastOrderId = now > lastOrderId ? now : lastOrderId + 1;
  return std::to_string(lastOrderId);
}

std::string BridgeUtils::getLastOrderId() const {
  return lastOrderId == 0 ? std::string() : std::to_string(lastOrderId);
}

bool BridgeUtils::onRequestThread(const char* callback) const {
  // requestThread is atomic because this comparison also runs on foreign threads, possibly while a
  // request is writing it. The plain counters may be read only after it has passed.
  if (std::this_thread::get_id() == requestThread.load()) return true;
  // Nothing of the game may be touched from here, not even to read what is pending.
  reef::logError(kTag, "%s arrived off the rendering thread: refused", callback);
  return false;
}

void BridgeUtils::pay(const ShopModel& item) {
  requestThread = std::this_thread::get_id();
  showOverlay();
  const std::string orderId = nextOrderId();
  const std::string notifyUrl = std::string(settings::kPayNotifyBase) + kNotifyPath;
  // Counted before the host is called, so an answer delivered from inside that call already finds
  // its purchase open.
  ++pendingPurchases;
  HostServices::get().pay(orderId, item.getRmb(), item.getName_en(), item.getId(), notifyUrl, item.getType());
}

void BridgeUtils::onPaySuccess(const char*, int amount, int itemType) {
  if (!onRequestThread("purchase success")) return;
  if (pendingPurchases <= 0) {
    reef::logWarn(kTag, "purchase success (amount %d, type %d) with no purchase open: ignored", amount, itemType);
    return;
  }
  // The purchase closes before the amount is judged, so a refused amount also ends
  // isPaymentInProgress and lifts the overlay.
  --pendingPurchases;
  hideOverlay();
  reef::logInfo(kTag, "BridgeUtils::onPaySuccess==============");
  if (amount <= 0 || amount > kMaxCredit) {
    reef::logError(kTag, "purchase amount %d refused: not in 1..%lld", amount, static_cast<long long>(kMaxCredit));
    post(BaseHttpObject::kPayResultEvent, -1);
    return;
  }
  if (itemType == ShopModel::kTypeGold) {
    player()->addGold(amount);
  } else if (itemType == ShopModel::kTypeDiamond) {
    player()->addDiamond(amount);
  } else {
    reef::logWarn(kTag, "purchase of item type %d credits nothing", itemType);
  }
  post(BaseHttpObject::kPayResultEvent, 0);
}

void BridgeUtils::onPayFail() {
  if (!onRequestThread("purchase failure")) return;
  if (pendingPurchases <= 0) {
    reef::logWarn(kTag, "purchase failure with no purchase open: ignored");
    return;
  }
  --pendingPurchases;
  hideOverlay();
  post(BaseHttpObject::kPayResultEvent, -1);
}

void BridgeUtils::queryPoint() {
  requestThread = std::this_thread::get_id();
  showOverlay();
  ++pendingQueries;
  HostServices::get().queryPoint();
}

void BridgeUtils::onQueryPointResult(int points, int resultCode) {
  if (!onRequestThread("points answer")) return;
  if (pendingQueries <= 0) {
    reef::logWarn(kTag, "points answer (%d, code %d) with no query open: ignored", points, resultCode);
    return;
  }
  --pendingQueries;
  hideOverlay();
  // A negative balance is turned into a failure code, so it takes the dialog path below and leaves
  // the player's points as they were.
  if (resultCode == 0 && points < 0) {
    reef::logError(kTag, "points balance %d refused: negative", points);
    resultCode = -1;
  }
  if (resultCode != 0) {
    // Fixed, untranslated on purpose.
    showMessage("query points fail");
    return;
  }
  player()->points = points;
  post(BaseHttpObject::kPointQueryEvent, 0);
}

// The cap is 1000000000 / 5 = 200000000 points, so the result fits an int. Given 250000000 it
// returns 200000000, which differs from the request, and spendPoint uses that difference to refuse
// it.
int BridgeUtils::exchangeablePoints(int points) {
  const int64_t most = kMaxCredit / kGoldPerPoint;
  return points <= 0 ? 0 : static_cast<int>(std::min<int64_t>(points, most));
}

void BridgeUtils::spendPoint(int points) {
  // The host spends what it is asked for; gold the game would refuse must not cost points.
  if (points <= 0 || exchangeablePoints(points) != points) {
    reef::logError(kTag, "exchange of %d points refused before asking the host: not in 1..%lld", points,
                   static_cast<long long>(kMaxCredit / kGoldPerPoint));
    showMessage(localized("exchange_fail"));
    return;
  }
  requestThread = std::this_thread::get_id();
  showOverlay();
  ++pendingSpends;
  HostServices::get().spendPoint(points);
}

void BridgeUtils::onSpendPointResult(int points, int resultCode) {
  if (!onRequestThread("exchange answer")) return;
  if (pendingSpends <= 0) {
    reef::logWarn(kTag, "exchange answer (%d, code %d) with no exchange open: ignored", points, resultCode);
    return;
  }
  --pendingSpends;
  hideOverlay();
  std::string message;
  if (resultCode == 0) {
    // The product is widened to 64 bits before multiplying: 500000000 points would give
    // 2500000000, too large for an int. Zero passes and credits nothing.
    if (points < 0 || static_cast<int64_t>(points) * kGoldPerPoint > kMaxCredit) {
      reef::logError(kTag, "exchange of %d points refused: not in 0..%lld", points,
                     static_cast<long long>(kMaxCredit / kGoldPerPoint));
      message = localized("exchange_fail");
    } else {
      Player* const p = player();
      // The local balance is only the last reported one and may be behind the host's, so it stops
      // at 0: holding 30 with 50 spent leaves 0, and the gold credit is still 50 * 5 = 250.
      p->points = p->points - points < 0 ? 0 : p->points - points;
      p->addGold(static_cast<int64_t>(points) * kGoldPerPoint);
      message = localized("exchange_success");
      post(BaseHttpObject::kPointSpendEvent, 0);
    }
  } else if (resultCode == -4 || resultCode == -2) {
    message = localized("exchange_fail");
  }
  showMessage(message);
}

// An ad raises no overlay and opens no counter, since no callback here answers it.
void BridgeUtils::showAd(AdType type) { HostServices::get().showAd(static_cast<int>(type)); }

void BridgeUtils::showMessage(const std::string& message) {
  if (CommonDialog* const dialog = CommonDialog::create(message)) dialog->show();
}
