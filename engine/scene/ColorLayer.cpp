/*
 * Paints a node's content rectangle in one flat colour. Both create overloads end in
 * initWithColor, which puts size, colour and opacity into the node's own properties; draw reads
 * size and colour back on each call and emits two untextured triangles.
 */
#include "engine/scene/ColorLayer.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"

namespace reef {

ColorLayer::ColorLayer() = default;

ColorLayer* ColorLayer::create(const Rgba& color) {
  const Size visible = Engine::get().getVisibleSize();
  return create(color, visible.width, visible.height);
}

ColorLayer* ColorLayer::create(const Rgba& color, float width, float height) {
  ColorLayer* const layer = spawn<ColorLayer>();
  return layer->initWithColor(color, width, height) ? layer : nullptr;
}

bool ColorLayer::initWithColor(const Rgba& color, float width, float height) {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0, 0));
  // A negative width or height becomes 0, and draw then emits nothing for the layer.
  setContentSize(Size(std::max(width, 0.0f), std::max(height, 0.0f)));
  setColor(Rgb{color.r, color.g, color.b});
  setOpacity(color.a);
  return true;
}

Rgba ColorLayer::getFillColor() const {
  const Rgb& c = getColor();
  return Rgba{c.r, c.g, c.b, getOpacity()};
}

void ColorLayer::draw(Renderer& renderer, const Transform& world, float alpha) {
  const Size& s = getContentSize();
  if (alpha <= 0.0f || s.width <= 0.0f || s.height <= 0.0f) return;
  const Rgb& c = getColor();
  // The alpha passed in counts here, not getOpacity(). Adding 0.5 rounds to the nearest step: 0.5
  // gives 127.5 + 0.5 = 128, and 1 gives 255.5, cut to 255.
  const Rgba color{c.r, c.g, c.b, static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f)};
  const Vertex bl{world.apply({0, 0}), {0, 0}, color};
  const Vertex br{world.apply({s.width, 0}), {0, 0}, color};
  const Vertex tl{world.apply({0, s.height}), {0, 0}, color};
  const Vertex tr{world.apply({s.width, s.height}), {0, 0}, color};
  const Vertex v[6] = {tl, tr, br, tl, br, bl};  // the diagonal QuadBuilder uses
  renderer.drawTriangles(nullptr, v, 6, getBlendMode());
}

}  // namespace reef
