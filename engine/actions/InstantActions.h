#pragma once
// Actions that happen at one moment: inside a chain they fire when the step before ends.
#include <functional>

#include "engine/scene/Action.h"

namespace reef {

class CallFunc : public InstantAction {
 public:
  using Fn = std::function<void()>;
  // For game callbacks that take the node the action runs on and a value of their own.
  using NodeFn = std::function<void(Node*, void*)>;

  static CallFunc* create(Fn fn);
  static CallFunc* create(NodeFn fn, void* data);
  bool init(Fn fn);
  bool init(NodeFn fn, void* data);

  void update(float t) override;
  Action* clone() const override;
  Action* reverse() const override;

 public:
  CallFunc() = default;

 private:
  Fn fn_;
  NodeFn nodeFn_;
  void* data_ = nullptr;
};

// Takes the node out of its parent with cleanup (its actions and timers stop).
class RemoveSelf : public InstantAction {
 public:
  static RemoveSelf* create();
  bool init() { return true; }

  void update(float t) override;
  Action* clone() const override;

 public:
  RemoveSelf() = default;
};

}  // namespace reef
