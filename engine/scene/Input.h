#pragma once
// Touch and key routing. Hosts queue raw events; the engine dispatches them at the start of
// each frame. Listeners are registered for a node and follow the scene graph: the front-most
// node (the one drawn last) hears a touch first; a one-by-one listener that claims a touch
// (began returned true) receives its moves and end, and if it swallows, listeners behind it
// never see that touch. Only listeners of running, unpaused nodes hear anything.
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace reef {

class Node;

enum class Key { Unknown, Back, Escape, F11, Enter, Space };

struct Touch {
  int id = 0;
  Vec2 location;       // design points, origin bottom left
  Vec2 startLocation;  // where the touch began
  Vec2 previousLocation;
  Vec2 getLocation() const { return location; }
};

class TouchListener : public Object {
 public:
  static TouchListener* create();
  std::function<bool(Touch&)> onTouchBegan;
  std::function<void(Touch&)> onTouchMoved;
  std::function<void(Touch&)> onTouchEnded;
  std::function<void(Touch&)> onTouchCancelled;
  bool swallowTouches = false;
  bool enabled = true;
};

class KeyListener : public Object {
 public:
  static KeyListener* create();
  std::function<void(Key)> onKeyPressed;
  std::function<void(Key)> onKeyReleased;
  bool enabled = true;
};

class Input {
 public:
  static Input& get();

  // Registration keeps the listener alive until it is removed; removing every listener of a
  // node is the node's job when it goes (its destructor or cleanup).
  void addTouchListener(TouchListener* listener, Node* node);
  void addKeyListener(KeyListener* listener, Node* node);
  void removeListener(Object* listener);
  void removeListenersFor(Node* node);

  // Queued by hosts (and the automation script); dispatched by the engine each frame.
  void queueTouchBegan(int id, const Vec2& designPoint);
  void queueTouchMoved(int id, const Vec2& designPoint);
  void queueTouchEnded(int id, const Vec2& designPoint);
  void queueTouchCancelled(int id);
  void queueKeyPressed(Key key);
  void queueKeyReleased(Key key);
  void dispatchPending();

  // Dispatch at once (tests).
  void touchBegan(int id, const Vec2& p);
  void touchMoved(int id, const Vec2& p);
  void touchEnded(int id, const Vec2& p);
  void touchCancelled(int id);
  void keyPressed(Key key);
  void keyReleased(Key key);

  void reset();

 private:
  struct TouchEntry {
    Handle<TouchListener> listener;
    Node* node;  // not held: a node drops its listeners when it goes
    bool alive;
  };
  struct KeyEntry {
    Handle<KeyListener> listener;
    Node* node;
    bool alive;
  };
  void dispatchKey(Key key, std::function<void(Key)> KeyListener::*handler);
  enum class EventKind { Began, Moved, Ended, Cancelled, KeyDown, KeyUp };
  struct Event {
    EventKind kind;
    int id;
    Vec2 point;
    Key key;
  };
  // The listener's node while it is registered and alive, else nullptr.
  Node* nodeOf(const TouchListener* listener) const;
  void finishTouch(int id, const Vec2* point, bool cancelled);
  void compact();

  std::vector<TouchEntry> touchListeners_;
  // Live registrations per node: every node that goes asks, and most have none.
  std::unordered_map<const Node*, int> perNode_;
  void forget(const Node* node);
  std::vector<KeyEntry> keyListeners_;
  std::map<int, Touch> touches_;
  std::map<int, std::vector<Handle<TouchListener>>> claims_;
  std::vector<Event> pending_;
  int dispatching_ = 0;
};

}  // namespace reef
