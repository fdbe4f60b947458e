#include "engine/physics/Body.h"

#include "engine/physics/ContactWorld.h"
#include "engine/scene/Node.h"

namespace reef {

Body* Body::createBox(const Size& size) {
  Body* const body = spawn<Body>();
  body->box_ = size;
  return body;
}

void Body::setCategoryBitmask(uint32_t m) {
  if (m == category_) return;
  category_ = m;
  if (world != nullptr) world->bodyChanged(this);
}

void Body::setCollisionBitmask(uint32_t m) {
  if (m == collision_) return;
  collision_ = m;
  if (world != nullptr) world->bodyChanged(this);
}

void Body::setGroup(uint32_t g) {
  if (g == group_) return;
  group_ = g;
  if (world != nullptr) world->bodyChanged(this);
}

void Body::attachTo(Node* node) {
  if (node == node_) return;
  node_ = node;
  if (world != nullptr) world->nodeChanged(this);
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
