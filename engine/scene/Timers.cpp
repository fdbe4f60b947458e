#include "engine/scene/Timers.h"

#include <algorithm>

namespace reef {

namespace {
template <class Entry>
std::size_t indexIn(const std::vector<Entry>& entries, std::uint64_t ticket) {
  const auto at = std::lower_bound(entries.begin(), entries.end(), ticket,
                                   [](const Entry& e, std::uint64_t t) { return e.ticket < t; });
  return at != entries.end() && at->ticket == ticket ? static_cast<std::size_t>(at - entries.begin()) : entries.size();
}

void forgetTicket(std::vector<std::uint64_t>& tickets, std::uint64_t ticket) {
  const auto at = std::lower_bound(tickets.begin(), tickets.end(), ticket);
  if (at != tickets.end() && *at == ticket) tickets.erase(at);
}
}  // namespace

Timers& Timers::get() {
  static Timers timers;
  return timers;
}

std::size_t Timers::timerIndex(std::uint64_t ticket) const { return indexIn(timers_, ticket); }

std::size_t Timers::updateIndex(std::uint64_t ticket) const { return indexIn(updates_, ticket); }

void Timers::add(Node* target, const std::string& key, Node::TimerFn fn, float interval, unsigned repeat, float delay) {
  if (target == nullptr) return;
  remove(target, key);
  const std::uint64_t ticket = ++nextTicket_;
  target->timerTickets_.push_back(ticket);
  timers_.push_back(
      {target, key, std::move(fn), std::max(0.0f, interval), repeat, std::max(0.0f, delay), 0.0, 0, ticket, true});
}

void Timers::remove(Node* target, const std::string& key) {
  if (target == nullptr) return;
  std::vector<std::uint64_t>& mine = target->timerTickets_;
  for (std::size_t k = 0; k < mine.size();) {
    const std::size_t i = timerIndex(mine[k]);
    if (i == timers_.size() || timers_[i].key != key) {
      ++k;
      continue;
    }
    Timer& t = timers_[i];
    t.alive = false;
    ++deadTimers_;
    mine.erase(mine.begin() + static_cast<std::ptrdiff_t>(k));
    // What the callback captured may die with the timer, and may call back in here: it
    // goes once the lists are in order.
    const Node::TimerFn gone = std::move(t.fn);
    t.fn = nullptr;
  }
  compactIfWorthIt();
}

bool Timers::has(const Node* target, const std::string& key) const {
  if (target == nullptr) return false;
  return std::any_of(target->timerTickets_.begin(), target->timerTickets_.end(), [&](std::uint64_t ticket) {
    const std::size_t i = timerIndex(ticket);
    return i < timers_.size() && timers_[i].key == key;
  });
}

void Timers::removeAll(Node* target) {
  if (target == nullptr || (target->timerTickets_.empty() && target->updateTicket_ == 0)) return;
  std::vector<std::uint64_t> mine;
  mine.swap(target->timerTickets_);
  for (const std::uint64_t ticket : mine) {
    const std::size_t i = timerIndex(ticket);
    if (i == timers_.size()) continue;
    Timer& t = timers_[i];
    t.alive = false;
    t.target = nullptr;
    ++deadTimers_;
    const Node::TimerFn gone = std::move(t.fn);
    t.fn = nullptr;
  }
  dropUpdate(target);
  compactIfWorthIt();
}

// Marks the target's per-frame update dead; the list is compacted later.
void Timers::dropUpdate(Node* target) {
  if (target->updateTicket_ == 0) return;
  const std::size_t i = updateIndex(target->updateTicket_);
  target->updateTicket_ = 0;
  if (i < updates_.size()) {
    updates_[i].alive = false;
    updates_[i].target = nullptr;
    ++deadUpdates_;
  }
}

void Timers::addUpdate(Node* target) {
  if (target == nullptr || target->updateTicket_ != 0) return;
  target->updateTicket_ = ++nextTicket_;
  updates_.push_back({target, target->updateTicket_, true});
}

void Timers::removeUpdate(Node* target) {
  if (target == nullptr || target->updateTicket_ == 0) return;
  dropUpdate(target);
  compactIfWorthIt();
}

void Timers::tick(float dt) {
  ticking_ = true;
  // Index loops: callbacks may schedule more (appended, run from the next tick).
  const std::size_t updateCount = updates_.size();
  for (std::size_t i = 0; i < updateCount; ++i) {
    if (updates_[i].alive && updates_[i].target->isTicking()) updates_[i].target->update(dt);
  }
  const std::size_t timerCount = timers_.size();
  for (std::size_t i = 0; i < timerCount; ++i) {
    if (!timers_[i].alive || !timers_[i].target->isTicking()) continue;
    Timer& t = timers_[i];
    t.elapsed += dt;
    // The first firing waits for the delay if there is one, else for one interval.
    const float due = (t.fired == 0 && t.delay > 0.0f) ? t.delay : t.interval;
    if (t.elapsed < due) continue;
    const float passed = static_cast<float>(t.elapsed);
    t.elapsed = 0.0;
    ++t.fired;
    const bool last = t.repeat != Node::kForever && t.fired > t.repeat;
    // Copy: the callback may unschedule itself or add timers, which can move the vector.
    const Node::TimerFn fn = t.fn;
    if (last) {
      t.alive = false;
      t.fn = nullptr;
      ++deadTimers_;
      forgetTicket(t.target->timerTickets_, t.ticket);
    }
    fn(passed);
  }
  ticking_ = false;
  compactIfWorthIt();
}

void Timers::compactIfWorthIt() {
  const std::size_t dead = deadTimers_ + deadUpdates_;
  if (!ticking_ && dead > 0 && dead * 2 >= timers_.size() + updates_.size()) compact();
}

void Timers::compact() {
  // Dead entries hold nothing by now (their callbacks went when they died): nothing here
  // can call back in.
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.alive; }), timers_.end());
  updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const Update& u) { return !u.alive; }),
                 updates_.end());
  deadTimers_ = 0;
  deadUpdates_ = 0;
}

std::size_t Timers::timerCount() const { return timers_.size() - deadTimers_; }

void Timers::reset() {
  for (const Timer& t : timers_) {
    if (t.alive) t.target->timerTickets_.clear();
  }
  for (const Update& u : updates_) {
    if (u.alive) u.target->updateTicket_ = 0;
  }
  // Moved out first: letting the callbacks go may call back in here.
  std::vector<Timer> timers;
  timers.swap(timers_);
  std::vector<Update> updates;
  updates.swap(updates_);
  deadTimers_ = 0;
  deadUpdates_ = 0;
}

}  // namespace reef
