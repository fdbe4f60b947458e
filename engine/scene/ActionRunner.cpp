#include "engine/scene/ActionRunner.h"

#include <algorithm>

namespace reef {

namespace {
constexpr std::size_t kNoDead = SIZE_MAX;
}  // namespace

ActionRunner& ActionRunner::get() {
  static ActionRunner runner;
  return runner;
}

void ActionRunner::add(Node* target, Action* action) {
  if (target == nullptr || action == nullptr) return;
  const std::uint64_t ticket = ++nextTicket_;
  target->actionTickets_.push_back(ticket);
  entries_.push_back({Handle<Node>(target), Handle<Action>(action), ticket, true});
}

std::size_t ActionRunner::indexOf(std::uint64_t ticket) const {
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), ticket,
                                   [](const Entry& e, std::uint64_t t) { return e.ticket < t; });
  return at != entries_.end() && at->ticket == ticket ? static_cast<std::size_t>(at - entries_.begin())
                                                      : entries_.size();
}

void ActionRunner::stop(std::size_t i, std::vector<Entry>* released) {
  Entry& e = entries_[i];
  e.alive = false;
  ++dead_;
  firstDead_ = std::min(firstDead_, i);
  const std::uint64_t ticket = e.ticket;
  std::vector<std::uint64_t>& mine = e.target->actionTickets_;
  const auto place = std::lower_bound(mine.begin(), mine.end(), ticket);
  if (place != mine.end() && *place == ticket) mine.erase(place);
  // Hold the action through its stop: stopping may release what else keeps it.
  const Handle<Action> action = e.action;
  action->stop();
  if (released == nullptr) {
    // Stopped while ticking: the tick lets go of it once it is done with the list.
    stoppedInTick_.push_back(i);
    return;
  }
  // Letting go can destroy the target, whose cleanup calls back in here: the caller
  // releases these once it is done with the list. The stop may have added actions (the
  // list moved), so the entry is looked up again.
  const std::size_t again = indexOf(ticket);
  if (again == entries_.size()) return;
  Entry& gone = entries_[again];
  released->push_back({std::move(gone.target), std::move(gone.action), ticket, false});
}

void ActionRunner::removeAll(Node* target) {
  if (target == nullptr || target->actionTickets_.empty()) return;
  // The target's own entries hold it, and `released` once they go, so this stays valid.
  std::vector<std::uint64_t>& mine = target->actionTickets_;
  // Actions that the stops start on this node are not part of this removal.
  const std::uint64_t newest = mine.back();
  std::vector<Entry> released = borrowScratch();
  while (!mine.empty() && mine.front() <= newest) {
    const std::size_t i = indexOf(mine.front());
    if (i == entries_.size()) {
      mine.erase(mine.begin());
      continue;
    }
    stop(i, ticking_ ? nullptr : &released);
  }
  compactIfWorthIt();
  returnScratch(released);
}

void ActionRunner::remove(Action* action) {
  std::vector<Entry> released = borrowScratch();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].alive && entries_[i].action.get() == action) stop(i, ticking_ ? nullptr : &released);
  }
  compactIfWorthIt();
  returnScratch(released);
}

void ActionRunner::removeByTag(Node* target, int tag) {
  if (target == nullptr) return;
  std::size_t found = entries_.size();
  for (const std::uint64_t ticket : target->actionTickets_) {
    const std::size_t i = indexOf(ticket);
    if (i < entries_.size() && entries_[i].action->getTag() == tag) {
      found = i;
      break;
    }
  }
  if (found == entries_.size()) return;
  std::vector<Entry> released = borrowScratch();
  stop(found, ticking_ ? nullptr : &released);
  compactIfWorthIt();
  returnScratch(released);
}

Action* ActionRunner::findByTag(const Node* target, int tag) const {
  if (target == nullptr) return nullptr;
  for (const std::uint64_t ticket : target->actionTickets_) {
    const std::size_t i = indexOf(ticket);
    if (i < entries_.size() && entries_[i].action->getTag() == tag) return entries_[i].action.get();
  }
  return nullptr;
}

int ActionRunner::countFor(const Node* target) const {
  // By address only, so it may be asked about a node that is gone (a live node answers
  // from its own tickets: Node::getNumberOfRunningActions).
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [target](const Entry& e) { return e.alive && e.target.get() == target; }));
}

std::size_t ActionRunner::size() const { return entries_.size() - dead_; }

void ActionRunner::tick(float dt) {
  ticking_ = true;
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (!entries_[i].alive || !entries_[i].target->isTicking()) continue;
    // Its entry holds the action until the tick ends, even if the step stops it (and every
    // other action of the target) or adds actions that move the list.
    Action* const action = entries_[i].action.get();
    action->step(dt);
    if (entries_[i].alive && action->isDone()) stop(i, nullptr);
  }
  ticking_ = false;
  if (dead_ * 2 >= entries_.size()) {
    compact();
    return;
  }
  // Most frames stop a few actions among a thousand: let go of those, in list order as a
  // compaction would, and leave their empty entries for a later compaction.
  std::sort(stoppedInTick_.begin(), stoppedInTick_.end());
  std::vector<Entry> released = borrowScratch();
  for (const std::size_t i : stoppedInTick_) {
    Entry& e = entries_[i];
    released.push_back({std::move(e.target), std::move(e.action), e.ticket, false});
  }
  stoppedInTick_.clear();
  returnScratch(released);
}

// Compacting moves every entry after the first dead one, so it waits until the dead are
// half the list.
void ActionRunner::compactIfWorthIt() {
  if (!ticking_ && dead_ > 0 && dead_ * 2 >= entries_.size()) compact();
}

void ActionRunner::compact() {
  if (dead_ == 0) return;
  // Releasing a finished entry can destroy its target, whose cleanup may call back in here:
  // take the dead entries out first and let them go afterwards, in list order.
  std::vector<Entry> dead = borrowScratch();
  std::size_t out = std::min(firstDead_, entries_.size());
  for (std::size_t i = out; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (!e.alive) {
      if (e.target || e.action) dead.push_back(std::move(e));
      continue;
    }
    if (out != i) entries_[out] = std::move(e);
    ++out;
  }
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(out), entries_.end());
  stoppedInTick_.clear();
  dead_ = 0;
  firstDead_ = kNoDead;
  returnScratch(dead);
}

std::vector<ActionRunner::Entry> ActionRunner::borrowScratch() {
  std::vector<Entry> scratch;
  scratch.swap(scratch_);
  return scratch;
}

void ActionRunner::returnScratch(std::vector<Entry>& scratch) {
  scratch.clear();  // lets go of what it holds, which may call back in here
  if (scratch.capacity() > scratch_.capacity()) scratch_.swap(scratch);
}

void ActionRunner::reset() {
  for (const Entry& e : entries_) {
    if (e.alive) e.target->actionTickets_.clear();
  }
  std::vector<Entry> all;
  all.swap(entries_);
  stoppedInTick_.clear();
  dead_ = 0;
  firstDead_ = kNoDead;
}

}  // namespace reef
