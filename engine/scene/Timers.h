#pragma once
// The scheduler behind Node::schedule*: per-frame updates first, then interval timers, each
// in the order they were scheduled. Timers do not keep their node alive; a node drops its
// timers when it is destroyed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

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
  // Tickets are handed out in order and never reused, so each list stays sorted by ticket:
  // an entry is found by binary search however the lists were compacted, and a node keeps
  // the tickets of its own timers and update with nothing to rebuild.
  struct Timer {
    Node* target;
    std::string key;
    Node::TimerFn fn;
    float interval;
    unsigned repeat;
    float delay;
    double elapsed;  // double: float sums of 1/60 s steps reach 1 s a frame late
    unsigned fired;
    std::uint64_t ticket;
    bool alive;
  };
  struct Update {
    Node* target;
    std::uint64_t ticket;
    bool alive;
  };
  std::size_t timerIndex(std::uint64_t ticket) const;
  std::size_t updateIndex(std::uint64_t ticket) const;
  void compactIfWorthIt();
  void dropUpdate(Node* target);
  void compact();

  std::vector<Timer> timers_;
  std::vector<Update> updates_;
  std::uint64_t nextTicket_ = 0;
  // Entries waiting for a compaction, which moves everything behind them and so waits
  // until they are half the lists.
  std::size_t deadTimers_ = 0;
  std::size_t deadUpdates_ = 0;
  bool ticking_ = false;
};

}  // namespace reef
