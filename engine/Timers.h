#pragma once
// The scheduler behind Node::schedule*: per-frame updates first, then interval timers, each
// in the order they were scheduled. Timers do not keep their node alive; a node drops its
// timers when it is destroyed.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Node.h"

namespace reef {

class Timers {
 public:
  static Timers& get();

  void add(Node* target, const std::string& key, Node::TimerFn fn, float interval, unsigned repeat, float delay);
  void remove(Node* target, const std::string& key);
  bool has(const Node* target, const std::string& key) const;
  void removeAll(Node* target);
  void addUpdate(Node* target);
  void removeUpdate(Node* target);
  // Runs everything due; timers and updates added while ticking start on the next tick.
  void tick(float dt);
  std::size_t timerCount() const;
  // Forgets everything (between tests).
  void reset();

 private:
  struct Timer {
    Node* target;
    std::string key;
    Node::TimerFn fn;
    float interval;
    unsigned repeat;
    float delay;
    double elapsed;  // double: float sums of 1/60 s steps reach 1 s a frame late
    unsigned fired;
    bool alive;
  };
  struct Update {
    Node* target;
    bool alive;
  };
  void compact();
  void forget(const Node* target);
  bool hasAny(const Node* target) const { return live_.find(target) != live_.end(); }

  std::vector<Timer> timers_;
  std::vector<Update> updates_;
  // Live timers and updates per node: every node cleaned up asks, and most have none.
  std::unordered_map<const Node*, int> live_;
  bool ticking_ = false;
};

}  // namespace reef
