#include "engine/Timers.h"

#include <algorithm>

namespace reef {

Timers& Timers::get() {
  static Timers timers;
  return timers;
}

void Timers::add(Node* target, const std::string& key, Node::TimerFn fn, float interval, unsigned repeat,
                 float delay) {
  remove(target, key);
  timers_.push_back({target, key, std::move(fn), std::max(0.0f, interval), repeat, std::max(0.0f, delay), 0.0, 0,
                     true});
  ++live_[target];
}

void Timers::forget(const Node* target) {
  const auto count = live_.find(target);
  if (count != live_.end() && --count->second <= 0) live_.erase(count);
}

void Timers::remove(Node* target, const std::string& key) {
  if (!hasAny(target)) return;
  bool any = false;
  for (Timer& t : timers_) {
    if (t.alive && t.target == target && t.key == key) {
      t.alive = false;
      t.fn = nullptr;  // what the callback captured may die with the timer
      forget(target);
      any = true;
    }
  }
  if (any && !ticking_) compact();
}

bool Timers::has(const Node* target, const std::string& key) const {
  if (!hasAny(target)) return false;
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const Timer& t) { return t.alive && t.target == target && t.key == key; });
}

void Timers::removeAll(Node* target) {
  // Every node cleaned up comes here, most with no timer or update.
  if (!hasAny(target)) return;
  live_.erase(target);
  bool any = false;
  for (Timer& t : timers_) {
    if (t.target == target) {
      t.alive = false;
      t.fn = nullptr;
      t.target = nullptr;
      any = true;
    }
  }
  for (Update& u : updates_) {
    if (u.target == target) {
      u.alive = false;
      u.target = nullptr;
      any = true;
    }
  }
  if (any && !ticking_) compact();
}

void Timers::addUpdate(Node* target) {
  if (hasAny(target)) {
    for (const Update& u : updates_) {
      if (u.alive && u.target == target) return;
    }
  }
  updates_.push_back({target, true});
  ++live_[target];
}

void Timers::removeUpdate(Node* target) {
  if (!hasAny(target)) return;
  bool any = false;
  for (Update& u : updates_) {
    if (u.alive && u.target == target) {
      u.alive = false;
      u.target = nullptr;
      forget(target);
      any = true;
    }
  }
  if (any && !ticking_) compact();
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
      forget(t.target);
    }
    fn(passed);
  }
  ticking_ = false;
  compact();
}

void Timers::compact() {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.alive; }),
                timers_.end());
  updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const Update& u) { return !u.alive; }),
                 updates_.end());
}

std::size_t Timers::timerCount() const {
  return static_cast<std::size_t>(
      std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.alive; }));
}

void Timers::reset() {
  timers_.clear();
  updates_.clear();
  live_.clear();
}

}  // namespace reef
