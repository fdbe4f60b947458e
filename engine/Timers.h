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
  // Where a node's live timers and updates sit in the lists, so finding them never walks
  // everything: every node cleaned up asks, a storm frame cleans up hundreds, and most
  // have none. Places hold until the lists are compacted, which rebuilds them.
  struct Slots {
    std::vector<std::size_t> timers;
    std::vector<std::size_t> updates;
  };
  void compact();
  void compactIfWorthIt();
  void reindex();
  Slots* slotsOf(const Node* target);
  const Slots* slotsOf(const Node* target) const;
  void dropIfEmpty(const Node* target, const Slots& slots);

  std::vector<Timer> timers_;
  std::vector<Update> updates_;
  std::unordered_map<const Node*, Slots> slots_;
  std::size_t dead_ = 0;  // entries waiting for the next compaction
  bool ticking_ = false;
};

}  // namespace reef
