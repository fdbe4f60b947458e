#pragma once
// Contact detection on Chipmunk2D for one scene. Bodies follow their node's world transform
// every frame; a contact-begin handler sees both bodies and answers whether the pair counts
// (false: the pair is ignored until it separates). Handlers may remove nodes; removals made
// inside a handler are safe because the world defers body removal until its step ends.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Types.h"

namespace reef {

class Body;
class Node;

struct Contact {
  Body* bodyA = nullptr;
  Body* bodyB = nullptr;
  Node* nodeA() const;
  Node* nodeB() const;
};

class ContactWorld {
 public:
  ContactWorld();
  ~ContactWorld();
  ContactWorld(const ContactWorld&) = delete;
  ContactWorld& operator=(const ContactWorld&) = delete;

  using BeginHandler = std::function<bool(const Contact&)>;
  // One handler per owner; the owner removes it when it goes.
  void addContactListener(const void* owner, BeginHandler handler);
  void removeContactListener(const void* owner);

  void addBody(Body* body);
  void removeBody(Body* body);
  // A body's masks or group changed: it is refiled at the next step.
  void bodyChanged(Body* body);
  // A body was put on another node or taken off its own.
  void nodeChanged(Body* body);
  // Syncs bodies from their nodes, steps, and reports new contacts.
  void step(float dt);
  std::size_t bodyCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace reef
