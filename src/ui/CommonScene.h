#pragma once
// The base of every full screen: the back key, and a stack of the modal windows open on
// the screen so that the back key closes the topmost one first.
//
// Opening a window: create it, setCommonLayerDelegate(scene), pushLayerToStack(kind,
// window), then add it to the scene. Kind 0 is an ordinary window, kind 1 one that the
// back key must not close.
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Input.h"
#include "engine/scene/Scene.h"
#include "ui/CommonLayerDelegate.h"

class CommonScene : public reef::Scene, public CommonLayerDelegate {
 public:
  struct LayerEntry {
    reef::Node* node;  // not owned: the scene graph owns it
    int kind;
  };
  static constexpr int kOrdinaryLayer = 0;
  static constexpr int kUnclosableLayer = 1;

  bool init() override;
  bool initWithPhysics() override;

  // Drops every entry of `layer`, wherever it stands; the others keep their order.
  void popCommonLayerFromStack(CommonLayer* layer) override;
  // The back key with no window open. The name is kept on purpose (docs/architecture.md).
  virtual void backBottonClick() = 0;
  // A window asks the screen to redraw the player's balances.
  virtual void updatePlayerInfoView() {}
  // A resized window: every piece of the screen and its open windows keeps its edge, and
  // the backdrop covers the new visible area.
  void onVisibleSizeChanged(const reef::Size& before, const reef::Size& after) override;

  // Null and nodes already in the stack are ignored. Neither adds the node to the scene
  // nor sets its delegate: the caller does both.
  void pushLayerToStack(int kind, reef::Node* node);
  // Closes the top window (removed from its parent with cleanup). False with an empty
  // stack, or when the top is kind 1 and `force` is false.
  bool popLayerFromStack(bool force);
  // Bottom first.
  const std::vector<LayerEntry>& getLayerStack() const { return layers; }

  // The screen's full-screen picture (a child of the scene), kept covering the visible
  // area (ui/Backdrop); null for none.
  void setBackdrop(reef::Node* node);
  reef::Node* getBackdrop() const { return backdrop; }

  virtual void onKeyPressed(reef::Key key);
  // The back key (Back or Escape) acts on release: the top window, else backBottonClick().
  virtual void onKeyReleased(reef::Key key);

 protected:
  CommonScene() = default;
  ~CommonScene() override;

 private:
  void listenForKeys();

  reef::Handle<reef::KeyListener> keyListener;
  std::vector<LayerEntry> layers;
  reef::Node* backdrop = nullptr;  // a child; kept by the tree
};
