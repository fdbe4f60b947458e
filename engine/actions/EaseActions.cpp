/*
 * Drives an inner interval action along a curve that overshoots. The wrapper borrows the child's
 * duration, starts and stops the child along with itself, and passes bent progress straight to the
 * child's update.
 */
#include "engine/actions/EaseActions.h"

#include "engine/core/Log.h"

namespace reef {

namespace {
constexpr float kOvershoot = 1.70158f;
}  // namespace

EaseBackOut* EaseBackOut::create(IntervalAction* action) { return make<EaseBackOut>(action); }

bool EaseBackOut::init(IntervalAction* action) {
  if (action == nullptr) {
    logWarn("action", "ease without an action");
    return false;
  }
  inner_ = Handle<IntervalAction>(action);
  return initWithDuration(action->getDuration());
}

float EaseBackOut::curve(float t) {
  const float u = t - 1.0f;
  // At t = 0, u is -1, so this is 1 * (-2.70158 + 1.70158) + 1 = 0.
  return u * u * ((kOvershoot + 1.0f) * u + kOvershoot) + 1.0f;
}

void EaseBackOut::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  inner_->startWithTarget(target);
}

void EaseBackOut::stop() {
  inner_->stop();
  IntervalAction::stop();
}

void EaseBackOut::update(float t) {
  if (getTarget() != nullptr) inner_->update(curve(t));
}

Action* EaseBackOut::clone() const { return create(dynamic_cast<IntervalAction*>(inner_->clone())); }

}  // namespace reef
