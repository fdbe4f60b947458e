#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/Action.h"
#include "engine/Node.h"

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
  int countFor(const Node* target) const;
  std::size_t size() const;
  // Steps every action of a ticking target; actions added meanwhile start next frame.
  void tick(float dt);
  void reset();

 private:
  struct Entry {
    Handle<Node> target;
    Handle<Action> action;
    bool alive;
  };
  void compact();
  void compactIfWorthIt();
  void reindex();
  // Stops entry i; between ticks its handles go to `released`, let go by the caller.
  void stop(std::size_t i, std::vector<Entry>* released);

  std::vector<Entry> entries_;
  // Where each target's live actions sit in the list: every node cleaned up asks, and most
  // have none. Places hold until the list is compacted, which rebuilds them.
  std::unordered_map<const Node*, std::vector<std::size_t>> slots_;
  std::size_t dead_ = 0;
  bool ticking_ = false;
};

}  // namespace reef
