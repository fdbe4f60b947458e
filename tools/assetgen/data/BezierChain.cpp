/*
 * Builds control-point lists for chained cubics, either curved through anchors or straight between
 * two points.
 */
#include "data/BezierChain.h"

namespace assetgen {
namespace data {
namespace {

Vec2 unit(Vec2 v) {
  const double len = length(v);
  // A zero-length difference, from coinciding neighbours, yields the zero vector instead of a
  // division by zero.
  return len > 0.0 ? v * (1.0 / len) : Vec2{};
}

}  // namespace

std::vector<Vec2> BezierChain::smoothThrough(const std::vector<Vec2>& anchors) {
  std::vector<Vec2> points;
  if (anchors.empty()) return points;
  const size_t n = anchors.size();
  std::vector<Vec2> directions(n);
  // An end anchor stands in for its own missing neighbour, so its direction follows the single
  // adjoining chord.
  for (size_t i = 0; i < n; ++i) {
    const Vec2 before = anchors[i > 0 ? i - 1 : i];
    const Vec2 after = anchors[i + 1 < n ? i + 1 : i];
    directions[i] = unit(after - before);
  }
  points.push_back(anchors[0]);
  for (size_t i = 0; i + 1 < n; ++i) {
    const double reach = length(anchors[i + 1] - anchors[i]) / 3.0;
    points.push_back(anchors[i] + directions[i] * reach);
    points.push_back(anchors[i + 1] - directions[i + 1] * reach);
    points.push_back(anchors[i + 1]);
  }
  return points;
}

std::vector<Vec2> BezierChain::straight(Vec2 from, Vec2 to, int pieces) {
  // Below one, pieces counts as one; 2 pieces give 6 steps and so 7 points.
  const int steps = 3 * (pieces < 1 ? 1 : pieces);
  std::vector<Vec2> points;
  for (int i = 0; i <= steps; ++i) points.push_back(lerp(from, to, static_cast<double>(i) / steps));
  return points;
}

}  // namespace data
}  // namespace assetgen
