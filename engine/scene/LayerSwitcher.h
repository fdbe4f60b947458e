#pragma once
// Holds several layers and shows one of them at a time: only the shown one is a child (so
// only it hears touches and runs its timers); the others are kept alive, waiting.
#include <vector>

#include "engine/scene/Layer.h"

namespace reef {

class LayerSwitcher : public Layer {
 public:
  // Shows the first layer. Null entries are dropped (logged).
  static LayerSwitcher* create(const std::vector<Node*>& layers);
  bool initWithLayers(const std::vector<Node*>& layers);

  // Appends a layer without showing it; the first one added is shown.
  void addLayer(Node* layer);
  // Shows layer `index`; the one shown before leaves the tree with cleanup, so it starts
  // afresh when shown again. An index out of range is logged and changes nothing.
  void switchTo(int index);
  int getCurrentIndex() const { return current_; }
  Node* getCurrentLayer() const;
  int getLayerCount() const { return static_cast<int>(layers_.size()); }

 public:
  LayerSwitcher() = default;

 private:
  std::vector<Handle<Node>> layers_;
  int current_ = -1;
};

}  // namespace reef
