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
  void stop(Entry& e);

  std::vector<Entry> entries_;
  // Live actions per target: every node cleaned up asks, and most have none.
  std::unordered_map<const Node*, int> liveCount_;
  bool ticking_ = false;
};

}  // namespace reef
