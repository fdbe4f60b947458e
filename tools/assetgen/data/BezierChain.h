#pragma once
// Builds the point lists that the fish walk: a chain of cubic pieces P0->P3, P3->P6, ...
// with the two points between each pair as control points, so every list has 3k + 1 points.
#include <vector>

#include "data/Vec2.h"

namespace assetgen {
namespace data {

class BezierChain {
 public:
  // A piece between every two neighbouring anchors. At each inner anchor both control
  // points lie on one line (the Catmull-Rom direction), so the fish turns without a snap;
  // each control point sits a third of its own piece's chord away, which keeps uneven
  // anchor spacing from throwing loops.
  static std::vector<Vec2> smoothThrough(const std::vector<Vec2>& anchors);

  // A straight run as evenly spaced points: a cubic with controls at the thirds moves at
  // constant speed, so a formation keeps its shape along the whole run.
  static std::vector<Vec2> straight(Vec2 from, Vec2 to, int pieces);
};

}  // namespace data
}  // namespace assetgen
