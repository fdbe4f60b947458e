/*
 * Keeps one lift value per mesh vertex and turns the lifts into a perspective view of the
 * children. setGridSize sizes the lift array, setVertexLift fills it and projectedVertex reads it;
 * visit copies the offscreen picture into a texture and stretches that over the projected
 * vertices. The offscreen renderer and the texture are kept between visits and remade together
 * when the pixel size changes.
 */
#include "engine/scene/GridNode.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Engine.h"

namespace reef {

namespace {
// How far the viewer sits from the picture, in picture heights: a 60-degree field of view.
constexpr float kEyeDistance = 0.866f;
}  // namespace

GridNode::GridNode() {
  const Size visible = Engine::get().getVisibleSize();
  area_ = Rect(0, 0, visible.width, visible.height);
  // The default grid of 1 x 1 cells has four corner vertices, all flat.
  lift_.assign(4, 0.0f);
}

GridNode::~GridNode() = default;

GridNode* GridNode::create() { return make<GridNode>(); }

void GridNode::setGridArea(const Rect& world) { area_ = world; }

void GridNode::setGridSize(int columns, int rows) {
  // A ripple over hundreds of thousands of vertices is a typo, not an effect.
  columns_ = std::clamp(columns, 1, 512);
  rows_ = std::clamp(rows, 1, 512);
  // Vertices outnumber cells by one in each direction: 4 x 3 cells need 5 * 4 = 20 lifts. The
  // array must always match columns_ and rows_, since the index arithmetic below relies on it.
  lift_.assign(static_cast<std::size_t>(columns_ + 1) * (rows_ + 1), 0.0f);
}

Vec2 GridNode::originalVertex(int i, int j) const {
  return Vec2(area_.minX() + area_.size.width * static_cast<float>(i) / static_cast<float>(columns_),
              area_.minY() + area_.size.height * static_cast<float>(j) / static_cast<float>(rows_));
}

float GridNode::vertexLift(int i, int j) const {
  // Indices outside the mesh read as flat, and setVertexLift ignores them, so neither reaches past
  // the array.
  if (i < 0 || j < 0 || i > columns_ || j > rows_) return 0.0f;
  // Rows lie one after another from the bottom: with 4 columns, vertex (2, 1) is at 1 * 5 + 2 = 7.
  return lift_[static_cast<std::size_t>(j) * (columns_ + 1) + i];
}

void GridNode::setVertexLift(int i, int j, float lift) {
  if (i < 0 || j < 0 || i > columns_ || j > rows_) return;
  lift_[static_cast<std::size_t>(j) * (columns_ + 1) + i] = lift;
}

Vec2 GridNode::projectedVertex(int i, int j) const {
  const Vec2 v = originalVertex(i, j);
  const Vec2 centre(area_.minX() + area_.size.width / 2.0f, area_.minY() + area_.size.height / 2.0f);
  const float eye = kEyeDistance * area_.size.height;
  // A vertex lifted to (or past) the eye would fly to infinity; keep it just in front.
  const float depth = std::max(eye - vertexLift(i, j), eye * 0.05f);
  // For an area 640 high the eye is 554.24 away; a lift of 277.12 halves the depth, so the vertex
  // lands twice as far from the centre. The depth floor limits this factor to 20.
  Vec2 p = centre + (v - centre) * (eye / depth);
  // A border vertex sinking away from the viewer would pull the mesh inside its area and
  // uncover whatever lies beyond the captured picture: the border may spread, never shrink.
  if (i == 0) p.x = std::min(p.x, area_.minX());
  // For an area from x = 0 to 1136, a right border vertex sunk by one eye distance would land at
  // 568 + 568 / 2 = 852; this puts it back at 1136. Corners pass through both an x and a y limit.
  if (i == columns_) p.x = std::max(p.x, area_.maxX());
  if (j == 0) p.y = std::min(p.y, area_.minY());
  if (j == rows_) p.y = std::max(p.y, area_.maxY());
  return p;
}

void GridNode::visit(Renderer& renderer, const Transform& parentWorld, float parentAlpha) {
  if (!isVisible()) return;
  if (!active_ || !renderer.drawsPixels() || area_.size.width <= 0.0f || area_.size.height <= 0.0f) {
    Node::visit(renderer, parentWorld, parentAlpha);
    return;
  }
  const auto* const sdl = dynamic_cast<const SdlRenderer*>(&renderer);
  const float scale = sdl != nullptr ? sdl->pixelsPerPoint() : 1.0f;
  // Rounded up so that a fractional size is still covered: 100.5 points at 1.5 pixels each make
  // 150.75, hence 151 pixels.
  const int w = std::max(1, static_cast<int>(std::ceil(area_.size.width * scale)));
  const int h = std::max(1, static_cast<int>(std::ceil(area_.size.height * scale)));
  if (!capture_ || capture_->pixelWidth() != w || capture_->pixelHeight() != h) {
    capture_ = SdlRenderer::createOffscreen(w, h, area_.size.height);
    captured_ = Texture::createFromPixels(w, h, nullptr, "grid capture");
    if (!capture_ || !captured_) {
      // Dropping the renderer makes the next visit try to build both again, while this one draws
      // the children undistorted.
      capture_.reset();
      Node::visit(renderer, parentWorld, parentAlpha);
      return;
    }
  }
  // Set on every visit, because setGridArea can move the area without changing its pixel size, and
  // the existing capture is then reused.
  capture_->setView(area_);
  capture_->beginFrame(Rgba{0, 0, 0, 0});
  // The base version is named outright: a plain visit call would come back into this method.
  Node::visit(*capture_, parentWorld, parentAlpha);
  capture_->endFrame();
  std::vector<uint8_t> pixels;
  SDL_Surface* const target = captured_->surface();
  if (!capture_->readPixels(pixels) || target == nullptr) return;
  for (int y = 0; y < h; ++y) {
    // Copied row by row because a surface row may be padded: its pitch can exceed the w * 4 bytes
    // of a row in the source.
    std::memcpy(static_cast<uint8_t*>(target->pixels) + static_cast<std::size_t>(y) * target->pitch,
                pixels.data() + static_cast<std::size_t>(y) * w * 4, static_cast<std::size_t>(w) * 4);
  }
  captured_->markPixelsChanged();

  const Rgba white{255, 255, 255, 255};
  std::vector<Vertex> mesh;
  // Six vertices for each cell: 32 x 24 cells give 4608.
  mesh.reserve(static_cast<std::size_t>(columns_) * rows_ * 6);
  auto vertex = [&](int i, int j) {
    // Vertices count j from the bottom but texture rows run from the top, so j = 0 gets the
    // texture coordinate 1.
    return Vertex{projectedVertex(i, j),
                  Vec2(static_cast<float>(i) / static_cast<float>(columns_),
                       1.0f - static_cast<float>(j) / static_cast<float>(rows_)),
                  white};
  };
  for (int j = 0; j < rows_; ++j) {
    for (int i = 0; i < columns_; ++i) {
      const Vertex bl = vertex(i, j), br = vertex(i + 1, j), tl = vertex(i, j + 1), tr = vertex(i + 1, j + 1);
      mesh.insert(mesh.end(), {tl, tr, br, tl, br, bl});  // the diagonal QuadBuilder uses
    }
  }
  renderer.drawTriangles(captured_.get(), mesh.data(), static_cast<int>(mesh.size()), BlendMode::Normal);
}

}  // namespace reef
