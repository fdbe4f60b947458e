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
  ++liveCount_[target];
}

void ActionRunner::stop(Entry& e) {
  e.alive = false;
  const auto count = liveCount_.find(e.target.get());
  if (count != liveCount_.end() && --count->second <= 0) liveCount_.erase(count);
  e.action->stop();
}

void ActionRunner::removeAll(Node* target) {
  // Every node cleaned up comes here, most with no action: the count answers at once.
  if (liveCount_.find(target) == liveCount_.end()) return;
  for (Entry& e : entries_) {
    if (e.alive && e.target.get() == target) stop(e);
  }
  if (!ticking_) compact();
}

void ActionRunner::remove(Action* action) {
  for (Entry& e : entries_) {
    if (e.alive && e.action.get() == action) stop(e);
  }
  if (!ticking_) compact();
}

void ActionRunner::removeByTag(Node* target, int tag) {
  for (Entry& e : entries_) {
    if (e.alive && e.target.get() == target && e.action->getTag() == tag) {
      stop(e);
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
    if (entries_[i].alive && action->isDone()) stop(entries_[i]);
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
  liveCount_.clear();
}

}  // namespace reef
