#pragma once
// The spawner's bookkeeping for one fish kind: its single and team spawn clocks.
#include "data/FishModel.h"

class FishInfo {
 public:
  virtual ~FishInfo() = default;
  bool init(const FishModel& kind);

  FishModel model;
  float passTime = 0.0f;
  int nextCreateTime = 0;
  float teamPassTime = 0.0f;
  int nextTeamCreateTime = 0;
};
