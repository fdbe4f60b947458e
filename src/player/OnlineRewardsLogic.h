#pragma once
// Timed online rewards: five steps a day, each claimable after its number of seconds in the
// app (counted from launch or from the previous claim), claimed strictly in order, once per
// calendar day. The claimed steps are stored under "ONLINE_REWARDS_KEY" as
// "YYYY-MM-DD:s0|s1|s2|s3|s4", scrambled.
//
// A node only to own its one-second timer; it is never in a scene.
#include <cstdint>
#include <vector>

#include "engine/scene/Node.h"

class OnlineRewardsLogic : public reef::Node {
 public:
  static constexpr const char* kStoreKey = "ONLINE_REWARDS_KEY";
  static constexpr int kStepCount = 5;
  // Status codes: 0 waiting, 1 claimed today, 2 claimable now (never stored).
  static constexpr int kWaiting = 0;
  static constexpr int kClaimed = 1;
  static constexpr int kClaimable = 2;

  // Created, marked running and initialised on first use.
  static OnlineRewardsLogic* getInstance();

  // Online seconds to 0, statuses from the store, the one-second timer.
  bool init() override;
  // The timer's tick: adds the whole seconds of dt (the fraction is dropped).
  void updateLogic(float dt);

  // Seconds left for the first unclaimed step; 0 when all are claimed or it is due.
  int getCurrentCountDown() const;
  // The statuses with the first due unclaimed step marked 2.
  std::vector<int> getCurrentStatus() const;
  std::vector<int> get_status_list() const { return statuses_; }
  // Claims a step: true when credited and stored.
  bool getRewards(int step);

  // Today's date with five zeros, stored and in memory; the seconds are kept.
  void resetOnlineRewards();
  void saveOnlineRewards();

  int64_t getOnlineSeconds() const { return onlineSeconds; }

  OnlineRewardsLogic() = default;

 private:
  void loadStatuses();

  int64_t onlineSeconds = 0;
  std::vector<int> statuses_;
};
