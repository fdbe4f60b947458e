#pragma once
// A filled rectangle: the dimming backdrops of windows and dialogs. Anchor (0, 0); the
// colour's alpha becomes the node's opacity, so fades work on it like on any node.
#include "engine/scene/Node.h"

namespace reef {

class ColorLayer : public Node {
 public:
  // The size of the visible window.
  static ColorLayer* create(const Rgba& color);
  static ColorLayer* create(const Rgba& color, float width, float height);

  bool initWithColor(const Rgba& color, float width, float height);
  Rgba getFillColor() const;

  void draw(Renderer& renderer, const Transform& world, float alpha) override;

 public:
  ColorLayer();
};

}  // namespace reef
