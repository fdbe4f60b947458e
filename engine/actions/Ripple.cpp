/*
 * Makes a grid node's vertices rise and fall in rings. Starting sizes and activates the grid; each
 * update then works out every vertex's lift afresh from its distance to the centre and the
 * progress, so no lift builds up between steps.
 */
#include "engine/actions/Ripple.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GridNode.h"

namespace reef {

namespace {
constexpr float kPi = 3.14159265358979f;
}

Ripple* Ripple::create(float duration, const Size& gridSize, const Vec2& centre, float radius, int waves,
                       float amplitude) {
  return make<Ripple>(duration, gridSize, centre, radius, waves, amplitude);
}

bool Ripple::init(float duration, const Size& gridSize, const Vec2& centre, float radius, int waves, float amplitude) {
  gridSize_ = gridSize;
  centre_ = centre;
  radius_ = radius;
  waves_ = waves;
  amplitude_ = amplitude;
  return initWithDuration(duration);
}

float Ripple::liftAt(float distance, float t) const {
  // This also keeps a zero radius out of the division below.
  if (radius_ <= 0.0f || distance >= radius_) return 0.0f;
  const float fromEdge = radius_ - distance;
  // Squared falloff: with radius 100, a vertex at distance 50 gets 0.25 of the amplitude.
  const float strength = (fromEdge / radius_) * (fromEdge / radius_);
  // As t grows, the same phase is found at a smaller fromEdge, so with positive waves_ the rings
  // travel outwards.
  return std::sin(t * kPi * 2.0f * static_cast<float>(waves_) + fromEdge * 0.1f) * amplitude_ * strength;
}

void Ripple::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  auto* const grid = dynamic_cast<GridNode*>(target);
  if (grid == nullptr) {
    logWarn("action", "ripple on a node that is not a grid node");
    return;
  }
  // Fractions are dropped: a width of 10.8 gives 10 columns.
  const int columns = static_cast<int>(gridSize_.width);
  const int rows = static_cast<int>(gridSize_.height);
  if (grid->getGridColumns() != columns || grid->getGridRows() != rows) grid->setGridSize(columns, rows);
  grid->setGridActive(true);
}

void Ripple::update(float t) {
  auto* const grid = dynamic_cast<GridNode*>(getTarget());
  if (grid == nullptr) return;
  // Inclusive bounds, because n cells in a row have n + 1 vertices.
  for (int i = 0; i <= grid->getGridColumns(); ++i) {
    for (int j = 0; j <= grid->getGridRows(); ++j) {
      grid->setVertexLift(i, j, liftAt(grid->originalVertex(i, j).distance(centre_), t));
    }
  }
}

Action* Ripple::clone() const { return create(getDuration(), gridSize_, centre_, radius_, waves_, amplitude_); }

}  // namespace reef
