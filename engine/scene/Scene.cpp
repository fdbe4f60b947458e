#include "engine/scene/Scene.h"

#include "engine/physics/ContactWorld.h"
#include "engine/scene/Engine.h"

namespace reef {

Scene* Scene::create() { return make<Scene>(); }

Scene::Scene() = default;

// Out of line: the contact world is only a forward declaration in the header.
Scene::~Scene() = default;

bool Scene::init() {
  if (!Node::init()) return false;
  // A scene covers exactly what the window shows, from the bottom left corner.
  setAnchorPoint(Vec2(0.0f, 0.0f));
  setContentSize(Engine::get().getVisibleSize());
  return true;
}

bool Scene::initWithPhysics() {
  // Scene's own init, not the virtual one: a subclass's init() is what calls us.
  if (!Scene::init()) return false;
  world_ = std::make_unique<ContactWorld>();
  return true;
}

}  // namespace reef
