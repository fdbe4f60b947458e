/*
 * Connects widgets to touch input. A control registers one listener once it is both running and
 * touch-enabled, and the listener's callbacks call the virtual touch handlers. After the control's
 * own handler, each phase of a claimed touch goes on to the nearest ancestor that intercepts.
 * Leaving the scene or being destroyed withdraws the registration.
 */
#include "engine/ui/Control.h"

#include <utility>

#include "engine/core/Log.h"

namespace reef {

namespace {
// A local static is built on first use, so an observer can be set at any point of start-up.
Control::PressObserver& pressObserver() {
  static Control::PressObserver observer;
  return observer;
}
}  // namespace

Control::Control() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

void Control::setPressObserver(PressObserver observer) { pressObserver() = std::move(observer); }

void Control::notifyPressed() const {
  // A copy: the observer may replace itself.
  const PressObserver observer = pressObserver();
  if (observer) observer(*this);
}

Control::~Control() {
  // The listener's callbacks hold a bare `this`, so the registration must not outlive the control.
  if (listening_) Input::get().removeListenersFor(this);
}

Control* Control::create() { return make<Control>(); }

bool Control::init() { return Node::init(); }

TouchListener* Control::makeListener() {
  TouchListener* const listener = TouchListener::create();
  if (listener == nullptr) return nullptr;
  listener->swallowTouches = true;
  listener->onTouchBegan = [this](Touch& t) {
    // The flag belongs to a single press; a cancelled one must not spoil the next.
    pressCancelled_ = false;
    // An ancestor hears nothing of a touch that this control did not claim.
    if (!onTouchBegan(t)) return false;
    if (Control* const up = interceptor()) up->interceptTouch(TouchPhase::Began, this, t);
    return true;
  };
  listener->onTouchMoved = [this](Touch& t) { dispatch(TouchPhase::Moved, t); };
  listener->onTouchEnded = [this](Touch& t) { dispatch(TouchPhase::Ended, t); };
  listener->onTouchCancelled = [this](Touch& t) { dispatch(TouchPhase::Cancelled, t); };
  return listener;
}

void Control::dispatch(TouchPhase phase, Touch& touch) {
  // Keep this control alive through handlers that remove it (a button closing its window).
  const Handle<Control> keep(this);
  switch (phase) {
    case TouchPhase::Moved:
      onTouchMoved(touch);
      break;
    case TouchPhase::Ended:
      onTouchEnded(touch);
      break;
    case TouchPhase::Cancelled:
      onTouchCancelled(touch);
      break;
    // Began never comes through here: its callback has to return whether the touch was claimed.
    case TouchPhase::Began:
      break;
  }
  // Looked up anew for each phase, so a control that its own handler took out of the tree no
  // longer reports to its old ancestors.
  if (Control* const up = interceptor()) up->interceptTouch(phase, this, touch);
}

Control* Control::interceptor() const {
  if (!propagate_) return nullptr;
  // Starts at the parent, so a control never intercepts itself, and passes over plain nodes
  // between controls. With nested lists the inner one wins.
  for (Node* n = getParent(); n != nullptr; n = n->getParent()) {
    auto* const control = dynamic_cast<Control*>(n);
    if (control != nullptr && control->interceptsChildTouches()) return control;
  }
  return nullptr;
}

void Control::setEnabled(bool enabled) { enabled_ = enabled; }

bool Control::hitTest(const Vec2& world) const {
  const Vec2 local = convertToNodeSpace(world);
  const Size& s = getContentSize();
  return Rect(0, 0, s.width, s.height).contains(local);
}

bool Control::canClaim(const Vec2& world) const {
  if (!touchEnabled_ || !enabled_ || !isVisibleInTree() || !hitTest(world)) return false;
  // Every clipping ancestor counts, not just the nearest: a button half scrolled out of a list can
  // be touched only on the part inside the list's bounds.
  for (const Node* n = getParent(); n != nullptr; n = n->getParent()) {
    const auto* const control = dynamic_cast<const Control*>(n);
    if (control != nullptr && control->clipsChildren() && !control->hitTest(world)) return false;
  }
  return true;
}

bool Control::onTouchBegan(Touch& touch) { return canClaim(touch.getLocation()); }

// Once registered, a listener stays until the control leaves the scene, even if touch goes
// off meanwhile: a press it claimed still hears its moves and end.
void Control::listen() {
  // Called both when touch is turned on and on entering the scene, in either order; whichever
  // completes the conditions registers, and further calls do nothing.
  if (listening_ || !touchEnabled_ || !isRunning()) return;
  // Built on first need: nets, bullets and fish are controls that never take a touch.
  if (!listener_) listener_ = makeListener();
  if (!listener_) {
    logError("control", "no touch listener could be made; this control stays deaf");
    return;
  }
  Input::get().addTouchListener(listener_.get(), this);
  listening_ = true;
}

void Control::setTouchEnabled(bool enabled) {
  touchEnabled_ = enabled;
  listen();
}

void Control::onEnter() {
  Node::onEnter();
  listen();
}

void Control::onExit() {
  if (listening_) {
    Input::get().removeListenersFor(this);
    // Lets the next onEnter() register again; listener_ itself is kept and reused.
    listening_ = false;
  }
  Node::onExit();
}

void Control::describe(NodeInfo& info) const { info.enabled = enabled_ ? 1 : 0; }

}  // namespace reef
