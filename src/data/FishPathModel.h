#pragma once
// One fish path: its points in file order and its polyline length. The last six fields
// belong to formation paths only; ordinary paths leave them at zero.
#include <map>

#include "data/FishPathPoint.h"

struct FishPathModel {
  std::map<int, FishPathPoint> points;  // point index 0, 1, 2, ... -> point
  double length = 0.0;
  int fish_id = 0;   // the fish kind that swims this path in a formation
  int speed = 0;     // design units per second
  int numcount = 0;  // fish following each other on the path
  double start_time = 0.0;
  double between_time = 0.0;
  double total_time = 0.0;  // how long the formation wave lasts
};
