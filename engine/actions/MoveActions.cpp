/*
 * Moves a node along a straight line or in hops. MoveBy and JumpBy remember the position they last
 * wrote and fold any outside change into their start point, while MoveTo writes absolute positions
 * and overrides other movers. All three read the node's position when they start, so
 * startWithTarget must come before update.
 */
#include "engine/actions/MoveActions.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace reef {

// --- MoveBy -------------------------------------------------------------------

MoveBy* MoveBy::create(float seconds, const Vec2& delta) { return make<MoveBy>(seconds, delta); }

bool MoveBy::init(float seconds, const Vec2& delta) {
  delta_ = delta;
  return initWithDuration(seconds);
}

void MoveBy::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // previous_ must match the real position here, or the first update would take the difference for
  // outside movement.
  if (target != nullptr) start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
  Node* const target = getTarget();
  if (target == nullptr) return;
  // Whatever moved the node since our last step is kept, not undone.
  const Vec2 current = target->getPosition();
  // With a start of 0 and a delta of 100, t = 0.5 puts the node at 50. If something then pushes it
  // to 60, start_ becomes 10 and t = 0.6 gives 70.
  start_ += current - previous_;
  const Vec2 next = start_ + delta_ * t;
  target->setPosition(next);
  previous_ = next;
}

Action* MoveBy::clone() const { return create(getDuration(), delta_); }

Action* MoveBy::reverse() const { return create(getDuration(), -delta_); }

// --- MoveTo -------------------------------------------------------------------

MoveTo* MoveTo::create(float seconds, const Vec2& to) { return make<MoveTo>(seconds, to); }

bool MoveTo::init(float seconds, const Vec2& to) {
  to_ = to;
  return initWithDuration(seconds);
}

void MoveTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  if (target != nullptr) start_ = target->getPosition();
}

void MoveTo::update(float t) {
  Node* const target = getTarget();
  if (target == nullptr) return;
  // start + (to - start) * 1 is not always `to` in float; the end must be.
  target->setPosition(t == 1.0f ? to_ : start_ + (to_ - start_) * t);
}

Action* MoveTo::clone() const { return create(getDuration(), to_); }

// --- JumpBy -------------------------------------------------------------------

JumpBy* JumpBy::create(float seconds, const Vec2& delta, float height, int jumps) {
  return make<JumpBy>(seconds, delta, height, jumps);
}

bool JumpBy::init(float seconds, const Vec2& delta, float height, int jumps) {
  // At least one hop is needed: with 0, hop would stay 0 and the node would never lift.
  if (jumps < 1) {
    logWarn("action", "jump with %d hops made a single hop", jumps);
    jumps = 1;
  }
  delta_ = delta;
  height_ = height;
  jumps_ = jumps;
  return initWithDuration(seconds);
}

void JumpBy::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  if (target != nullptr) start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
  Node* const target = getTarget();
  if (target == nullptr) return;
  // Each hop is a parabola of the given height on top of the straight travel.
  const float hop = std::fmod(t * static_cast<float>(jumps_), 1.0f);
  // The factor 4 makes the peak equal height_, as hop * (1 - hop) is at most 0.25. With 2 jumps, t
  // = 0.25 gives hop 0.5 and full height; t = 1 gives hop 0, so no lift remains.
  const float lift = height_ * 4.0f * hop * (1.0f - hop);
  const Vec2 current = target->getPosition();
  start_ += current - previous_;
  const Vec2 next = start_ + Vec2(delta_.x * t, delta_.y * t + lift);
  target->setPosition(next);
  previous_ = next;
}

Action* JumpBy::clone() const { return create(getDuration(), delta_, height_, jumps_); }

// Only the travel is negated; the height keeps its sign, so the way back also hops upwards.
Action* JumpBy::reverse() const { return create(getDuration(), -delta_, height_, jumps_); }

}  // namespace reef
