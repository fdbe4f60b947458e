#pragma once
// A modal window: a full-screen layer that takes every touch its own children leave, so
// nothing beneath it can be touched, and that tells its delegate when it is destroyed.
#include "engine/core/Object.h"
#include "engine/scene/Input.h"
#include "engine/scene/Layer.h"

class CommonLayerDelegate;

class CommonLayer : public reef::Layer {
 public:
  static CommonLayer* create();
  bool init() override;

  // Claims every touch, without a hit test; the listener swallows it.
  virtual bool onTouchBegan(reef::Touch& touch);

  // Not owned: the screen that opened the window (none at construction).
  void setCommonLayerDelegate(CommonLayerDelegate* delegate) { delegate_ = delegate; }
  CommonLayerDelegate* getCommonLayerDelegate() const { return delegate_; }
  // Accepted and ignored: a window always blocks touches while it is shown.
  void setLayerTouchEnable(bool /*enable*/) {}

  // Removes the window from its parent with cleanup.
  virtual void close();

  CommonLayer() = default;
  ~CommonLayer() override;

 private:
  reef::Handle<reef::TouchListener> touchListener;
  CommonLayerDelegate* delegate_ = nullptr;
};
