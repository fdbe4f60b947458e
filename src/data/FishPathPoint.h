#pragma once
// One point of a fish path, in design coordinates (already scaled from the file's units).

struct FishPathPoint {
  float x = 0.0f;
  float y = 0.0f;
  double progress = 0.0;  // share of the path's length from the first point to this one
};
