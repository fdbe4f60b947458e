#include "engine/Body.h"

#include "engine/ContactWorld.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace reef {

Body* Body::createBox(const Size& size) {
  Body* const body = spawn<Body>();
  body->box_ = size;
  return body;
}

Body::~Body() {
  // The world keeps its bodies alive, so this only matters if it was never told.
  if (world != nullptr) world->removeBody(this);
}

namespace {
// The nearest scene above the node that has a contact world.
ContactWorld* worldAbove(const Node* node) {
  for (const Node* n = node; n != nullptr; n = n->getParent()) {
    if (const auto* const scene = dynamic_cast<const Scene*>(n)) {
      if (scene->getPhysicsWorld() != nullptr) return scene->getPhysicsWorld();
    }
  }
  return nullptr;
}
}  // namespace

void Body::nodeEntered() {
  if (node_ == nullptr) return;
  ContactWorld* const found = worldAbove(node_);
  if (found != nullptr) found->addBody(this);
}

void Body::nodeExited() {
  if (world != nullptr) world->removeBody(this);
}

}  // namespace reef
