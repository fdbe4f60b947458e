/*
 * Plays the host's side of ads, payments and points. Each request is recorded and logged; those
 * that get an answer queue a closure with a countdown through later(). tick, run from the engine's
 * frame hook once start has been called, delivers the closures that fall due. The points balance
 * is shared state that changes only when a spend is delivered.
 */
#include "DesktopServices.h"

#include <cstdlib>
#include <utility>

#include "data/ShopModel.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "player/BridgeUtils.h"

namespace {
constexpr const char* kTag = "host";
constexpr const char* kHookKey = "DesktopServices";
constexpr int kRefusedCode = -4;  // the wall's answer when the balance is short

// The amount a shop row names: its "gold" text ("10000"), whatever the currency.
int rowAmount(int id) {
  const auto row = ShopModel::models.find(id);
  if (row == ShopModel::models.end()) return 0;
  return std::atoi(row->second.getGold().c_str());
}
}  // namespace

void DesktopServices::configure(PayAnswer pay, double delaySeconds, int64_t points) {
  payAnswer_ = pay;
  delay_ = delaySeconds;
  points_ = points;
}

void DesktopServices::start() {
  reef::Engine::get().addFrameHook(kHookKey, [this](float dt) { tick(dt); });
}

// The delay is fixed when the request is queued, so a later configure changes only new requests.
void DesktopServices::later(std::function<void()> deliver) { answers_.push_back({delay_, std::move(deliver)}); }

void DesktopServices::tick(float dt) {
  // Due answers are taken out first: an answer may lead to a new request.
  std::vector<Answer> due;
  std::vector<Answer> waiting;
  // With a delay of 1 and frames of 0.25 s, an answer goes 0.75, 0.5, 0.25, 0 and is delivered on
  // the fourth tick. The small tolerance absorbs rounding left by repeated subtraction.
  for (Answer& answer : answers_) {
    answer.due -= dt;
    (answer.due <= 1e-9 ? due : waiting).push_back(std::move(answer));
  }
  answers_.swap(waiting);
  for (const Answer& answer : due) answer.deliver();
}

void DesktopServices::showAd(int type) {
  ads_.push_back(type);
  reef::logInfo(kTag, "showAd(%d)", type);
}

void DesktopServices::pay(const std::string& orderId, int price, const std::string& name, int id,
                          const std::string& notifyUrl, int type) {
  payments_.push_back({orderId, price, name, id, notifyUrl, type});
  reef::logInfo(kTag, "pay(order %s, price %d, \"%s\", id %d, %s, type %d)", orderId.c_str(), price, name.c_str(), id,
                notifyUrl.c_str(), type);
  switch (payAnswer_) {
    case PayAnswer::Success: {
      const int amount = rowAmount(id);
      // Captured by value, because the caller's order string may be gone when the answer falls
      // due.
      later([orderId, amount, type] { BridgeUtils::getInstance()->onPaySuccess(orderId.c_str(), amount, type); });
      break;
    }
    case PayAnswer::Fail:
      later([] { BridgeUtils::getInstance()->onPayFail(); });
      break;
    case PayAnswer::Never:
      break;
  }
}

void DesktopServices::queryPoint() {
  ++pointQueries_;
  reef::logInfo(kTag, "queryPoint()");
  later([this] { BridgeUtils::getInstance()->onQueryPointResult(static_cast<int>(points_), 0); });
}

void DesktopServices::spendPoint(int points) {
  pointSpends_.push_back(points);
  reef::logInfo(kTag, "spendPoint(%d)", points);
  later([this, points] {
    // The balance is checked at delivery: with 100 points and two queued spends of 60, the first
    // leaves 40 and the second is refused.
    if (points < 0 || points > points_) {
      BridgeUtils::getInstance()->onSpendPointResult(points, kRefusedCode);
      return;
    }
    points_ -= points;
    BridgeUtils::getInstance()->onSpendPointResult(points, 0);
  });
}
