/*
 * A node anchored at (0, 0) and sized once, at init, to the engine's visible area.
 */
#include "engine/Layer.h"

#include "engine/Engine.h"

namespace reef {

Layer* Layer::create() { return make<Layer>(); }

bool Layer::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.0f, 0.0f));
  setContentSize(Engine::get().getVisibleSize());
  return true;
}

}  // namespace reef
