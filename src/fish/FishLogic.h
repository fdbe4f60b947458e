#pragma once
// Decides when which fish enter the fishing screen: once a second it spawns single fish and
// teams of the kinds the room allows, and every 300 s it runs a formation wave. Never in the
// scene graph: it marks itself running so that its timer ticks anyway.
#include <memory>
#include <set>
#include <vector>

#include "engine/scene/Node.h"
#include "fish/FishInfo.h"

class FishWidget;

class FishLogic : public reef::Node {
 public:
  static constexpr double kWaveInterval = 300.0;

  FishLogic();
  ~FishLogic() override;
  bool init() override;

  void updateLogic(float dt);
  // The next run starts a formation wave.
  void callFishGroup() { groupTimer = kWaveInterval; }
  // False while a wave runs or one is already due: a call would start nothing.
  bool canCallFishGroup() const { return !waveActive && groupTimer < kWaveInterval; }
  void freeze() { frozen = true; }
  void unfreeze() { frozen = false; }
  void createFish(FishWidget* fish);

  const std::vector<std::unique_ptr<FishInfo>>& getInfos() const { return infos; }
  double getGroupTimer() const { return groupTimer; }
  bool isFrozen() const { return frozen; }
  bool isFirstFish() const { return firstFish; }

  // Class-wide, kept across spawners.
  static bool waveActive;
  static double waveDuration;

 private:
  void startWave();

  // The registry keys of the running wave's formation, and those seen on screen. Once every
  // one is caught, or has been on screen and left it, the wave is over, however long its
  // time was meant to last: the sea would stand empty until then.
  bool formationRemains();
  std::vector<int> waveFish;
  std::set<int> waveFishSeen;

  std::vector<std::unique_ptr<FishInfo>> infos;
  double groupTimer = 0.0;
  bool frozen = false;
  bool firstFish = true;
  bool refill = false;  // a wave has just ended: the first kind's team comes at once too
};
