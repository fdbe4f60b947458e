/*
 * Keeps handles to a list of layers and makes at most one of them its child. current_ is -1 until
 * the first layer is added; after that it is an index into layers_, which only grows.
 */
#include "engine/scene/LayerSwitcher.h"

#include "engine/core/Log.h"

namespace reef {

namespace {
constexpr const char* kTag = "layer";
}  // namespace

LayerSwitcher* LayerSwitcher::create(const std::vector<Node*>& layers) {
  LayerSwitcher* const switcher = spawn<LayerSwitcher>();
  return switcher->initWithLayers(layers) ? switcher : nullptr;
}

bool LayerSwitcher::initWithLayers(const std::vector<Node*>& layers) {
  if (!Layer::init()) return false;
  for (Node* layer : layers) addLayer(layer);
  return true;
}

void LayerSwitcher::addLayer(Node* layer) {
  if (layer == nullptr) {
    logWarn(kTag, "a switcher was given no layer");
    return;
  }
  // Showing a layer makes it a child here, so it must not belong to another node when it joins.
  if (layer->getParent() != nullptr) {
    logWarn(kTag, "a layer that already has a parent cannot join a switcher");
    return;
  }
  layers_.emplace_back(layer);
  if (current_ < 0) switchTo(0);
}

void LayerSwitcher::switchTo(int index) {
  if (index < 0 || index >= getLayerCount()) {
    logWarn(kTag, "switch to layer %d of %d ignored", index, getLayerCount());
    return;
  }
  if (index == current_) return;
  // Removal must come before current_ changes, since getCurrentLayer() reads it. The handle in
  // layers_ keeps the removed layer alive.
  if (Node* const shown = getCurrentLayer()) removeChild(shown, true);
  current_ = index;
  addChild(layers_[static_cast<std::size_t>(index)].get());
}

Node* LayerSwitcher::getCurrentLayer() const {
  return current_ < 0 ? nullptr : layers_[static_cast<std::size_t>(current_)].get();
}

}  // namespace reef
