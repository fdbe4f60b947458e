/*
 * Moves a radial progress node's percentage to a goal, starting from the value read in
 * startWithTarget. Update then blends between the two, and does nothing on another kind of node.
 */
#include "engine/actions/ProgressTo.h"

#include "engine/core/Log.h"
#include "engine/scene/RadialProgress.h"

namespace reef {

ProgressTo* ProgressTo::create(float duration, float percent) { return make<ProgressTo>(duration, percent); }

bool ProgressTo::init(float duration, float percent) {
  to_ = percent;
  return initWithDuration(duration);
}

void ProgressTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  const auto* const progress = dynamic_cast<const RadialProgress*>(target);
  if (progress == nullptr) logWarn("action", "progress action on a node that is not a radial progress");
  from_ = progress != nullptr ? progress->getPercentage() : 0.0f;
}

void ProgressTo::update(float t) {
  if (auto* const progress = dynamic_cast<RadialProgress*>(getTarget()))
    progress->setPercentage(from_ + (to_ - from_) * t);
}

// Copies the goal but not from_, which the copy reads from its own target when started.
Action* ProgressTo::clone() const { return create(getDuration(), to_); }

}  // namespace reef
