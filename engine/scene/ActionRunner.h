#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

namespace reef {

class ActionRunner {
 public:
  static ActionRunner& get();

  // The action must already be started on the target (Node::runAction does both).
  void add(Node* target, Action* action);
  void removeAll(Node* target);
  void remove(Action* action);
  void removeByTag(Node* target, int tag);
  Action* findByTag(const Node* target, int tag) const;
  // Walks the whole list; safe for a node that is already gone.
  int countFor(const Node* target) const;
  std::size_t size() const;
  // Steps every action of a ticking target; actions added meanwhile start next frame.
  void tick(float dt);
  void reset();

 private:
  struct Entry {
    Handle<Node> target;
    Handle<Action> action;
    // Handed out in order of arrival and never reused: the list stays sorted by ticket, so
    // an entry is found by binary search however the list was compacted, and a node keeps
    // the tickets of its own actions (Node::actionTickets_) with nothing to rebuild.
    std::uint64_t ticket;
    bool alive;
  };
  // Index of the entry holding this ticket, or entries_.size() once compacted away.
  std::size_t indexOf(std::uint64_t ticket) const;
  // Stops entry i; between ticks its handles go to `released`, let go by the caller.
  void stop(std::size_t i, std::vector<Entry>* released);
  void compact();
  void compactIfWorthIt();
  // A scratch list for entries on their way out, reused so that removals allocate nothing.
  std::vector<Entry> borrowScratch();
  void returnScratch(std::vector<Entry>& scratch);

  std::vector<Entry> entries_;
  std::vector<Entry> scratch_;
  std::vector<std::size_t> stoppedInTick_;  // their handles go when the tick ends
  std::uint64_t nextTicket_ = 0;
  std::size_t dead_ = 0;
  std::size_t firstDead_ = SIZE_MAX;  // nothing before it needs moving when compacting
  bool ticking_ = false;
};

}  // namespace reef
