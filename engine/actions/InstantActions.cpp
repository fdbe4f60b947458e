#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace reef {

// --- CallFunc -----------------------------------------------------------------

CallFunc* CallFunc::create(Fn fn) { return make<CallFunc>(std::move(fn)); }

CallFunc* CallFunc::create(NodeFn fn, void* data) { return make<CallFunc>(std::move(fn), data); }

bool CallFunc::init(Fn fn) {
  fn_ = std::move(fn);
  return true;
}

bool CallFunc::init(NodeFn fn, void* data) {
  nodeFn_ = std::move(fn);
  data_ = data;
  return true;
}

void CallFunc::update(float /*t*/) {
  // A chain holds this action while it calls, so the function outlives its own call even if
  // it stops every action of the node.
  Node* const target = getTarget();
  if (fn_) {
    fn_();
  } else if (nodeFn_) {
    nodeFn_(target, data_);
  }
}

Action* CallFunc::clone() const { return fn_ ? create(fn_) : create(nodeFn_, data_); }

Action* CallFunc::reverse() const { return clone(); }

// --- RemoveSelf ---------------------------------------------------------------

RemoveSelf* RemoveSelf::create() { return make<RemoveSelf>(); }

void RemoveSelf::update(float /*t*/) {
  if (Node* const target = getTarget()) target->removeFromParent(true);
}

Action* RemoveSelf::clone() const { return create(); }

}  // namespace reef
