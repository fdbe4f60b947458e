/*
 * Turns and scales a node over time. Each action reads the node's rotation or scale when it
 * starts, and each update computes an absolute value from that start, so changes made by others
 * meanwhile are overwritten. The "to" kinds hold a goal and the "by" kinds an amount, which is
 * what lets the latter be reversed.
 */
#include "engine/actions/TurnActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace reef {

namespace {
// Returns the goal itself at t = 1, since from + (to - from) can miss it by a rounding error.
// Progress beyond 0..1 is not clamped, so an overshooting ease carries through.
float lerp(float from, float to, float t) { return t == 1.0f ? to : from + (to - from) * t; }
}  // namespace

// --- RotateTo -----------------------------------------------------------------

RotateTo* RotateTo::create(float seconds, float degrees) { return make<RotateTo>(seconds, degrees); }

bool RotateTo::init(float seconds, float degrees) {
  to_ = degrees;
  return initWithDuration(seconds);
}

void RotateTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  if (target == nullptr) return;
  start_ = target->getRotation();
  // The turn reduced to (-180, 180]: never the long way round.
  float turn = std::fmod(to_ - start_, 360.0f);
  // From 350 to 10, fmod gives -340, which the next line turns into 20. An exact half turn of -180
  // becomes 180, so it always runs in the positive direction.
  if (turn > 180.0f) turn -= 360.0f;
  if (turn <= -180.0f) turn += 360.0f;
  turn_ = turn;
}

void RotateTo::update(float t) {
  // The end writes to_ rather than the sum: going from 350 to 10, the steps climb towards 370 but
  // the node finishes at 10.
  if (Node* const target = getTarget()) target->setRotation(t == 1.0f ? to_ : start_ + turn_ * t);
}

Action* RotateTo::clone() const { return create(getDuration(), to_); }

// --- RotateBy -----------------------------------------------------------------

RotateBy* RotateBy::create(float seconds, float degrees) { return make<RotateBy>(seconds, degrees); }

bool RotateBy::init(float seconds, float degrees) {
  turn_ = degrees;
  return initWithDuration(seconds);
}

void RotateBy::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  if (target != nullptr) start_ = target->getRotation();
}

void RotateBy::update(float t) {
  // The turn is not reduced, so 720 really makes two full turns.
  if (Node* const target = getTarget()) target->setRotation(start_ + turn_ * t);
}

Action* RotateBy::clone() const { return create(getDuration(), turn_); }

Action* RotateBy::reverse() const { return create(getDuration(), -turn_); }

// --- ScaleTo ------------------------------------------------------------------

ScaleTo* ScaleTo::create(float seconds, float scale) { return make<ScaleTo>(seconds, scale, scale); }

ScaleTo* ScaleTo::create(float seconds, float scaleX, float scaleY) { return make<ScaleTo>(seconds, scaleX, scaleY); }

bool ScaleTo::init(float seconds, float scaleX, float scaleY) {
  toX_ = scaleX;
  toY_ = scaleY;
  return initWithDuration(seconds);
}

void ScaleTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  if (target == nullptr) return;
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  Node* const target = getTarget();
  if (target == nullptr) return;
  target->setScaleX(lerp(startX_, toX_, t));
  target->setScaleY(lerp(startY_, toY_, t));
}

Action* ScaleTo::clone() const { return create(getDuration(), toX_, toY_); }

// --- ScaleBy ------------------------------------------------------------------

ScaleBy* ScaleBy::create(float seconds, float factor) { return make<ScaleBy>(seconds, factor, factor); }

ScaleBy* ScaleBy::create(float seconds, float factorX, float factorY) {
  return make<ScaleBy>(seconds, factorX, factorY);
}

bool ScaleBy::init(float seconds, float factorX, float factorY) {
  factorX_ = factorX;
  factorY_ = factorY;
  return initWithDuration(seconds);
}

void ScaleBy::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  if (target == nullptr) return;
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleBy::update(float t) {
  Node* const target = getTarget();
  if (target == nullptr) return;
  // The factor applies to the starting scale, not the current one, so steps do not compound: scale
  // 3 with factor 2 is 4.5 at t = 0.5 and 6 at the end.
  target->setScaleX(lerp(startX_, startX_ * factorX_, t));
  target->setScaleY(lerp(startY_, startY_ * factorY_, t));
}

Action* ScaleBy::clone() const { return create(getDuration(), factorX_, factorY_); }

Action* ScaleBy::reverse() const {
  // Either axis at zero rules out a reverse, so callers must be ready for nullptr.
  if (factorX_ == 0.0f || factorY_ == 0.0f) return nullptr;
  // A factor of 4 is undone by 0.25, applied to whatever scale the node has when the reverse
  // starts.
  return create(getDuration(), 1.0f / factorX_, 1.0f / factorY_);
}

}  // namespace reef
