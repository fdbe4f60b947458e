#pragma once
// What the water held at one moment of a real session: every registered fish, in registry
// (ascending id) order, with its kind and contact box. The fast Monte-Carlo shoots into
// these instead of guessing how crowded the spawner makes the screen.
#include <vector>

#include "engine/core/Types.h"

struct SampledFish {
  int id = 0;
  int kind = 0;  // index into the kinds list that comes with the samples
  reef::Vec2 position;
  reef::Size box;  // the contact box (the swim picture's size)
  bool onScreen = false;
};

struct WaterSample {
  std::vector<SampledFish> fish;
};
