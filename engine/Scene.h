#pragma once
// A scene is the root of one screen's node tree. The engine runs one at a time.
#include <memory>

#include "engine/Node.h"

namespace reef {

class ContactWorld;

class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
  // A scene with a contact world: bodies of its nodes report contacts every frame.
  virtual bool initWithPhysics();
  ContactWorld* getPhysicsWorld() const { return world_.get(); }
  ContactWorld* ownContactWorld() const override { return world_.get(); }

  Scene();
  ~Scene() override;

 private:
  std::unique_ptr<ContactWorld> world_;
};

}  // namespace reef
