/*
 * Turns rectangles into textured triangles and prepares their source areas. Pixel rectangles can
 * be limited to the texture and converted to 0..1 coordinates, which then go with a destination
 * and a transform into six vertices per quad.
 */
#include "engine/render/QuadBuilder.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace reef {

// The destination's minY edge takes the maxY texture coordinate, because y grows upwards in the
// destination and downwards in the picture.
QuadBuilder::Quad QuadBuilder::quad(const Transform& world, const Rect& dest, const Rect& uv, const Rgba& color) {
  const Vertex bl{world.apply({dest.minX(), dest.minY()}), {uv.minX(), uv.maxY()}, color};
  const Vertex br{world.apply({dest.maxX(), dest.minY()}), {uv.maxX(), uv.maxY()}, color};
  const Vertex tl{world.apply({dest.minX(), dest.maxY()}), {uv.minX(), uv.minY()}, color};
  const Vertex tr{world.apply({dest.maxX(), dest.maxY()}), {uv.maxX(), uv.minY()}, color};
  // Split along the top-left to bottom-right diagonal: SDL's software rasterizer then samples
  // an axis-aligned quad exactly like a plain blit (the other diagonal is a texel off).
  return {tl, tr, br, tl, br, bl};
}

void QuadBuilder::append(std::vector<Vertex>& out, const Transform& world, const Rect& dest, const Rect& uv,
                         const Rgba& color) {
  const Quad q = quad(world, dest, uv, color);
  out.insert(out.end(), q.begin(), q.end());
}

// In a 256-pixel-wide texture, pixels 64 to 128 become 0.25 to 0.5. A texture without size gives
// the full range and avoids a division by zero.
Rect QuadBuilder::uvOf(const Rect& pixels, float textureWidth, float textureHeight) {
  if (textureWidth <= 0.0f || textureHeight <= 0.0f) return Rect(0, 0, 1, 1);
  const float x0 = std::clamp(pixels.minX() / textureWidth, 0.0f, 1.0f);
  const float x1 = std::clamp(pixels.maxX() / textureWidth, 0.0f, 1.0f);
  const float y0 = std::clamp(pixels.minY() / textureHeight, 0.0f, 1.0f);
  const float y1 = std::clamp(pixels.maxY() / textureHeight, 0.0f, 1.0f);
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

// The far edges are clamped from the near ones up, so a size is never negative. With a picture 100
// wide, x 90 and width 20 leave width 10, while x 120 leaves width 0 at 100.
Rect QuadBuilder::clampToTexture(const Rect& pixels, const Texture& texture) {
  const Size bounds = texture.getContentSize();
  const float x0 = std::clamp(pixels.minX(), 0.0f, bounds.width);
  const float y0 = std::clamp(pixels.minY(), 0.0f, bounds.height);
  const float x1 = std::clamp(pixels.maxX(), x0, bounds.width);
  const float y1 = std::clamp(pixels.maxY(), y0, bounds.height);
  const Rect inside(x0, y0, x1 - x0, y1 - y0);
  if (!(inside.origin == pixels.origin && inside.size == pixels.size)) {
    logDebug("QuadBuilder",
             "source (%g, %g, %g, %g) of \"%s\" reaches past its %gx%g picture; drawing (%g, %g, %g, %g)",
             pixels.minX(), pixels.minY(), pixels.size.width, pixels.size.height, texture.getName().c_str(),
             bounds.width, bounds.height, inside.minX(), inside.minY(), inside.size.width, inside.size.height);
  }
  return inside;
}

}  // namespace reef
