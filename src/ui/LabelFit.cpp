#include "ui/LabelFit.h"

#include "engine/Node.h"

float LabelFit::shrinkToWidth(reef::Node* node, float maxWidth) {
  if (!node) return 1.0f;
  const float width = node->getContentSize().width;
  if (maxWidth <= 0.0f || width <= 0.0f || width * node->getScaleX() <= maxWidth) return node->getScaleX();
  node->setScale(maxWidth / width);
  return node->getScaleX();
}
