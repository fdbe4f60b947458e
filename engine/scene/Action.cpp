#include "engine/scene/Action.h"

#include <algorithm>
#include <cfloat>

namespace reef {

void Action::startWithTarget(Node* target) {
  target_ = target;
  originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

bool IntervalAction::initWithDuration(float seconds) {
  // A zero duration would divide by zero in step(); it means "done on the first step".
  duration_ = std::max(seconds, FLT_EPSILON);
  return true;
}

void IntervalAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0.0;
  firstTick_ = true;
  started_ = true;
}

void IntervalAction::step(float dt) {
  if (firstTick_) {
    firstTick_ = false;
    // An instant-length action ends on its first step instead of showing t = 0 first.
    elapsed_ = duration_ <= FLT_EPSILON ? duration_ : 0.0;
  } else {
    elapsed_ += dt;
  }
  update(static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0)));
}

void InstantAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

void InstantAction::step(float /*dt*/) {
  done_ = true;
  update(1.0f);
}

}  // namespace reef
