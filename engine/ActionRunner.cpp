#include "engine/ActionRunner.h"

#include <algorithm>
#include <iterator>

namespace reef {

ActionRunner& ActionRunner::get() {
  static ActionRunner runner;
  return runner;
}

void ActionRunner::add(Node* target, Action* action) {
  if (target == nullptr || action == nullptr) return;
  slots_[target].push_back(entries_.size());
  entries_.push_back({Handle<Node>(target), Handle<Action>(action), true});
}

void ActionRunner::stop(std::size_t i, std::vector<Entry>* released) {
  Entry& e = entries_[i];
  e.alive = false;
  ++dead_;
  const auto found = slots_.find(e.target.get());
  if (found != slots_.end()) {
    auto& mine = found->second;
    mine.erase(std::remove(mine.begin(), mine.end(), i), mine.end());
    if (mine.empty()) slots_.erase(found);
  }
  // Hold the action through its stop: stopping may release what else keeps it.
  const Handle<Action> action = e.action;
  action->stop();
  if (released != nullptr) {
    // Letting go can destroy the target, whose cleanup calls back in here: the caller
    // releases these once it is done with the list.
    Entry& again = entries_[i];
    released->push_back({std::move(again.target), std::move(again.action), false});
  }
}

void ActionRunner::removeAll(Node* target) {
  const auto found = slots_.find(target);
  if (found == slots_.end()) return;
  const std::vector<std::size_t> mine = found->second;
  std::vector<Entry> released;
  for (const std::size_t i : mine) {
    if (entries_[i].alive) stop(i, ticking_ ? nullptr : &released);
  }
  compactIfWorthIt();
}

void ActionRunner::remove(Action* action) {
  std::vector<Entry> released;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].alive && entries_[i].action.get() == action) stop(i, ticking_ ? nullptr : &released);
  }
  compactIfWorthIt();
}

void ActionRunner::removeByTag(Node* target, int tag) {
  const auto found = slots_.find(target);
  if (found == slots_.end()) return;
  std::vector<Entry> released;
  for (const std::size_t i : found->second) {
    if (entries_[i].alive && entries_[i].action->getTag() == tag) {
      stop(i, ticking_ ? nullptr : &released);
      break;
    }
  }
  compactIfWorthIt();
}

Action* ActionRunner::findByTag(const Node* target, int tag) const {
  const auto found = slots_.find(target);
  if (found == slots_.end()) return nullptr;
  for (const std::size_t i : found->second) {
    const Entry& e = entries_[i];
    if (e.alive && e.action->getTag() == tag) return e.action.get();
  }
  return nullptr;
}

int ActionRunner::countFor(const Node* target) const {
  const auto found = slots_.find(target);
  return found == slots_.end() ? 0 : static_cast<int>(found->second.size());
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
    if (entries_[i].alive && action->isDone()) stop(i, nullptr);
  }
  ticking_ = false;
  compact();
}

// Compacting moves entries and rebuilds every target's places, so between ticks it waits
// until the dead are half the list; a tick always ends with one.
void ActionRunner::compactIfWorthIt() {
  if (!ticking_ && dead_ > 0 && dead_ * 2 >= entries_.size()) compact();
}

void ActionRunner::compact() {
  if (dead_ == 0) return;
  // Releasing a finished entry can destroy its target, whose cleanup may call back in here:
  // take the dead entries out first and let them go afterwards.
  std::vector<Entry> dead;
  auto keep = std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive; });
  std::move(keep, entries_.end(), std::back_inserter(dead));
  entries_.erase(keep, entries_.end());
  dead_ = 0;
  reindex();
}

void ActionRunner::reindex() {
  // Refilled in place: most targets keep their actions from frame to frame.
  for (auto& [target, mine] : slots_) mine.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) slots_[entries_[i].target.get()].push_back(i);
  for (auto it = slots_.begin(); it != slots_.end();) it = it->second.empty() ? slots_.erase(it) : std::next(it);
}

void ActionRunner::reset() {
  std::vector<Entry> all;
  all.swap(entries_);
  slots_.clear();
  dead_ = 0;
}

}  // namespace reef
