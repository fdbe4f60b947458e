#pragma once
// Moves a RadialProgress's percentage from one value to another over time.
#include "engine/scene/Action.h"

namespace reef {

class ProgressFromTo : public IntervalAction {
 public:
  static ProgressFromTo* create(float duration, float from, float to);
  bool init(float duration, float from, float to);

  void update(float t) override;
  Action* clone() const override;
  Action* reverse() const override;

 public:
  ProgressFromTo() = default;

 private:
  float from_ = 0.0f;
  float to_ = 0.0f;
};

}  // namespace reef
