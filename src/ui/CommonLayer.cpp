/*
 * Registers a touch-swallowing listener in init and removes it on destruction. close only detaches
 * the window; the delegate hears of it from the destructor.
 */
#include "ui/CommonLayer.h"

#include "ui/CommonLayerDelegate.h"

CommonLayer* CommonLayer::create() { return reef::make<CommonLayer>(); }

bool CommonLayer::init() {
  if (!reef::Layer::init()) return false;
  reef::TouchListener* const listener = reef::TouchListener::create();
  listener->swallowTouches = true;
  listener->onTouchBegan = [this](reef::Touch& touch) { return onTouchBegan(touch); };
  reef::Input::get().addTouchListener(listener, this);
  touchListener = listener;
  return true;
}

bool CommonLayer::onTouchBegan(reef::Touch& /*touch*/) { return true; }

void CommonLayer::close() { removeFromParent(true); }

CommonLayer::~CommonLayer() {
  // Derived parts are already destroyed here, so the delegate should use the pointer only for
  // comparison.
  if (delegate_ != nullptr) delegate_->popCommonLayerFromStack(this);
  if (touchListener) reef::Input::get().removeListener(touchListener.get());
}
