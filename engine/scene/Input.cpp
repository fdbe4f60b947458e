/*
 * Turns queued touch and key events into calls on listeners that are tied to nodes.
 * dispatchPending plays the queue in order. A new touch is offered from front to back to the nodes
 * of the running scene, and the listeners that accept it are kept in claims_; they alone are
 * considered for its moves and its end. Keys go to the key listeners in order of registration. A
 * removal during a dispatch only marks the entry dead, and compact takes it out once the outermost
 * dispatch is done.
 */
#include "engine/scene/Input.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace reef {

namespace {
constexpr const char* kTag = "input";

// Front-most first: the reverse of the draw order in Node::visit.
void collectFrontToBack(Node* node, std::vector<Node*>& out) {
  // The split relies on children being sorted by rising z order. Children with z of -1, 0 and 2
  // are heard as 2, 0, the node itself, then -1.
  const std::vector<Node*>& children = node->getChildren();
  std::size_t firstFront = 0;
  while (firstFront < children.size() && children[firstFront]->getZOrder() < 0) ++firstFront;
  for (std::size_t i = children.size(); i > firstFront; --i) collectFrontToBack(children[i - 1], out);
  out.push_back(node);
  for (std::size_t i = firstFront; i > 0; --i) collectFrontToBack(children[i - 1], out);
}

// Accepts null because nodeOf returns it for a listener that has been removed, so one test covers
// removed, stopped and paused.
bool hears(const Node* node) { return node != nullptr && node->isRunning() && !node->isPaused(); }

// A guard that keeps removals during a dispatch from reshaping the vectors being walked.
class DispatchScope {
 public:
  // A depth rather than a flag, since a handler may start another dispatch inside this one.
  explicit DispatchScope(int& depth) : depth_(depth) { ++depth_; }
  ~DispatchScope() { --depth_; }
  // A copy would lower the depth a second time when it is destroyed.
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;

 private:
  int& depth_;
};
}  // namespace

TouchListener* TouchListener::create() { return spawn<TouchListener>(); }

KeyListener* KeyListener::create() { return spawn<KeyListener>(); }

Input& Input::get() {
  static Input input;
  return input;
}

// --- registration -------------------------------------------------------------

void Input::addTouchListener(TouchListener* listener, Node* node) {
  if (listener == nullptr || node == nullptr) {
    logWarn(kTag, "touch listener registration without a listener or a node ignored");
    return;
  }
  // nodeOf looks at live entries only, so a listener removed earlier in the same dispatch can be
  // registered again while its dead entry is still in the list.
  if (nodeOf(listener) != nullptr) {
    logWarn(kTag, "touch listener registered twice; the first registration stays");
    return;
  }
  touchListeners_.push_back({Handle<TouchListener>(listener), node, true});
  // Touch and key registrations share one count per node, which lets removeListenersFor return
  // without scanning either list when the node has none.
  ++perNode_[node];
}

void Input::forget(const Node* node) {
  const auto count = perNode_.find(node);
  // The entry goes with its last registration, so being present in the map means having at least
  // one.
  if (count != perNode_.end() && --count->second <= 0) perNode_.erase(count);
}

void Input::addKeyListener(KeyListener* listener, Node* node) {
  if (listener == nullptr || node == nullptr) {
    logWarn(kTag, "key listener registration without a listener or a node ignored");
    return;
  }
  const bool known = std::any_of(keyListeners_.begin(), keyListeners_.end(),
                                 [&](const KeyEntry& e) { return e.alive && e.listener.get() == listener; });
  if (known) {
    logWarn(kTag, "key listener registered twice; the first registration stays");
    return;
  }
  keyListeners_.push_back({Handle<KeyListener>(listener), node, true});
  ++perNode_[node];
}

void Input::removeListener(Object* listener) {
  if (listener == nullptr) return;
  for (TouchEntry& e : touchListeners_) {
    if (e.alive && e.listener.get() == listener) {
      // Must come before the node is cleared, as the count is looked up by it.
      forget(e.node);
      e.alive = false;
      e.node = nullptr;
    }
  }
  for (KeyEntry& e : keyListeners_) {
    if (e.alive && e.listener.get() == listener) {
      forget(e.node);
      e.alive = false;
      e.node = nullptr;
    }
  }
  // Within a dispatch the entries stay where they are, and the outermost dispatch compacts them
  // before it returns.
  if (dispatching_ == 0) compact();
}

void Input::removeListenersFor(Node* node) {
  if (node == nullptr || perNode_.find(node) == perNode_.end()) return;
  // The whole count goes at once, because the loops below drop every registration of this node.
  perNode_.erase(node);
  bool any = false;
  for (TouchEntry& e : touchListeners_) {
    if (e.node == node) {
      e.alive = false;
      e.node = nullptr;
      any = true;
    }
  }
  for (KeyEntry& e : keyListeners_) {
    if (e.node == node) {
      e.alive = false;
      e.node = nullptr;
      any = true;
    }
  }
  if (any && dispatching_ == 0) compact();
}

Node* Input::nodeOf(const TouchListener* listener) const {
  for (const TouchEntry& e : touchListeners_) {
    if (e.alive && e.listener.get() == listener) return e.node;
  }
  return nullptr;
}

// One ordered pass that moves the dead entries out: every control on the water has a
// listener, and a busy frame removes them by the hundred.
template <typename Entry>
static void splitDead(std::vector<Entry>& entries, std::vector<Entry>& dead) {
  // Survivors slide down in their old order: from A, dead B, C, the entry B goes to the dead list
  // and C moves into the second slot.
  auto out = entries.begin();
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (!it->alive) {
      dead.push_back(std::move(*it));
      continue;
    }
    // Until the first dead entry both iterators are equal, and an entry must not be moved onto
    // itself.
    if (out != it) *out = std::move(*it);
    ++out;
  }
  entries.erase(out, entries.end());
}

void Input::compact() {
  // Claims of removed listeners go too, so a later move never reaches them.
  for (auto& [id, claimants] : claims_) {
    // Only the listeners are dropped. The id keeps its entry, even an empty one, because the
    // finger is still down.
    claimants.erase(std::remove_if(claimants.begin(), claimants.end(),
                                   [&](const Handle<TouchListener>& l) { return nodeOf(l.get()) == nullptr; }),
                    claimants.end());
  }
  // Take the dead entries out before letting them go: a listener's captures may own nodes
  // whose destructors call back in here.
  std::vector<TouchEntry> deadTouch;
  splitDead(touchListeners_, deadTouch);
  std::vector<KeyEntry> deadKey;
  splitDead(keyListeners_, deadKey);
}

// --- queue --------------------------------------------------------------------

void Input::queueTouchBegan(int id, const Vec2& p) { pending_.push_back({EventKind::Began, id, p, Key::Unknown}); }
void Input::queueTouchMoved(int id, const Vec2& p) { pending_.push_back({EventKind::Moved, id, p, Key::Unknown}); }
void Input::queueTouchEnded(int id, const Vec2& p) { pending_.push_back({EventKind::Ended, id, p, Key::Unknown}); }
// A cancellation has no position of its own; finishTouch leaves the touch at its last known
// location.
void Input::queueTouchCancelled(int id) { pending_.push_back({EventKind::Cancelled, id, Vec2(), Key::Unknown}); }
void Input::queueKeyPressed(Key key) { pending_.push_back({EventKind::KeyDown, 0, Vec2(), key}); }
void Input::queueKeyReleased(Key key) { pending_.push_back({EventKind::KeyUp, 0, Vec2(), key}); }

void Input::dispatchPending() {
  // Events queued by the handlers themselves wait for the next frame.
  std::vector<Event> events;
  events.swap(pending_);
  for (const Event& e : events) {
    switch (e.kind) {
      case EventKind::Began:
        touchBegan(e.id, e.point);
        break;
      case EventKind::Moved:
        touchMoved(e.id, e.point);
        break;
      case EventKind::Ended:
        touchEnded(e.id, e.point);
        break;
      case EventKind::Cancelled:
        touchCancelled(e.id);
        break;
      case EventKind::KeyDown:
        keyPressed(e.key);
        break;
      case EventKind::KeyUp:
        keyReleased(e.key);
        break;
    }
  }
}

// --- touches ------------------------------------------------------------------

void Input::touchBegan(int id, const Vec2& p) {
  if (claims_.count(id) != 0) {
    // A finger that began again without ending: the host lost its end; start over.
    logDebug(kTag, "touch %d began again without an end", id);
    // The earlier claimants hear a cancellation before the new touch is offered to anyone.
    finishTouch(id, nullptr, true);
  }
  Touch& touch = touches_[id];
  touch = Touch{};
  touch.id = id;
  touch.location = touch.startLocation = touch.previousLocation = p;
  // Marks the finger as down even if nobody claims it. finishTouch looks here first and, without
  // an entry, would return before erasing the stored touch.
  claims_[id];

  Scene* const scene = Engine::get().getRunningScene();
  if (scene == nullptr) return;

  std::vector<Node*> order;
  collectFrontToBack(scene, order);
  std::unordered_map<const Node*, std::vector<Handle<TouchListener>>> byNode;
  // Grouping by node first means one pass over the listeners instead of one for each node. A
  // listener whose node is not under the running scene never enters the queue.
  for (const TouchEntry& e : touchListeners_) {
    if (e.alive) byNode[e.node].push_back(e.listener);
  }
  // Hold every node and listener in the queue: a handler may remove or replace any of them.
  std::vector<std::pair<Handle<Node>, Handle<TouchListener>>> queue;
  for (Node* node : order) {
    const auto found = byNode.find(node);
    if (found == byNode.end()) continue;
    for (const Handle<TouchListener>& listener : found->second) queue.emplace_back(node, listener);
  }

  const DispatchScope scope(dispatching_);
  for (const auto& [node, listener] : queue) {
    // Re-checked each time: an earlier handler may have removed, paused or disabled it.
    if (nodeOf(listener.get()) != node.get() || !listener->enabled || !hears(node.get())) continue;
    if (!listener->onTouchBegan) continue;
    Touch copy = touches_[id];
    // No position is tested here: the handler decides by its result whether the touch is its own.
    // After false it hears nothing more of this touch.
    if (!listener->onTouchBegan(copy)) continue;
    claims_[id].push_back(listener);
    // Without swallowTouches the touch goes on to the listeners behind, so several can claim it.
    if (listener->swallowTouches) break;
  }
  // The scope above still counts here, so 1 means the outermost dispatch. A nested one leaves the
  // lists alone, since an outer loop still depends on them.
  if (dispatching_ == 1) compact();
}

void Input::touchMoved(int id, const Vec2& p) {
  const auto claimed = claims_.find(id);
  if (claimed == claims_.end()) return;
  Touch& touch = touches_[id];
  // A touch that began at x = 10 and moved to 14 and then 20 now has 14 as its previous and 20 as
  // its current x, while the start stays 10.
  touch.previousLocation = touch.location;
  touch.location = p;
  // A copy, because a handler that ends this touch erases the claim list itself.
  const std::vector<Handle<TouchListener>> claimants = claimed->second;
  const DispatchScope scope(dispatching_);
  for (const Handle<TouchListener>& listener : claimants) {
    // The enabled flag is not asked here, so a listener disabled after claiming a touch still
    // follows it to the end.
    if (!hears(nodeOf(listener.get())) || !listener->onTouchMoved) continue;
    Touch copy = touches_[id];
    listener->onTouchMoved(copy);
  }
  if (dispatching_ == 1) compact();
}

void Input::touchEnded(int id, const Vec2& p) { finishTouch(id, &p, false); }

void Input::touchCancelled(int id) { finishTouch(id, nullptr, true); }

void Input::finishTouch(int id, const Vec2* point, bool cancelled) {
  const auto claimed = claims_.find(id);
  if (claimed == claims_.end()) return;
  Touch touch = touches_[id];
  if (point != nullptr) {
    touch.previousLocation = touch.location;
    touch.location = *point;
  }
  // The touch is over before anyone hears of it, so a handler may start a new one.
  const std::vector<Handle<TouchListener>> claimants = claimed->second;
  claims_.erase(claimed);
  touches_.erase(id);
  const DispatchScope scope(dispatching_);
  for (const Handle<TouchListener>& listener : claimants) {
    if (!hears(nodeOf(listener.get()))) continue;
    const auto& handler = cancelled ? listener->onTouchCancelled : listener->onTouchEnded;
    if (!handler) continue;
    // Each handler gets its own copy, so what one changes in it does not reach the next.
    Touch copy = touch;
    handler(copy);
  }
  if (dispatching_ == 1) compact();
}

// --- keys ---------------------------------------------------------------------

void Input::keyPressed(Key key) { dispatchKey(key, &KeyListener::onKeyPressed); }

void Input::keyReleased(Key key) { dispatchKey(key, &KeyListener::onKeyReleased); }

void Input::dispatchKey(Key key, std::function<void(Key)> KeyListener::*handler) {
  // The copied entries hold their listeners for the whole loop, and a listener added by a handler
  // does not hear the key being dispatched.
  const std::vector<KeyEntry> listeners = keyListeners_;
  const DispatchScope scope(dispatching_);
  for (const KeyEntry& entry : listeners) {
    KeyListener* const listener = entry.listener.get();
    // A listener removed by an earlier one in this dispatch must not hear the key.
    const bool registered = std::any_of(keyListeners_.begin(), keyListeners_.end(), [&](const KeyEntry& e) {
      // Pausing is not tested, unlike in hears(), so key listeners on a paused node are still
      // called.
      return e.alive && e.listener.get() == listener && e.node != nullptr && e.node->isRunning();
    });
    if (!entry.alive || !registered || !listener->enabled || !(listener->*handler)) continue;
    (listener->*handler)(key);
  }
  if (dispatching_ == 1) compact();
}

void Input::reset() {
  // Moved out first: releasing a listener may run destructors that call back in here.
  std::vector<TouchEntry> touch;
  touch.swap(touchListeners_);
  std::vector<KeyEntry> keys;
  keys.swap(keyListeners_);
  std::map<int, std::vector<Handle<TouchListener>>> claims;
  claims.swap(claims_);
  // Cleared before the locals above are released, so a removeListenersFor call from a destructor
  // finds no count and returns at once.
  perNode_.clear();
  touches_.clear();
  pending_.clear();
}

}  // namespace reef
