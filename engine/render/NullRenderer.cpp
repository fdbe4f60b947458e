/*
 * Keeps counters instead of drawing: vertices add up until the next beginFrame, and unmatched pops
 * cannot take the clip depth below zero.
 */
#include "engine/render/NullRenderer.h"

namespace reef {

void NullRenderer::beginFrame(const Rgba& /*clear*/) {
  vertices_ = 0;
  clipDepth_ = 0;
}

void NullRenderer::drawTriangles(const Texture* /*texture*/, const Vertex* vertices, int count, BlendMode /*mode*/) {
  if (vertices != nullptr && count > 0) vertices_ += count;
}

void NullRenderer::pushClip(const Rect& /*world*/) { ++clipDepth_; }

void NullRenderer::popClip() {
  if (clipDepth_ > 0) --clipDepth_;
}

}  // namespace reef
