#pragma once
// Rings spreading over a GridNode: every grid vertex within `radius` of the centre rises
// and falls as a sine of time and distance, strongest at the centre.
#include "engine/core/Types.h"
#include "engine/scene/Action.h"

namespace reef {

class Ripple : public IntervalAction {
 public:
  // centre in world points; `waves` full waves pass during one duration.
  static Ripple* create(float duration, const Size& gridSize, const Vec2& centre, float radius, int waves,
                        float amplitude);
  bool init(float duration, const Size& gridSize, const Vec2& centre, float radius, int waves, float amplitude);

  // The lift of a vertex at `distance` from the centre at progress t.
  float liftAt(float distance, float t) const;

  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 public:
  Ripple() = default;

 private:
  Size gridSize_;
  Vec2 centre_;
  float radius_ = 0.0f;
  int waves_ = 0;
  float amplitude_ = 0.0f;
};

}  // namespace reef
