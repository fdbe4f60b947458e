#include "engine/Body.h"

#include "engine/ContactWorld.h"
#include "engine/Node.h"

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
    if (ContactWorld* const world = n->ownContactWorld()) return world;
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
