#pragma once
// Moves a RadialProgress's percentage from where it is to a value over time.
#include "engine/scene/Action.h"

namespace reef {

class ProgressTo : public IntervalAction {
 public:
  static ProgressTo* create(float duration, float percent);
  bool init(float duration, float percent);

  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 public:
  ProgressTo() = default;

 private:
  float to_ = 0.0f;
  float from_ = 0.0f;
};

}  // namespace reef
