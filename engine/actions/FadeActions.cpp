/*
 * Fades a node's opacity in a straight line from the value it has at the start to a fixed goal.
 * FadeIn and FadeOut only fix that goal at 255 or 0 and are each other's reverse.
 */
#include "engine/actions/FadeActions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace reef {

FadeTo* FadeTo::create(float seconds, uint8_t opacity) { return make<FadeTo>(seconds, opacity); }

bool FadeTo::init(float seconds, uint8_t opacity) {
  to_ = opacity;
  return initWithDuration(seconds);
}

void FadeTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // Read at each start, so a rerun fades from the opacity of that moment.
  if (target != nullptr) from_ = target->getOpacity();
}

void FadeTo::update(float t) {
  Node* const target = getTarget();
  if (target == nullptr) return;
  // Clamped: an easing may carry t past 1.
  const float value = static_cast<float>(from_) + (static_cast<float>(to_) - static_cast<float>(from_)) * t;
  // Going 0 to 255 at t = 1.1 gives about 280, which the cast alone would wrap to 24.
  target->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)));
}

Action* FadeTo::clone() const { return create(getDuration(), to_); }

FadeIn* FadeIn::create(float seconds) { return make<FadeIn>(seconds, uint8_t{255}); }

Action* FadeIn::clone() const { return create(getDuration()); }

Action* FadeIn::reverse() const { return FadeOut::create(getDuration()); }

FadeOut* FadeOut::create(float seconds) { return make<FadeOut>(seconds, uint8_t{0}); }

Action* FadeOut::clone() const { return create(getDuration()); }

Action* FadeOut::reverse() const { return FadeIn::create(getDuration()); }

}  // namespace reef
