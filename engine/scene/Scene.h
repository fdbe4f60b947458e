#pragma once
// A scene is the root of one screen's node tree. The engine runs one at a time.
#include <memory>

#include "engine/scene/Node.h"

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
  // The running scene hears when the visible size changes (a resized window): only the
  // width moves under the fixed-height policy. Screens lay themselves out again here.
  virtual void onVisibleSizeChanged(const Size& /*before*/, const Size& /*after*/) {}

  Scene();
  ~Scene() override;

 private:
  std::unique_ptr<ContactWorld> world_;
};

}  // namespace reef
