/*
 * Derives a scale from a node's unscaled content width and applies it to both axes, so a long text
 * shrinks without distortion.
 */
#include "ui/LabelFit.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace {
// The measured width leaves out the current scale, so calling again gives the same answer. With
// width 300, limit 150 and preferred 0.8, 240 passes 150 and the result is 0.5. An empty text
// returns preferred, which also avoids dividing by zero.
float scaleToFit(const reef::Node* node, float maxWidth, float preferred) {
  const float width = node->getContentSize().width;
  if (maxWidth <= 0.0f || width <= 0.0f || width * preferred <= maxWidth) return preferred;
  return maxWidth / width;
}
}  // namespace

float LabelFit::shrinkToWidth(reef::Node* node, float maxWidth) {
  if (!node) return 1.0f;
  const float scale = node->getScaleX();
  if (scale == scaleToFit(node, maxWidth, scale)) return scale;
  node->setScale(scaleToFit(node, maxWidth, scale));
  return node->getScaleX();
}

float LabelFit::fitWidth(reef::Node* node, float maxWidth, float preferred) {
  if (!node) return preferred;
  node->setScale(scaleToFit(node, maxWidth, preferred));
  return node->getScaleX();
}

float LabelFit::fitRow(const std::vector<reef::Node*>& nodes, float maxWidth, float preferred) {
  float shared = preferred;
  for (const reef::Node* node : nodes) {
    if (node) shared = std::min(shared, scaleToFit(node, maxWidth, preferred));
  }
  for (reef::Node* node : nodes) {
    if (node) node->setScale(shared);
  }
  return shared;
}
