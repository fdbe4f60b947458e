/*
 * Runs per-frame updates and keyed interval timers for nodes. Entries live in two flat lists in
 * scheduling order, while slots_ maps each node to the places of its live entries, so lookups and
 * removals touch only that node's share. Removal just marks an entry dead; compact() later erases
 * the dead and rebuilds the places. While tick() runs, ticking_ holds compaction back so that its
 * loop indices stay valid, and the tick compacts once at its end.
 */
#include "engine/Timers.h"

#include <algorithm>
#include <iterator>

namespace reef {

Timers& Timers::get() {
  static Timers timers;
  return timers;
}

Timers::Slots* Timers::slotsOf(const Node* target) {
  const auto found = slots_.find(target);
  return found == slots_.end() ? nullptr : &found->second;
}

const Timers::Slots* Timers::slotsOf(const Node* target) const {
  const auto found = slots_.find(target);
  return found == slots_.end() ? nullptr : &found->second;
}

// May erase the map entry that slots refers to, so the caller must not use its pointer or
// reference afterwards.
void Timers::dropIfEmpty(const Node* target, const Slots& slots) {
  if (slots.timers.empty() && slots.updates.empty()) slots_.erase(target);
}

void Timers::add(Node* target, const std::string& key, Node::TimerFn fn, float interval, unsigned repeat,
                 float delay) {
  // A live timer with the same key is replaced. This has to happen before timers_.size() is read
  // below, since the removal may compact the list and shift the places.
  remove(target, key);
  slots_[target].timers.push_back(timers_.size());
  timers_.push_back({target, key, std::move(fn), std::max(0.0f, interval), repeat, std::max(0.0f, delay), 0.0, 0,
                     true});
}

void Timers::remove(Node* target, const std::string& key) {
  Slots* const slots = slotsOf(target);
  if (slots == nullptr) return;
  auto& mine = slots->timers;
  for (auto it = mine.begin(); it != mine.end();) {
    Timer& t = timers_[*it];
    if (t.alive && t.key == key) {
      // The entry stays in timers_ as dead, because erasing it here would shift the places held in
      // slots_ and the index of a running tick.
      t.alive = false;
      t.fn = nullptr;  // what the callback captured may die with the timer
      ++dead_;
      it = mine.erase(it);
    } else {
      ++it;
    }
  }
  dropIfEmpty(target, *slots);
  compactIfWorthIt();
}

bool Timers::has(const Node* target, const std::string& key) const {
  const Slots* const slots = slotsOf(target);
  if (slots == nullptr) return false;
  return std::any_of(slots->timers.begin(), slots->timers.end(), [&](std::size_t i) {
    return timers_[i].alive && timers_[i].key == key;
  });
}

// Clears the target pointers as well, since the node may be about to be destroyed; tick()
// therefore tests alive before it touches target.
void Timers::removeAll(Node* target) {
  const auto found = slots_.find(target);
  if (found == slots_.end()) return;
  for (const std::size_t i : found->second.timers) {
    Timer& t = timers_[i];
    t.alive = false;
    t.fn = nullptr;
    t.target = nullptr;
    ++dead_;
  }
  for (const std::size_t i : found->second.updates) {
    updates_[i].alive = false;
    updates_[i].target = nullptr;
    ++dead_;
  }
  slots_.erase(found);
  compactIfWorthIt();
}

void Timers::addUpdate(Node* target) {
  Slots& slots = slots_[target];
  // A node has at most one live update entry, so asking twice does not run update() twice per
  // frame.
  if (!slots.updates.empty()) return;
  slots.updates.push_back(updates_.size());
  updates_.push_back({target, true});
}

void Timers::removeUpdate(Node* target) {
  Slots* const slots = slotsOf(target);
  if (slots == nullptr || slots->updates.empty()) return;
  for (const std::size_t i : slots->updates) {
    updates_[i].alive = false;
    updates_[i].target = nullptr;
    ++dead_;
  }
  slots->updates.clear();
  dropIfEmpty(target, *slots);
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
    // A node that is not ticking gains no elapsed time, so its timers later go on from where they
    // stood.
    if (!timers_[i].alive || !timers_[i].target->isTicking()) continue;
    Timer& t = timers_[i];
    t.elapsed += dt;
    // The first firing waits for the delay if there is one, else for one interval.
    const float due = (t.fired == 0 && t.delay > 0.0f) ? t.delay : t.interval;
    if (t.elapsed < due) continue;
    const float passed = static_cast<float>(t.elapsed);
    // The overshoot goes to the callback and is not carried over. With an interval of 0.5 and
    // ticks of 0.2, the third tick fires with about 0.6 and counting restarts at 0.
    t.elapsed = 0.0;
    ++t.fired;
    // repeat counts the firings after the first: with repeat 2, fired reaches 3 on the third
    // firing, which is the last.
    const bool last = t.repeat != Node::kForever && t.fired > t.repeat;
    // Copy: the callback may unschedule itself or add timers, which can move the vector.
    const Node::TimerFn fn = t.fn;
    // The timer is retired before its last callback runs, so has() is already false inside it and
    // the same key can be added afresh. t must not be used after the call, which may have moved
    // the vector.
    if (last) {
      t.alive = false;
      t.fn = nullptr;
      ++dead_;
      if (Slots* const slots = slotsOf(t.target)) {
        auto& mine = slots->timers;
        mine.erase(std::remove(mine.begin(), mine.end(), i), mine.end());
        dropIfEmpty(t.target, *slots);
      }
    }
    fn(passed);
  }
  ticking_ = false;
  compact();
}

// Compacting moves entries and rebuilds every node's places, so between ticks it waits
// until the dead are half the lists; a tick always ends with one.
void Timers::compactIfWorthIt() {
  // With 6 entries in both lists together, 2 dead ones wait (4 < 6) and a third triggers the
  // compaction (6 >= 6).
  if (!ticking_ && dead_ > 0 && dead_ * 2 >= timers_.size() + updates_.size()) compact();
}

void Timers::compact() {
  if (dead_ == 0) return;
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.alive; }),
                timers_.end());
  updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const Update& u) { return !u.alive; }),
                 updates_.end());
  dead_ = 0;
  reindex();
}

// Must follow any erase from the lists, since stored places are plain indices. Clearing first and
// refilling from front to back keeps each node's places in scheduling order.
void Timers::reindex() {
  for (auto& [node, slots] : slots_) {
    slots.timers.clear();
    slots.updates.clear();
  }
  for (std::size_t i = 0; i < timers_.size(); ++i) slots_[timers_[i].target].timers.push_back(i);
  for (std::size_t i = 0; i < updates_.size(); ++i) slots_[updates_[i].target].updates.push_back(i);
  for (auto it = slots_.begin(); it != slots_.end();) {
    it = it->second.timers.empty() && it->second.updates.empty() ? slots_.erase(it) : std::next(it);
  }
}

std::size_t Timers::timerCount() const {
  return static_cast<std::size_t>(
      std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.alive; }));
}

void Timers::reset() {
  timers_.clear();
  updates_.clear();
  slots_.clear();
  dead_ = 0;
}

}  // namespace reef
