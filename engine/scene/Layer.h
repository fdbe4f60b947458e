#pragma once
// A full-window node that screens and windows derive from: it covers the visible area from
// the bottom left corner, so children placed in design points land where they are meant to.
#include "engine/scene/Node.h"

namespace reef {

class Layer : public Node {
 public:
  static Layer* create();
  // Anchor (0, 0), content size = the engine's visible size now.
  bool init() override;

 public:
  Layer() = default;
};

}  // namespace reef
