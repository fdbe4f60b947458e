/*
 * Centres a picture and scales it by the larger of two size ratios.
 */
#include "ui/Backdrop.h"

#include <algorithm>

#include "engine/scene/Node.h"

float Backdrop::coverScale(const reef::Size& picture, const reef::Size& visible) {
  // Guards the divisions below against an empty picture.
  if (!(picture.width > 0 && picture.height > 0)) return 1.0f;
  // 1136x640 on 1423x640: max(1, 1.25, 1) = 1.25.
  return std::max({1.0f, visible.width / picture.width, visible.height / picture.height});
}

void Backdrop::cover(reef::Node* node, const reef::Size& visible) {
  if (!node) return;
  node->setPosition(visible.width / 2, visible.height / 2);
  node->setScale(coverScale(node->getContentSize(), visible));
}
