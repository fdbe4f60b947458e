#pragma once
// Two triangles for a rectangle, shared by every textured node.
#include <array>
#include <vector>

#include "engine/core/Types.h"
#include "engine/render/Renderer.h"

namespace reef {

class Texture;

class QuadBuilder {
 public:
  // A quad's vertices: two triangles, top left, top right, bottom right; top left, bottom
  // right, bottom left. A renderer that turns them back into rectangles relies on it.
  static constexpr int kVertices = 6;
  static constexpr int kTopLeft = 0, kTopRight = 1, kBottomRight = 2, kBottomLeft = 5;
  using Quad = std::array<Vertex, kVertices>;

  // `dest` in node space (y up); `uv` in 0..1 texture space with the top-left origin, so
  // dest's top-left corner shows uv's top-left corner.
  static Quad quad(const Transform& world, const Rect& dest, const Rect& uv, const Rgba& color);
  static void append(std::vector<Vertex>& out, const Transform& world, const Rect& dest, const Rect& uv,
                     const Rgba& color);
  // `uv` from a rectangle in texture pixels; clamped to the texture.
  static Rect uvOf(const Rect& pixels, float textureWidth, float textureHeight);
  // The part of `pixels` (top-left origin) that lies on `texture`; empty, at the nearest
  // corner, when none does. A debug line names the picture when anything was cut: SDL paints
  // whatever lies past a picture's edge, so no source rectangle may reach there.
  static Rect clampToTexture(const Rect& pixels, const Texture& texture);
};

}  // namespace reef
