/*
 * Builds actions out of other actions: one after another, side by side, a fixed number of times or
 * without end. Sequence, Spawn and Repeat have a known total length: update(t) turns its fraction
 * back into seconds and hands the children fractions of their own. RepeatForever has no total, so
 * it steps its inner action by dt instead. An update of a child may stop the whole parent, so the
 * target is looked at again before the parent goes on.
 */
#include "engine/CompositeActions.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Node.h"

namespace reef {

namespace {
constexpr const char* kTag = "action";
// A child that ends at once may end again at once; cap the restarts of one frame.
constexpr int kMaxRestartsPerStep = 64;

// Parents add up or compare the lengths of their children, so one child with a negative length
// refuses the whole list. A length of zero is accepted.
bool acceptChildren(const std::vector<Action*>& actions, const char* what) {
  if (actions.empty()) {
    logWarn(kTag, "%s without actions", what);
    return false;
  }
  for (const Action* action : actions) {
    if (action == nullptr || action->partDuration() < 0.0f) {
      logWarn(kTag, "%s given a missing or endless action", what);
      return false;
    }
  }
  return true;
}

std::vector<Action*> clones(const std::vector<Handle<Action>>& actions) {
  std::vector<Action*> out;
  out.reserve(actions.size());
  // A null clone is not caught here; acceptChildren refuses it when the list reaches create().
  for (const Handle<Action>& a : actions) out.push_back(a->clone());
  return out;
}
}  // namespace

// --- DelayTime ----------------------------------------------------------------

DelayTime* DelayTime::create(float seconds) { return make<DelayTime>(seconds); }

Action* DelayTime::clone() const { return create(getDuration()); }

Action* DelayTime::reverse() const { return create(getDuration()); }

// --- Sequence -----------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<Action*> actions) {
  return create(std::vector<Action*>(actions));
}

Sequence* Sequence::create(const std::vector<Action*>& actions) {
  Sequence* const sequence = spawn<Sequence>();
  return sequence->init(actions) ? sequence : nullptr;
}

bool Sequence::init(const std::vector<Action*>& actions) {
  if (!acceptChildren(actions, "sequence")) return false;
  float end = 0.0f;
  actions_.reserve(actions.size());
  ends_.reserve(actions.size());
  for (Action* action : actions) {
    actions_.emplace_back(action);
    end += action->partDuration();
    // A running total: children of 1, 2 and 0.5 seconds give ends of 1, 3 and 3.5, and the last
    // one is the length of the sequence.
    ends_.push_back(end);
  }
  return initWithDuration(end);
}

void Sequence::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // No child is started here. Each one starts in update() when its turn comes, so it finds the
  // node as the children before it left it.
  current_ = 0;
  currentStarted_ = false;
}

void Sequence::stop() {
  // Only the child in progress needs stopping: earlier ones were stopped as they finished and
  // later ones never started. Once the chain is through, current_ is past the end.
  if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
  currentStarted_ = false;
  IntervalAction::stop();
}

void Sequence::update(float t) {
  Node* const target = getTarget();
  if (target == nullptr) return;
  const float now = t * getDuration();
  while (current_ < actions_.size()) {
    Action* const action = actions_[current_].get();
    if (!currentStarted_) {
      action->startWithTarget(target);
      currentStarted_ = true;
    }
    const float begin = current_ == 0 ? 0.0f : ends_[current_ - 1];
    const float end = ends_[current_];
    // With ends of 1, 3 and 3.5, t = 0.5 gives now = 1.75: the first child is closed if still
    // open, and the second gets (1.75 - 1) / 2 = 0.375. At t = 1 the times are not compared, so
    // rounding cannot leave a last child unfinished.
    if (t < 1.0f && now < end) {
      action->update(end > begin ? (now - begin) / (end - begin) : 1.0f);
      return;
    }
    // This child is over; the rest of the time goes to the next one in the same frame.
    action->update(1.0f);
    if (getTarget() == nullptr) return;  // the child's call stopped this chain
    action->stop();
    ++current_;
    currentStarted_ = false;
  }
}

Action* Sequence::clone() const { return create(clones(actions_)); }

Action* Sequence::reverse() const {
  std::vector<Action*> reversed;
  for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
    Action* const back = (*it)->reverse();
    // One child without a reverse leaves the whole sequence without one, rather than a chain with
    // a gap.
    if (back == nullptr) return nullptr;
    reversed.push_back(back);
  }
  return create(reversed);
}

// --- Spawn --------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<Action*> actions) { return create(std::vector<Action*>(actions)); }

Spawn* Spawn::create(const std::vector<Action*>& actions) {
  Spawn* const group = spawn<Spawn>();
  return group->init(actions) ? group : nullptr;
}

bool Spawn::init(const std::vector<Action*>& actions) {
  if (!acceptChildren(actions, "parallel group")) return false;
  float longest = 0.0f;
  actions_.reserve(actions.size());
  durations_.reserve(actions.size());
  for (Action* action : actions) {
    actions_.emplace_back(action);
    durations_.push_back(action->partDuration());
    longest = std::max(longest, durations_.back());
  }
  finished_.assign(actions_.size(), false);
  return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // Cleared on each start, or a group run a second time would skip the children that finished in
  // the first run.
  finished_.assign(actions_.size(), false);
  for (const Handle<Action>& action : actions_) action->startWithTarget(target);
}

void Spawn::stop() {
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    // Children that ended early were already stopped in update(). The flag keeps them, and a
    // repeated stop(), from stopping a child twice.
    if (!finished_[i]) actions_[i]->stop();
    finished_[i] = true;
  }
  IntervalAction::stop();
}

void Spawn::update(float t) {
  if (getTarget() == nullptr) return;
  const float now = t * getDuration();
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    const float length = durations_[i];
    // Each child runs on its own length: in a 4 second group, a 1 second child gets 0.8 at t = 0.2
    // and its last update at t = 0.25. A child of no length finishes on the first update, without
    // a division by zero.
    const float local = (t >= 1.0f || length <= 0.0f) ? 1.0f : now / length;
    if (local < 1.0f) {
      actions_[i]->update(local);
      if (getTarget() == nullptr) return;
      continue;
    }
    actions_[i]->update(1.0f);
    if (getTarget() == nullptr) return;
    // Set before the child's stop(), so that a group stop reached from there passes this child
    // over.
    finished_[i] = true;
    actions_[i]->stop();
  }
}

Action* Spawn::clone() const { return create(clones(actions_)); }

Action* Spawn::reverse() const {
  // Children of 1 and 3 seconds become a 2 second delay followed by the reversed short one, beside
  // the reversed long one.
  const float longest = getDuration();
  std::vector<Action*> reversed;
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    Action* back = actions_[i]->reverse();
    if (back == nullptr) return nullptr;
    // Forwards they all start together, so backwards they must all end together.
    if (durations_[i] < longest) back = Sequence::create({DelayTime::create(longest - durations_[i]), back});
    if (back == nullptr) return nullptr;
    reversed.push_back(back);
  }
  return create(reversed);
}

// --- Repeat -------------------------------------------------------------------

Repeat* Repeat::create(Action* action, unsigned times) { return make<Repeat>(action, times); }

bool Repeat::init(Action* action, unsigned times) {
  if (!acceptChildren({action}, "repeat")) return false;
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
  // After the last round, update() has already stopped the inner action and completed_ equals
  // times_. Setting it below closes the rounds still open.
  if (completed_ < times_) inner_->stop();
  completed_ = times_;
  IntervalAction::stop();
}

void Repeat::update(float t) {
  Node* const target = getTarget();
  if (target == nullptr) return;
  const float now = t * getDuration();
  while (completed_ < times_) {
    const float roundEnd = innerDuration_ * static_cast<float>(completed_ + 1);
    // Three rounds of 2 seconds at t = 0.5 give now = 3: the first round is closed, and the
    // second, ending at 4, gets (3 - 2) / 2 = 0.5. A long frame can close several rounds, each
    // with its final update and stop. With an inner length of zero, or at t = 1, the rounds left
    // all run in this call.
    if (t < 1.0f && innerDuration_ > 0.0f && now < roundEnd) {
      inner_->update((now - (roundEnd - innerDuration_)) / innerDuration_);
      return;
    }
    inner_->update(1.0f);
    if (getTarget() == nullptr) return;
    inner_->stop();
    ++completed_;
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

bool RepeatForever::init(IntervalAction* action) {
  // Also meets the null that clone() and reverse() below pass on when the inner action gives none
  // back or the cast fails.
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
  for (int i = 0; i < kMaxRestartsPerStep && getTarget() != nullptr && inner_->isDone(); ++i) {
    // Start the next round with the time the last one ran over, so rounds never drift.
    const float over = inner_->getElapsed() - inner_->getDuration();
    inner_->stop();
    inner_->startWithTarget(getTarget());
    inner_->step(0.0f);
    // With nothing left over, the new round waits for the next frame. Otherwise the rest is spent
    // now, and the loop looks again: 1.5 seconds over on a 1 second round fill it and leave 0.5
    // for the one after.
    if (over <= 0.0f || getTarget() == nullptr) break;
    inner_->step(over);
  }
}

Action* RepeatForever::clone() const {
  return create(dynamic_cast<IntervalAction*>(inner_->clone()));
}

Action* RepeatForever::reverse() const {
  return create(dynamic_cast<IntervalAction*>(inner_->reverse()));
}

}  // namespace reef
