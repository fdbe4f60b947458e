#pragma once
// What nodes draw through. Positions are world design points; each backend maps them to its
// pixels. The null backend draws nothing and is used when a run does not render.
#include "engine/core/Types.h"

namespace reef {

class Texture;

struct Vertex {
  Vec2 pos;
  Vec2 uv;  // 0..1 over the texture
  Rgba color;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual bool drawsPixels() const = 0;
  virtual void beginFrame(const Rgba& clear) = 0;
  // `count` vertices, three per triangle. A null texture fills with the vertex colours.
  virtual void drawTriangles(const Texture* texture, const Vertex* vertices, int count, BlendMode mode) = 0;
  // Clips everything drawn until the matching popClip to a world rectangle.
  virtual void pushClip(const Rect& world) = 0;
  virtual void popClip() = 0;
  virtual void endFrame() = 0;
};

}  // namespace reef
