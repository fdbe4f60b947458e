#include "fish/FishBezier.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/scene/Node.h"

namespace {

// The cubic's weights at t, single precision on purpose: recorded paths must land on the
// same points on every device. Both coordinates share them.
struct BezierWeights {
  float w0, w1, w2, w3;
};

BezierWeights weightsAt(float t) {
  return {powf(1 - t, 3), 3.0f * t * powf(1 - t, 2), 3.0f * powf(t, 2) * (1 - t), powf(t, 3)};
}

// One coordinate of the cubic from 0 through b and c to d.
float bezierAt(float b, float c, float d, const BezierWeights& w) {
  const float a = 0.0f;
  return w.w0 * a + w.w1 * b + w.w2 * c + w.w3 * d;
}

}  // namespace

FishBezier* FishBezier::create(float duration, const _FishBezierConfig& config) {
  FishBezier* const action = reef::spawn<FishBezier>();
  return action->initWithDuration(duration, config) ? action : nullptr;
}

bool FishBezier::initWithDuration(float duration, const _FishBezierConfig& piece) {
  if (!reef::IntervalAction::initWithDuration(duration)) return false;
  config = piece;
  return true;
}

reef::Action* FishBezier::clone() const { return create(getDuration(), config); }

reef::Action* FishBezier::reverse() const {
  _FishBezierConfig back;
  back.endPosition = -config.endPosition;
  back.controlPoint1 = config.controlPoint2 - config.endPosition;
  back.controlPoint2 = config.controlPoint1 - config.endPosition;
  return create(getDuration(), back);
}

void FishBezier::startWithTarget(reef::Node* target) {
  reef::IntervalAction::startWithTarget(target);
  startPosition = previousPosition = target->getPosition();
  config.endPosition -= startPosition;
  config.controlPoint1 -= startPosition;
  config.controlPoint2 -= startPosition;
}

void FishBezier::update(float t) {
  reef::Node* const target = getTarget();
  if (!target) return;
  const BezierWeights w = weightsAt(t);
  const float x = bezierAt(config.controlPoint1.x, config.controlPoint2.x, config.endPosition.x, w);
  const float y = bezierAt(config.controlPoint1.y, config.controlPoint2.y, config.endPosition.y, w);

  const reef::Vec2 current = target->getPosition();
  startPosition += current - previousPosition;
  const reef::Vec2 next = startPosition + reef::Vec2(x, y);
  if (next == current) return;

  target->setPosition(next);
  target->setRotation(headingRotation(current, next));
  previousPosition = next;
}

float FishBezier::headingRotation(const reef::Vec2& from, const reef::Vec2& to) {
  const float angle = atan2f(to.y - from.y, to.x - from.x);
  const float degrees = angle * 180.0f;
  // 3.1416, not pi: the heading every fish has always had (kept on purpose: docs/architecture.md).
  return static_cast<float>(90.0 - static_cast<double>(degrees) / 3.1416);
}
