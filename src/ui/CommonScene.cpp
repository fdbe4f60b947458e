#include "ui/CommonScene.h"

#include <algorithm>

#include "engine/scene/Engine.h"
#include "ui/Backdrop.h"
#include "ui/CommonLayer.h"
#include "ui/ScreenRelayout.h"

bool CommonScene::init() {
  if (!reef::Scene::init()) return false;
  listenForKeys();
  return true;
}

bool CommonScene::initWithPhysics() {
  if (!reef::Scene::initWithPhysics()) return false;
  listenForKeys();
  return true;
}

void CommonScene::listenForKeys() {
  reef::KeyListener* const listener = reef::KeyListener::create();
  listener->onKeyPressed = [this](reef::Key key) { onKeyPressed(key); };
  listener->onKeyReleased = [this](reef::Key key) { onKeyReleased(key); };
  reef::Input::get().addKeyListener(listener, this);
  keyListener = listener;
}

CommonScene::~CommonScene() {
  // The windows still open are our children and outlive this destructor; their
  // destruction notice must not reach a stack that is already gone.
  for (const LayerEntry& entry : layers) {
    if (auto* const layer = dynamic_cast<CommonLayer*>(entry.node)) {
      if (layer->getCommonLayerDelegate() == this) layer->setCommonLayerDelegate(nullptr);
    }
  }
  layers.clear();
  // Notices shown without a push are children too, with this screen as their delegate.
  for (reef::Node* child : getChildren()) {
    if (auto* const layer = dynamic_cast<CommonLayer*>(child)) {
      if (layer->getCommonLayerDelegate() == this) layer->setCommonLayerDelegate(nullptr);
    }
  }
  if (keyListener) reef::Input::get().removeListener(keyListener.get());
}

void CommonScene::onKeyPressed(reef::Key /*key*/) {}

void CommonScene::onKeyReleased(reef::Key key) {
  if (key != reef::Key::Back && key != reef::Key::Escape) return;
  if (!layers.empty()) {
    popLayerFromStack(false);
  } else {
    backBottonClick();
  }
}

void CommonScene::pushLayerToStack(int kind, reef::Node* node) {
  if (node == nullptr) return;
  const bool present =
      std::any_of(layers.begin(), layers.end(), [node](const LayerEntry& entry) { return entry.node == node; });
  if (present) return;
  layers.push_back({node, kind});
}

bool CommonScene::popLayerFromStack(bool force) {
  if (layers.empty()) return false;
  const LayerEntry top = layers.back();
  if (top.kind == kUnclosableLayer && !force) return false;
  layers.pop_back();
  // Off the stack, the window has nothing left to tell us; and if it outlives this screen
  // (still held elsewhere, or freed later in the same frame) its notice must not reach us.
  if (auto* const layer = dynamic_cast<CommonLayer*>(top.node)) {
    if (layer->getCommonLayerDelegate() == this) layer->setCommonLayerDelegate(nullptr);
  }
  top.node->removeFromParent(true);
  return true;
}

void CommonScene::popCommonLayerFromStack(CommonLayer* layer) {
  const reef::Node* const node = layer;
  layers.erase(
      std::remove_if(layers.begin(), layers.end(), [node](const LayerEntry& entry) { return entry.node == node; }),
      layers.end());
}

void CommonScene::onVisibleSizeChanged(const reef::Size& before, const reef::Size& after) {
  ScreenRelayout::follow(this, before.width, after.width);
  Backdrop::cover(backdrop, after);
}

void CommonScene::setBackdrop(reef::Node* node) {
  backdrop = node;
  if (backdrop) backdrop->setName("backdrop");
  Backdrop::cover(backdrop, reef::Engine::get().getWinSize());
}
