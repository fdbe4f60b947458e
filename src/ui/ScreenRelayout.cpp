#include "ui/ScreenRelayout.h"

#include <cmath>

#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Node.h"

namespace {

bool spansWidth(const reef::Rect& box, float width) {
  return std::fabs(box.minX()) < 1.0f && std::fabs(box.maxX() - width) < 1.0f;
}

void shift(reef::Node* node, float dx) { node->setPosition(node->getPosition().x + dx, node->getPosition().y); }

}  // namespace

void ScreenRelayout::follow(reef::Node* container, float beforeWidth, float afterWidth) {
  if (!container || beforeWidth <= 0.0f || afterWidth <= 0.0f) return;
  const float moved = afterWidth - beforeWidth;
  for (reef::Node* child : container->getChildren()) {
    const reef::Rect box = child->getBoundingBox();
    const bool screenWide = spansWidth(box, beforeWidth) && child->getScaleX() == 1.0f;
    if (screenWide && (dynamic_cast<reef::Layer*>(child) || dynamic_cast<reef::ColorLayer*>(child))) {
      child->setContentSize(reef::Size(afterWidth, child->getContentSize().height));
      follow(child, beforeWidth, afterWidth);
      continue;
    }
    if (screenWide && dynamic_cast<reef::NineSlice*>(child)) {
      // Stretched to the screen: stretched again, about the same anchor.
      child->setContentSize(reef::Size(afterWidth, child->getContentSize().height));
      shift(child, moved * child->getAnchorPoint().x);
      follow(child, beforeWidth, afterWidth);
      continue;
    }
    // A piece hung from its right end in the right part of the screen was placed from the
    // right edge, wherever its middle falls (a row of buttons counted from the right).
    const bool fromRight = child->getAnchorPoint().x > 0.99f && box.maxX() > beforeWidth * 0.6f;
    const float centre = (box.minX() + box.maxX()) / 2.0f;
    const float share = fromRight || centre > beforeWidth * 2.0f / 3.0f ? 1.0f
                        : centre < beforeWidth / 3.0f                   ? 0.0f
                                                                        : 0.5f;
    if (share != 0.0f) shift(child, moved * share);
  }
}
