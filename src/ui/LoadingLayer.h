#pragma once
// The waiting overlay shown while the host handles a purchase, a points query or an
// exchange: it dims the screen, spins "loading.png" and takes every touch, so no second
// request can start. Removes itself when the answer comes, or after 30 seconds.
//
// One for the process; it holds its own reference and moves between scenes. Not a
// CommonLayer: it never enters a screen's window stack.
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/Input.h"
#include "engine/scene/Layer.h"

class LoadingLayerDelegate;
namespace reef {
class Sprite;
}

class LoadingLayer : public reef::Layer {
 public:
  static constexpr int kZOrder = 1000;
  static constexpr float kTimeLimit = 30.0f;
  static constexpr float kTurnSeconds = 1.2f;
  static constexpr uint8_t kDimAlpha = 120;
  static constexpr const char* kPicture = "loading.png";

  // Created and initialised on first use; none if that fails (the next call tries again).
  static LoadingLayer* getInstance();

  bool init() override;

  // Puts the overlay over the running scene with a fresh 30-second limit, also when it is
  // already shown. The text is not shown.
  void show(const std::string& text);
  // Both remove it with cleanup, which cancels the limit; nothing happens while hidden.
  void hide(float dt);
  void close();
  bool isShown() const;
  // Whether the overlay exists and is shown; never builds it (the state dump asks).
  static bool isShownNow();

  void setDelegate(LoadingLayerDelegate* delegate) { delegate_ = delegate; }

  bool onTouchBegan(reef::Touch& touch);
  void onTouchMoved(reef::Touch& touch);
  void onTouchEnded(reef::Touch& touch);

  LoadingLayer() = default;
  ~LoadingLayer() override;

 private:
  // The picture may be missing at start-up (logged); each showing tries again.
  void startSpinner();
  // The engine forgets listeners when reset; registering again on each showing is harmless.
  void registerListener();

  LoadingLayerDelegate* delegate_ = nullptr;
  reef::Handle<reef::TouchListener> touchListener;
  reef::Sprite* spinner_ = nullptr;  // a child; kept by the tree
};
