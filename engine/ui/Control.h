#pragma once
// The base of every UI widget: a node with an enabled flag, a touch flag and a hit test.
// Anchor (0.5, 0.5). A control hears touches through its own one-by-one listener, which it
// registers while it is in a running scene; a touch it claims is swallowed. A control may
// pass what its touches do on to the nearest enclosing control that intercepts them (a
// list view), which can take a drag away from it.
#include <functional>

#include "engine/scene/Input.h"
#include "engine/scene/Node.h"

namespace reef {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Where a widget's pictures come from: image files, or frames of a loaded sprite sheet.
enum class PictureKind { File, SheetFrame };

class Control : public Node {
 public:
  static Control* create();
  bool init() override;

  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  // Off by default; buttons, check boxes and lists turn it on. Only a control that has had
  // touch on registers a listener: a screen holds hundreds of controls that never take one.
  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  // Whether touches are handed on to an intercepting ancestor too (on by default).
  void setPropagateTouches(bool on) { propagate_ = on; }
  bool isPropagatingTouches() const { return propagate_; }

  // `world` (design points) falls inside the content rectangle, in node space.
  bool hitTest(const Vec2& world) const;
  // Would claim a touch at `world` now: touch on, enabled, visible, inside, and not cut
  // off by a clipping ancestor.
  bool canClaim(const Vec2& world) const;
  // A touch this control claimed is still held, but it no longer counts as a press (a list
  // view took it for a scroll). Subclasses drop their pressed look.
  virtual void cancelPress() { pressCancelled_ = true; }
  bool isPressCancelled() const { return pressCancelled_; }

  void onEnter() override;
  void onExit() override;
  void describe(NodeInfo& info) const override;

  // Hears every press a widget acts on (a button's click, a check box's toggle), right
  // after the widget's own handler: one for the process, so that a game can answer every
  // press alike. An empty function stops it.
  using PressObserver = std::function<void(const Control&)>;
  static void setPressObserver(PressObserver observer);

  Control();
  ~Control() override;

 protected:
  // The listener's handlers. The default claims a touch that canClaim() accepts.
  virtual bool onTouchBegan(Touch& touch);
  virtual void onTouchMoved(Touch& touch) {}
  virtual void onTouchEnded(Touch& touch) {}
  virtual void onTouchCancelled(Touch& touch) {}
  // Children clipped to this control's bounds (list views): touches outside miss them.
  virtual bool clipsChildren() const { return false; }
  // Whether touches of descendant controls are handed to this one, and the hand-over.
  virtual bool interceptsChildTouches() const { return false; }
  virtual void interceptTouch(TouchPhase phase, Control* sender, Touch& touch) {}
  // Subclasses call it when a press acts, after their handler.
  void notifyPressed() const;

 private:
  void dispatch(TouchPhase phase, Touch& touch);
  Control* interceptor() const;
  void listen();
  TouchListener* makeListener();

  Handle<TouchListener> listener_;
  bool listening_ = false;
  bool enabled_ = true;
  bool touchEnabled_ = false;
  bool propagate_ = true;
  bool pressCancelled_ = false;
};

}  // namespace reef
