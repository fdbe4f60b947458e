#pragma once
// Easing wrappers: the inner action runs on a reshaped time curve.
#include "engine/scene/Action.h"

namespace reef {

// Runs past the end and settles back (t' = u²((s+1)u + s) + 1 with u = t - 1, s = 1.70158):
// about 10% overshoot at two thirds of the time, exactly the end value at t = 1. Chains and
// groups inside reach their end at the overshoot.
class EaseBackOut : public IntervalAction {
 public:
  static EaseBackOut* create(IntervalAction* action);
  bool init(IntervalAction* action);

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Action* clone() const override;
  IntervalAction* getInnerAction() const { return inner_.get(); }

  static float curve(float t);

 public:
  EaseBackOut() = default;

 private:
  Handle<IntervalAction> inner_;
};

}  // namespace reef
