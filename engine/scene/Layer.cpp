/*
 * Sizes a node to the visible area once, at init; nothing here follows later changes.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Engine.h"

namespace reef {

Layer* Layer::create() { return make<Layer>(); }

bool Layer::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.0f, 0.0f));
  setContentSize(Engine::get().getVisibleSize());
  return true;
}

}  // namespace reef
