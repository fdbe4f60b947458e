/*
 * Copies a fish kind, zeroes both clocks and draws first intervals.
 */
#include "fish/FishInfo.h"

bool FishInfo::init(const FishModel& kind) {
  model = kind;
  passTime = 0.0f;
  nextCreateTime = model.getNextCreateTime();
  teamPassTime = 0.0f;
  nextTeamCreateTime = model.getNextTeamCreateTime();
  return true;
}
