#include "engine/ActionRunner.h"

#include <algorithm>

namespace reef {

ActionRunner& ActionRunner::get() {
  static ActionRunner runner;
  return runner;
}

void ActionRunner::add(Node* target, Action* action) {
  if (target == nullptr || action == nullptr) return;
  entries_.push_back({Handle<Node>(target), Handle<Action>(action), true});
}

void ActionRunner::removeAll(Node* target) {
  // Every node cleaned up comes here, most with no action: compact only when one stopped.
  bool any = false;
  for (Entry& e : entries_) {
    if (e.alive && e.target.get() == target) {
      e.alive = false;
      e.action->stop();
      any = true;
    }
  }
  if (any && !ticking_) compact();
}

void ActionRunner::remove(Action* action) {
  for (Entry& e : entries_) {
    if (e.alive && e.action.get() == action) {
      e.alive = false;
      e.action->stop();
    }
  }
  if (!ticking_) compact();
}

void ActionRunner::removeByTag(Node* target, int tag) {
  for (Entry& e : entries_) {
    if (e.alive && e.target.get() == target && e.action->getTag() == tag) {
      e.alive = false;
      e.action->stop();
      break;
    }
  }
  if (!ticking_) compact();
}

Action* ActionRunner::findByTag(const Node* target, int tag) const {
  for (const Entry& e : entries_) {
    if (e.alive && e.target.get() == target && e.action->getTag() == tag) return e.action.get();
  }
  return nullptr;
}

int ActionRunner::countFor(const Node* target) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [&](const Entry& e) { return e.alive && e.target.get() == target; }));
}

std::size_t ActionRunner::size() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive; }));
}

void ActionRunner::tick(float dt) {
  ticking_ = true;
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (!entries_[i].alive || !entries_[i].target->isTicking()) continue;
    // Hold the action: its step may stop it (and every other action of the target).
    const Handle<Action> action = entries_[i].action;
    action->step(dt);
    if (entries_[i].alive && action->isDone()) {
      entries_[i].alive = false;
      action->stop();
    }
  }
  ticking_ = false;
  compact();
}

void ActionRunner::compact() {
  // Releasing a finished entry can destroy its target, whose cleanup may call back in here:
  // take the dead entries out first and let them go afterwards.
  std::vector<Entry> dead;
  auto keep = std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive; });
  std::move(keep, entries_.end(), std::back_inserter(dead));
  entries_.erase(keep, entries_.end());
}

void ActionRunner::reset() {
  std::vector<Entry> all;
  all.swap(entries_);
}

}  // namespace reef
