#pragma once
// Returns worked out from the tables alone, for a net that finds a lone fish.
#include <vector>

#include "data/FishModel.h"

class BalanceAnalytic {
 public:
  // Chance that isKill() says yes: its draw takes 2^24 equally likely values below 1.
  static double catchChance(const FishModel& kind);
  // Mean of getKillRate(): uniform over rateMin..rateMax.
  static double meanMultiplier(const FishModel& kind);
  // Gold back per gold spent when every net holds exactly this one fish (room rate and
  // level cancel out).
  static double loneFishReturn(const FishModel& kind);
  // Fish per second that the spawner sends of this kind outside formation waves: one single
  // every interval (whole seconds, uniform) plus a team of mean size every team interval.
  static double arrivalRate(const FishModel& kind);
  // A room's lone-fish return: the kinds' returns weighted by their arrival rates.
  static double roomReturn(const std::vector<FishModel>& kinds);
};
