/*
 * Tracks the day's reward steps and the seconds spent online, and pays gold when a step is
 * claimed. First use loads the stored statuses, or writes a fresh set when they are absent,
 * malformed or from another date, and starts the timer that advances the seconds. The countdown
 * and status queries compare those seconds with each step's minimum from OnlineModel. A claim
 * makes the same comparison itself, then restarts the seconds, credits the player and stores the
 * statuses.
 */
#include "player/OnlineRewardsLogic.h"

#include <cstdlib>
#include <string>

#include "app/CommonGlobal.h"
#include "data/OnlineModel.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Store.h"
#include "player/Player.h"
#include "services/StringUtil.h"
#include "services/TimeUtil.h"

namespace {

constexpr const char* kTag = "OnlineRewardsLogic";
constexpr const char* kTimerKey = "OnlineRewardsLogic::updateLogic";

OnlineModel stepRow(int step) { return OnlineModel::getInstance()->getModel(step); }

}  // namespace

OnlineRewardsLogic* OnlineRewardsLogic::getInstance() {
  // The lambda runs once, on the first call. No scene will ever enter this node, so
  // enterWithoutParent does that in its place.
  static OnlineRewardsLogic* const instance = [] {
    OnlineRewardsLogic* const made = reef::construct<OnlineRewardsLogic>();
    made->enterWithoutParent();
    made->init();
    return made;
  }();
  return instance;
}

bool OnlineRewardsLogic::init() {
  if (!reef::Node::init()) return false;
  onlineSeconds = 0;
  loadStatuses();
  schedule(
      kTimerKey, [this](float dt) { updateLogic(dt); }, 1.0f);
  return true;
}

// Each early return goes through resetOnlineRewards, which both fills and stores the list, so
// statuses_ holds kStepCount entries on every way out.
void OnlineRewardsLogic::loadStatuses() {
  const std::string stored = reef::Store::get().getString(kStoreKey, "");
  if (stored.empty()) {
    resetOnlineRewards();
    return;
  }
  statuses_.clear();
  const std::string plain = StringUtil::xorDecodeString(stored);
  std::vector<std::string> parts;
  StringUtil::split(plain, ":", parts);
  if (parts.size() < 2) {
    // Left empty, the rewards window would read past the list: start the day afresh.
    reef::logWarn(kTag, "stored rewards \"%s\" have no date part; starting a fresh day", plain.c_str());
    resetOnlineRewards();
    return;
  }
  if (parts[0] != TimeUtil::getCurrentTimeStr()) {
    resetOnlineRewards();
    return;
  }
  std::vector<std::string> statusTexts;
  StringUtil::split(parts[1], "|", statusTexts);
  if (statusTexts.size() != static_cast<size_t>(kStepCount)) {
    reef::logWarn(kTag, "stored rewards \"%s\" do not hold %d statuses; starting a fresh day", plain.c_str(),
                  kStepCount);
    resetOnlineRewards();
    return;
  }
  // Text that is not a number reads as 0, which is kWaiting.
  for (const std::string& text : statusTexts) statuses_.push_back(std::atoi(text.c_str()));
}

void OnlineRewardsLogic::updateLogic(float dt) {
  onlineSeconds = static_cast<int64_t>(static_cast<float>(onlineSeconds) + dt);
}

// The first waiting step alone decides the result. If it needs 60 seconds, 45 online give 15,
// while 75 give -15, returned as 0.
int OnlineRewardsLogic::getCurrentCountDown() const {
  for (size_t step = 0; step < statuses_.size(); ++step) {
    if (statuses_[step] != kWaiting) continue;
    const int64_t left = stepRow(static_cast<int>(step)).getMin() - onlineSeconds;
    return left < 1 ? 0 : static_cast<int>(left);
  }
  return 0;
}

// Works on a copy, so kClaimable never gets into statuses_ and from there into the store.
std::vector<int> OnlineRewardsLogic::getCurrentStatus() const {
  std::vector<int> result = statuses_;
  for (size_t step = 0; step < result.size(); ++step) {
    if (result[step] != kClaimed && stepRow(static_cast<int>(step)).getMin() <= onlineSeconds) {
      result[step] = kClaimable;
      break;
    }
  }
  return result;
}

bool OnlineRewardsLogic::getRewards(int step) {
  if (step < 0 || step >= static_cast<int>(statuses_.size())) {
    reef::logWarn(kTag, "no reward step %d", step);
    return false;
  }
  // With statuses 1|0|0|0|0, step 2 is refused here because step 1 still waits, step 0 is refused
  // below as already claimed, and step 1 goes on to the time check.
  for (int before = 0; before < step; ++before) {
    if (statuses_[before] == kWaiting) return false;
  }
  if (statuses_[step] == kClaimed) return false;
  const OnlineModel row = stepRow(step);
  if (onlineSeconds < row.getMin()) return false;

  // The next step's wait starts from this claim and surplus time is not carried over: 75 seconds
  // spent on a 60-second step still leave 0.
  onlineSeconds = 0;
  statuses_[step] = kClaimed;
  Player* const player = CommonGlobal::getInstance()->getPlayer();
  player->addGold(row.getGold());
  saveOnlineRewards();
  return true;
}

void OnlineRewardsLogic::resetOnlineRewards() {
  statuses_.assign(kStepCount, kWaiting);
  saveOnlineRewards();
}

// Writes the form loadStatuses reads: the date, a colon, then the statuses, such as 1|1|0|0|0. The
// bar goes only between entries, so splitting gives back the same number of statuses. A change to
// either separator must be made in both methods.
void OnlineRewardsLogic::saveOnlineRewards() {
  std::string plain = TimeUtil::getCurrentTimeStr() + ":";
  for (size_t i = 0; i < statuses_.size(); ++i) {
    if (i > 0) plain += "|";
    plain += std::to_string(statuses_[i]);
  }
  reef::Store& store = reef::Store::get();
  store.setString(kStoreKey, StringUtil::xorEncodeString(plain));
  store.flush();
}
