#pragma once
// A physics body attached to a node: a box used only to detect contacts between game
// objects. The scene's ContactWorld owns the simulation; bodies join it when their node
// enters a scene that has one and leave when the node exits.
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace reef {

class Node;
class ContactWorld;

class Body : public Object {
 public:
  // A dynamic box of the given size centred on the node (offset from the node's anchor
  // point in node space, default centred on the content).
  static Body* createBox(const Size& size);

  // The game asks for dynamic bodies; contacts are the same either way, as no body here is
  // ever pushed.
  void setDynamic(bool dynamic) { dynamic_ = dynamic; }
  bool isDynamic() const { return dynamic_; }
  void setGravityEnabled(bool on) { gravity_ = on; }
  bool isGravityEnabled() const { return gravity_; }
  // The world hears of mask and group changes, so it never has to look for them.
  void setCategoryBitmask(uint32_t m);
  void setCollisionBitmask(uint32_t m);
  void setContactTestBitmask(uint32_t m) { contactTest_ = m; }
  // Bodies sharing a non-zero group never meet, whatever their masks: for pairs whose
  // answer is always no. Each group is searched only against the others, so a crowd of
  // one group costs nothing among itself.
  void setGroup(uint32_t g);
  uint32_t getGroup() const { return group_; }
  uint32_t getCategoryBitmask() const { return category_; }
  uint32_t getCollisionBitmask() const { return collision_; }
  uint32_t getContactTestBitmask() const { return contactTest_; }
  const Size& getBoxSize() const { return box_; }

  Node* getNode() const { return node_; }
  // Called by Node: the node that carries this body, and when it enters and leaves a scene.
  void attachTo(Node* node);
  void nodeEntered();
  void nodeExited();

  // Whatever the world keeps per body (its Chipmunk handles); owned by the world.
  void* worldData = nullptr;
  ContactWorld* world = nullptr;

 public:
  Body() = default;
  ~Body() override;

 private:
  Node* node_ = nullptr;
  Size box_;
  bool dynamic_ = true;
  bool gravity_ = true;
  uint32_t category_ = 0xFFFFFFFFu;
  uint32_t collision_ = 0xFFFFFFFFu;
  uint32_t contactTest_ = 0;
  uint32_t group_ = 0;
};

}  // namespace reef
