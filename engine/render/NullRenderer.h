#pragma once
// The renderer of runs that do not draw: takes every call and draws nothing. It counts what
// it was given, so tests can see that a node produced geometry.
#include "engine/render/Renderer.h"

namespace reef {

class NullRenderer : public Renderer {
 public:
  bool drawsPixels() const override { return false; }
  void beginFrame(const Rgba& clear) override;
  void drawTriangles(const Texture* texture, const Vertex* vertices, int count, BlendMode mode) override;
  void pushClip(const Rect& world) override;
  void popClip() override;
  void endFrame() override {}

  // Since the last beginFrame.
  int verticesSubmitted() const { return vertices_; }
  int clipDepth() const { return clipDepth_; }

 private:
  int vertices_ = 0;
  int clipDepth_ = 0;
};

}  // namespace reef
