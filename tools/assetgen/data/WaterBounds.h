#pragma once
// The visible water every path is laid out against, in design points, origin bottom left.
// Wide screens show 1136 x 640; 4:3 screens show 960 x 720; the widest frames the game
// allows (20:9, such as 2400 x 1080) show 1423 x 640. A path end counts as off screen only
// beyond the union of them all.
#include "data/Vec2.h"

namespace assetgen {
namespace data {

struct WaterBounds {
  static constexpr double kWidth = 1136.0;
  static constexpr double kHeight = 640.0;
  static constexpr double kTallHeight = 720.0;
  static constexpr double kWidestWidth = 1423.0;
  // The game multiplies every coordinate it reads by this, so files hold design / 3.
  static constexpr double kFileScale = 3.0;

  static bool inWater(Vec2 p, double inset) {
    return p.x > inset && p.x < kWidth - inset && p.y > inset && p.y < kHeight - inset;
  }
  // Beyond every screen's visible area by at least margin points.
  static bool offScreen(Vec2 p, double margin) {
    return p.x <= -margin || p.x >= kWidestWidth + margin || p.y <= -margin || p.y >= kTallHeight + margin;
  }
  // Whether a fish at p reaching `reach` points around it shows on any screen.
  static bool seen(Vec2 p, double reach) {
    const double dx = p.x < 0.0 ? -p.x : (p.x > kWidestWidth ? p.x - kWidestWidth : 0.0);
    const double dy = p.y < 0.0 ? -p.y : (p.y > kTallHeight ? p.y - kTallHeight : 0.0);
    return dx * dx + dy * dy < reach * reach;
  }
};

}  // namespace data
}  // namespace assetgen
