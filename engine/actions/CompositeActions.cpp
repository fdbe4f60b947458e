/*
 * Combines actions into chains, parallel groups and repeats, and supplies the plain delay used as
 * filler. Sequence, Spawn and Repeat compute a total duration from their children, then turn their
 * own progress t from 0 to 1 back into seconds and from there into each child's local progress.
 * RepeatForever has no total and steps its child by frame time instead. Each child goes through
 * startWithTarget(), update() or step(), and stop(). A child's callback may stop the whole
 * composite in the middle of an update, so the target is checked again after such calls.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace reef {

namespace {
constexpr const char* kTag = "action";
// A child that ends at once may end again at once; cap the restarts of one frame.
constexpr int kMaxRestartsPerStep = 64;

// Rejects an empty list, a null child or a negative partDuration(), which marks an action with no
// end. Totals and local progress could not be computed from such a child. A failed clone in the
// list is caught here as well.
bool acceptChildren(Action* const* actions, std::size_t count, const char* what) {
  if (count == 0) {
    logWarn(kTag, "%s without actions", what);
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (actions[i] == nullptr || actions[i]->partDuration() < 0.0f) {
      logWarn(kTag, "%s given a missing or endless action", what);
      return false;
    }
  }
  return true;
}

template <class Parts>
std::vector<Action*> clones(const Parts& parts) {
  std::vector<Action*> out;
  out.reserve(parts.size());
  for (const auto& part : parts) out.push_back(part.action->clone());
  return out;
}
}  // namespace

// --- DelayTime ----------------------------------------------------------------

DelayTime* DelayTime::create(float seconds) { return make<DelayTime>(seconds); }

Action* DelayTime::clone() const { return create(getDuration()); }

Action* DelayTime::reverse() const { return create(getDuration()); }

// --- Sequence -----------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<Action*> actions) {
  Sequence* const sequence = spawn<Sequence>();
  return sequence->initParts(actions.begin(), actions.size()) ? sequence : nullptr;
}

Sequence* Sequence::create(const std::vector<Action*>& actions) {
  Sequence* const sequence = spawn<Sequence>();
  return sequence->init(actions) ? sequence : nullptr;
}

bool Sequence::init(const std::vector<Action*>& actions) { return initParts(actions.data(), actions.size()); }

bool Sequence::initParts(Action* const* actions, std::size_t count) {
  if (!acceptChildren(actions, count, "sequence")) return false;
  float end = 0.0f;
  parts_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Stores running end times rather than lengths: children of 0.5, 0 and 1.5 s get the ends 0.5,
    // 0.5 and 2.0, and the last one is the total.
    end += actions[i]->partDuration();
    // Only an exact DelayTime counts as idle and is spared update() calls; a class derived from it
    // still gets them.
    parts_.push_back({Handle<Action>(actions[i]), end, typeid(*actions[i]) == typeid(DelayTime)});
  }
  enterPart(0);
  return initWithDuration(end);
}

// Caches the values of one child for update(). An index past the last child sets current_ to null,
// which ends the loop there and leaves stop() nothing to stop.
void Sequence::enterPart(std::size_t index) {
  currentIndex_ = index;
  currentStarted_ = false;
  if (index >= parts_.size()) {
    current_ = nullptr;
    return;
  }
  const Part& part = parts_[index];
  current_ = part.action.get();
  currentBegin_ = index == 0 ? 0.0f : parts_[index - 1].end;
  currentEnd_ = part.end;
  currentIdle_ = part.idle;
}

// Going back to the first child lets the same sequence run again, for instance inside Repeat.
void Sequence::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  enterPart(0);
}

void Sequence::stop() {
  // Children already passed were stopped by update(), and later ones never started, so at most the
  // current child needs stopping.
  if (currentStarted_ && current_ != nullptr) current_->stop();
  currentStarted_ = false;
  IntervalAction::stop();
}

// With children of 0.5 and 1.5 s, t = 0.5 gives now = 1.0: the first child gets its final
// update(1) and is stopped, then the second starts and gets (1.0 - 0.5) / 1.5, about 0.33. A child
// of zero length is started, finished and stopped within one pass.
void Sequence::update(float t) {
  Node* const target = getTarget();
  if (target == nullptr) return;
  const float now = t * getDuration();
  while (current_ != nullptr) {
    Action* const action = current_;
    if (!currentStarted_) {
      action->startWithTarget(target);
      currentStarted_ = true;
    }
    const float begin = currentBegin_;
    const float end = currentEnd_;
    // Testing t as well as now makes the last frame finish the remaining children, even if
    // rounding leaves now just below the final end.
    if (t < 1.0f && now < end) {
      if (!currentIdle_) action->update(end > begin ? (now - begin) / (end - begin) : 1.0f);
      return;
    }
    // This child is over; the rest of the time goes to the next one in the same frame.
    if (!currentIdle_) {
      action->update(1.0f);
      if (getTarget() == nullptr) return;  // the child's call stopped this chain
    }
    action->stop();
    enterPart(currentIndex_ + 1);
  }
}

Action* Sequence::clone() const { return create(clones(parts_)); }

// Reverses both the order and each child. One child that cannot be reversed makes the whole result
// null, rather than a chain with a gap.
Action* Sequence::reverse() const {
  std::vector<Action*> reversed;
  for (std::size_t i = parts_.size(); i > 0; --i) {
    Action* const back = parts_[i - 1].action->reverse();
    if (back == nullptr) return nullptr;
    reversed.push_back(back);
  }
  return create(reversed);
}

// --- Spawn --------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<Action*> actions) {
  Spawn* const group = spawn<Spawn>();
  return group->initParts(actions.begin(), actions.size()) ? group : nullptr;
}

Spawn* Spawn::create(const std::vector<Action*>& actions) {
  Spawn* const group = spawn<Spawn>();
  return group->init(actions) ? group : nullptr;
}

bool Spawn::init(const std::vector<Action*>& actions) { return initParts(actions.data(), actions.size()); }

bool Spawn::initParts(Action* const* actions, std::size_t count) {
  if (!acceptChildren(actions, count, "parallel group")) return false;
  float longest = 0.0f;
  parts_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    parts_.push_back({Handle<Action>(actions[i]), actions[i]->partDuration(), false});
    longest = std::max(longest, parts_.back().duration);
  }
  return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // A finished run leaves the flags set, so they are cleared here; otherwise update() would skip
  // the children on a second run.
  for (Part& part : parts_) part.finished = false;
  for (const Part& part : parts_) part.action->startWithTarget(target);
}

// The finished flag ensures that a child already stopped by update() is not stopped again.
void Spawn::stop() {
  for (Part& part : parts_) {
    if (!part.finished) part.action->stop();
    part.finished = true;
  }
  IntervalAction::stop();
}

void Spawn::update(float t) {
  if (getTarget() == nullptr) return;
  const float now = t * getDuration();
  for (Part& part : parts_) {
    if (part.finished) continue;
    const float length = part.duration;
    // In a 2 s group, a 0.5 s child at t = 0.1 has now = 0.2 and local progress 0.4; it finishes
    // at t = 0.25 and is skipped from then on. Children without length go straight to 1, which
    // also avoids dividing by zero.
    const float local = (t >= 1.0f || length <= 0.0f) ? 1.0f : now / length;
    if (local < 1.0f) {
      part.action->update(local);
      if (getTarget() == nullptr) return;
      continue;
    }
    part.action->update(1.0f);
    // If the child's callback stopped the group, stop() has already stopped this child and set its
    // flag.
    if (getTarget() == nullptr) return;
    part.finished = true;
    part.action->stop();
  }
}

Action* Spawn::clone() const { return create(clones(parts_)); }

Action* Spawn::reverse() const {
  const float longest = getDuration();
  std::vector<Action*> reversed;
  for (const Part& part : parts_) {
    Action* back = part.action->reverse();
    if (back == nullptr) return nullptr;
    // Forwards they all start together, so backwards they must all end together.
    if (part.duration < longest) back = Sequence::create({DelayTime::create(longest - part.duration), back});
    if (back == nullptr) return nullptr;
    reversed.push_back(back);
  }
  return create(reversed);
}

// --- Repeat -------------------------------------------------------------------

Repeat* Repeat::create(Action* action, unsigned times) { return make<Repeat>(action, times); }

bool Repeat::init(Action* action, unsigned times) {
  if (!acceptChildren(&action, 1, "repeat")) return false;
  inner_ = Handle<Action>(action);
  innerDuration_ = action->partDuration();
  times_ = times;
  return initWithDuration(innerDuration_ * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  completed_ = 0;
  inner_->startWithTarget(target);
}

void Repeat::stop() {
  // Once the rounds are complete, update() has already stopped the inner action. Setting
  // completed_ to times_ then keeps a later update() from running more rounds.
  if (completed_ < times_) inner_->stop();
  completed_ = times_;
  IntervalAction::stop();
}

// Three rounds of 0.5 s last 1.5 s, so t = 0.5 gives now = 0.75: the first round is completed and
// the second gets (0.75 - 0.5) / 0.5 = 0.5. A long frame may complete several rounds, and an inner
// action of zero length runs all of its rounds in one update.
void Repeat::update(float t) {
  Node* const target = getTarget();
  if (target == nullptr) return;
  const float now = t * getDuration();
  while (completed_ < times_) {
    const float roundEnd = innerDuration_ * static_cast<float>(completed_ + 1);
    if (t < 1.0f && innerDuration_ > 0.0f && now < roundEnd) {
      inner_->update((now - (roundEnd - innerDuration_)) / innerDuration_);
      return;
    }
    inner_->update(1.0f);
    if (getTarget() == nullptr) return;
    inner_->stop();
    ++completed_;
    // Restarts only while rounds remain, so the inner action is not left started after the last
    // one; stop() depends on this.
    if (completed_ < times_) inner_->startWithTarget(target);
  }
}

Action* Repeat::clone() const { return create(inner_->clone(), times_); }

Action* Repeat::reverse() const {
  Action* const back = inner_->reverse();
  return back != nullptr ? create(back, times_) : nullptr;
}

// --- RepeatForever ------------------------------------------------------------

RepeatForever* RepeatForever::create(IntervalAction* action) { return make<RepeatForever>(action); }

// Takes an IntervalAction because step() needs its elapsed time and duration to work out the
// overrun.
bool RepeatForever::init(IntervalAction* action) {
  if (action == nullptr) {
    logWarn(kTag, "repeat forever without an action");
    return false;
  }
  inner_ = Handle<IntervalAction>(action);
  return true;
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  inner_->stop();
  Action::stop();
}

void RepeatForever::step(float dt) {
  if (getTarget() == nullptr) return;
  inner_->step(dt);
  // With a 0.5 s action that has reached 0.7 s, over is 0.2 s and goes into the next round. The
  // target is tested on each pass because a callback may have stopped this action.
  for (int i = 0; i < kMaxRestartsPerStep && getTarget() != nullptr && inner_->isDone(); ++i) {
    // Start the next round with the time the last one ran over, so rounds never drift.
    const float over = inner_->getElapsed() - inner_->getDuration();
    inner_->stop();
    inner_->startWithTarget(getTarget());
    inner_->step(0.0f);
    if (over <= 0.0f || getTarget() == nullptr) break;
    inner_->step(over);
  }
}

Action* RepeatForever::clone() const { return create(dynamic_cast<IntervalAction*>(inner_->clone())); }

// If the inner action has no reverse, the cast passes null on and init() logs and refuses it.
Action* RepeatForever::reverse() const { return create(dynamic_cast<IntervalAction*>(inner_->reverse())); }

}  // namespace reef
