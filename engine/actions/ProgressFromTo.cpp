/*
 * Sets a radial progress node's percentage on a straight line between two fixed ends, ignoring
 * what it showed before; targets of another type are left alone.
 */
#include "engine/actions/ProgressFromTo.h"

#include "engine/scene/RadialProgress.h"

namespace reef {

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
  return make<ProgressFromTo>(duration, from, to);
}

bool ProgressFromTo::init(float duration, float from, float to) {
  from_ = from;
  to_ = to;
  return initWithDuration(duration);
}

void ProgressFromTo::update(float t) {
  if (auto* const progress = dynamic_cast<RadialProgress*>(getTarget()))
    progress->setPercentage(from_ + (to_ - from_) * t);
}

Action* ProgressFromTo::clone() const { return create(getDuration(), from_, to_); }

// Swapping the ends is enough, since both are known before the start.
Action* ProgressFromTo::reverse() const { return create(getDuration(), to_, from_); }

}  // namespace reef
