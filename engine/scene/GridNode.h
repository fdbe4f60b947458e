#pragma once
// Draws its children through a distorted mesh: while its grid is active and the renderer
// draws pixels, the children are drawn into an offscreen picture of the grid's area, which
// is then drawn as a mesh whose vertices the grid actions (Ripple) lift towards the viewer.
// Without pixels (the null renderer) it only keeps the grid's state.
#include <memory>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace reef {

class SdlRenderer;

class GridNode : public Node {
 public:
  static GridNode* create();

  // World rectangle the grid covers; by default the visible window at the time it is set.
  void setGridArea(const Rect& world);
  const Rect& getGridArea() const { return area_; }
  // Cells across and up; at least 1 each. Resets every vertex to flat.
  void setGridSize(int columns, int rows);
  int getGridColumns() const { return columns_; }
  int getGridRows() const { return rows_; }
  void setGridActive(bool on) { active_ = on; }
  bool isGridActive() const { return active_; }

  // Vertex (i, j), 0 <= i <= columns, 0 <= j <= rows, i from the left, j from the bottom.
  Vec2 originalVertex(int i, int j) const;
  float vertexLift(int i, int j) const;
  void setVertexLift(int i, int j, float lift);
  // Where the vertex appears after perspective (a lift towards the viewer spreads it out
  // from the area's centre). Border vertices never come inside the area, so the mesh always
  // covers it.
  Vec2 projectedVertex(int i, int j) const;

  void visit(Renderer& renderer, const Transform& parentWorld, float parentAlpha) override;

 public:
  GridNode();
  ~GridNode() override;

 private:
  Rect area_;
  int columns_ = 1;
  int rows_ = 1;
  std::vector<float> lift_;
  bool active_ = false;
  std::unique_ptr<SdlRenderer> capture_;
  Handle<Texture> captured_;
};

}  // namespace reef
