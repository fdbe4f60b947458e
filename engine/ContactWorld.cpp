#include "engine/ContactWorld.h"

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_unsafe.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/Body.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace reef {

Node* Contact::nodeA() const { return bodyA ? bodyA->getNode() : nullptr; }
Node* Contact::nodeB() const { return bodyB ? bodyB->getNode() : nullptr; }

namespace {

constexpr const char* kTag = "contact";
// A box thinner than this is taken as this thin: Chipmunk divides by a polygon's area.
constexpr float kMinBoxSide = 0.01f;

struct SpaceFree {
  void operator()(cpSpace* s) const { cpSpaceFree(s); }
};
struct BodyFree {
  void operator()(cpBody* b) const { cpBodyFree(b); }
};
struct ShapeFree {
  void operator()(cpShape* s) const { cpShapeFree(s); }
};

// Debian's Chipmunk prints a banner on stdout for every new space; stdout carries the
// state dumps, so the banner goes to /dev/null.
cpSpace* newQuietSpace() {
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const bool silenced = saved >= 0 && null >= 0 && dup2(null, STDOUT_FILENO) >= 0;
  if (null >= 0) close(null);
  cpSpace* const space = cpSpaceNew();
  std::fflush(stdout);
  if (saved >= 0) {
    if (silenced) dup2(saved, STDOUT_FILENO);
    close(saved);
  }
  return space;
}

bool finite(float v) { return std::isfinite(v); }

}  // namespace

// One body in the world: the Chipmunk body and its box shape, and the engine body it
// stands for (kept alive here so a shape never points at a freed Body).
struct WorldEntry {
  Handle<Body> body;
  std::unique_ptr<cpBody, BodyFree> cbody;  // declared before the shape: freed after it
  std::unique_ptr<cpShape, ShapeFree> shape;
  bool inSpace = false;
  bool removed = false;  // left the world during a step; waits for the step to end
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  uint32_t category = 0;
  uint32_t collision = 0;
  bool dynamic = true;
};

struct Listener {
  const void* owner = nullptr;
  ContactWorld::BeginHandler fn;
  bool live = true;
};

struct ContactWorld::Impl {
  std::unique_ptr<cpSpace, SpaceFree> space;
  std::vector<std::unique_ptr<WorldEntry>> entries;
  // Bodies that left during a step, and bodies that joined during one: the space is locked
  // while it steps, so these wait for the step to end.
  std::vector<std::unique_ptr<WorldEntry>> leaving;
  std::vector<WorldEntry*> joining;
  std::vector<Listener> listeners;
  bool stepping = false;
  int dispatching = 0;

  static cpBool begin(cpArbiter* arb, cpSpace* space, cpDataPointer data);
  bool report(Body* a, Body* b);
  void setBox(WorldEntry& e, float sx, float sy);
  void sync(WorldEntry& e);
  void attach(WorldEntry& e);
  void detach(WorldEntry& e);
  void compactListeners();
};

void ContactWorld::Impl::setBox(WorldEntry& e, float sx, float sy) {
  const Size& box = e.body->getBoxSize();
  const float hw = std::fmax(std::fabs(box.width * sx), kMinBoxSide) * 0.5f;
  const float hh = std::fmax(std::fabs(box.height * sy), kMinBoxSide) * 0.5f;
  // Counter-clockwise, as Chipmunk's polygons must wind.
  cpVect verts[4] = {cpv(hw, -hh), cpv(hw, hh), cpv(-hw, hh), cpv(-hw, -hh)};
  cpPolyShapeSetVertsRaw(e.shape.get(), 4, verts);
  e.scaleX = sx;
  e.scaleY = sy;
}

// The body takes its node's world transform: the box centre is the content centre, the
// angle the node's (Chipmunk turns counter-clockwise, nodes clockwise), the box scaled with
// the node. A node with a broken transform keeps the body where it was.
void ContactWorld::Impl::sync(WorldEntry& e) {
  Body& body = *e.body;
  const Node* const node = body.getNode();
  if (node == nullptr) return;
  const Transform t = node->nodeToWorldTransform();
  const Size& content = node->getContentSize();
  const Vec2 centre = t.apply(Vec2(content.width * 0.5f, content.height * 0.5f));
  const float angle = std::atan2(t.b, t.a);
  const float sx = std::sqrt(t.a * t.a + t.b * t.b);
  const float sy = std::sqrt(t.c * t.c + t.d * t.d);
  if (!finite(centre.x) || !finite(centre.y) || !finite(angle) || !finite(sx) || !finite(sy)) {
    logWarn(kTag, "node '%s' has a non-finite transform; its body stays put", node->getName().c_str());
    return;
  }
  if (body.isDynamic() != e.dynamic) {
    e.dynamic = body.isDynamic();
    cpBodySetType(e.cbody.get(), e.dynamic ? CP_BODY_TYPE_DYNAMIC : CP_BODY_TYPE_KINEMATIC);
    if (e.dynamic) {
      cpBodySetMass(e.cbody.get(), 1.0);
      cpBodySetMoment(e.cbody.get(), INFINITY);
    }
  }
  if (body.getCategoryBitmask() != e.category || body.getCollisionBitmask() != e.collision) {
    e.category = body.getCategoryBitmask();
    e.collision = body.getCollisionBitmask();
    cpShapeSetFilter(e.shape.get(), cpShapeFilterNew(CP_NO_GROUP, e.category, e.collision));
  }
  if (std::fabs(sx - e.scaleX) > 1e-6f || std::fabs(sy - e.scaleY) > 1e-6f) setBox(e, sx, sy);
  cpBody* const cb = e.cbody.get();
  cpBodySetPosition(cb, cpv(centre.x, centre.y));
  cpBodySetAngle(cb, angle);
  // Nothing pushes a body: it is wherever its node is.
  cpBodySetVelocity(cb, cpvzero);
  cpBodySetAngularVelocity(cb, 0.0);
}

void ContactWorld::Impl::attach(WorldEntry& e) {
  if (e.inSpace || e.removed) return;
  sync(e);
  cpSpaceAddBody(space.get(), e.cbody.get());
  cpSpaceAddShape(space.get(), e.shape.get());
  e.inSpace = true;
}

void ContactWorld::Impl::detach(WorldEntry& e) {
  if (!e.inSpace) return;
  cpSpaceRemoveShape(space.get(), e.shape.get());
  cpSpaceRemoveBody(space.get(), e.cbody.get());
  e.inSpace = false;
}

void ContactWorld::Impl::compactListeners() {
  if (dispatching > 0) return;
  std::vector<Listener> kept;
  kept.reserve(listeners.size());
  for (Listener& l : listeners) {
    if (l.live) kept.push_back(std::move(l));
  }
  listeners.swap(kept);
}

// Every handler hears the contact; the pair counts only if none of them refuses it.
bool ContactWorld::Impl::report(Body* a, Body* b) {
  const Contact contact{a, b};
  bool counts = true;
  ++dispatching;
  // Handlers added during the dispatch wait for the next contact.
  const std::size_t n = listeners.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!listeners[i].live || !listeners[i].fn) continue;
    // A copy: the handler may replace or remove its own registration.
    const BeginHandler fn = listeners[i].fn;
    if (!fn(contact)) counts = false;
  }
  --dispatching;
  compactListeners();
  return counts;
}

cpBool ContactWorld::Impl::begin(cpArbiter* arb, cpSpace* /*space*/, cpDataPointer data) {
  Impl* const self = static_cast<Impl*>(data);
  CP_ARBITER_GET_SHAPES(arb, sa, sb);
  auto* const ea = static_cast<WorldEntry*>(cpShapeGetUserData(sa));
  auto* const eb = static_cast<WorldEntry*>(cpShapeGetUserData(sb));
  // A body that left during this step (its node may be gone) is never reported again.
  if (ea == nullptr || eb == nullptr || ea->removed || eb->removed) return cpFalse;
  Body* const a = ea->body.get();
  Body* const b = eb->body.get();
  if (a->getNode() == nullptr || b->getNode() == nullptr) return cpFalse;
  const bool tested = (a->getCategoryBitmask() & b->getContactTestBitmask()) != 0 ||
                      (b->getCategoryBitmask() & a->getContactTestBitmask()) != 0;
  if (!tested) return cpFalse;
  return self->report(a, b) ? cpTrue : cpFalse;
}

ContactWorld::ContactWorld() : impl_(std::make_unique<Impl>()) {
  // Chipmunk's default broadphase is its bounding-box tree, which suits a few hundred
  // moving boxes of mixed sizes without tuning.
  impl_->space.reset(newQuietSpace());
  cpSpace* const space = impl_->space.get();
  cpSpaceSetGravity(space, cpvzero);
  cpCollisionHandler* const handler = cpSpaceAddDefaultCollisionHandler(space);
  handler->beginFunc = &Impl::begin;
  handler->userData = impl_.get();
}

ContactWorld::~ContactWorld() {
  auto release = [this](std::unique_ptr<WorldEntry>& e) {
    impl_->detach(*e);
    e->body->world = nullptr;
    e->body->worldData = nullptr;
  };
  for (auto& e : impl_->entries) release(e);
  for (auto& e : impl_->leaving) release(e);
  impl_->entries.clear();
  impl_->leaving.clear();
}

void ContactWorld::addContactListener(const void* owner, BeginHandler handler) {
  removeContactListener(owner);
  impl_->listeners.push_back(Listener{owner, std::move(handler), true});
}

void ContactWorld::removeContactListener(const void* owner) {
  for (Listener& l : impl_->listeners) {
    if (l.owner == owner) l.live = false;
  }
  impl_->compactListeners();
}

void ContactWorld::addBody(Body* body) {
  if (body == nullptr) return;
  if (body->world == this) return;
  if (body->world != nullptr) body->world->removeBody(body);

  auto entry = std::make_unique<WorldEntry>();
  WorldEntry& e = *entry;
  e.body = Handle<Body>(body);
  e.dynamic = body->isDynamic();
  e.cbody.reset(e.dynamic ? cpBodyNew(1.0, INFINITY) : cpBodyNewKinematic());
  e.shape.reset(cpBoxShapeNew(e.cbody.get(), 1.0, 1.0, 0.0));
  cpShapeSetSensor(e.shape.get(), cpTrue);
  cpShapeSetUserData(e.shape.get(), &e);
  e.category = body->getCategoryBitmask();
  e.collision = body->getCollisionBitmask();
  cpShapeSetFilter(e.shape.get(), cpShapeFilterNew(CP_NO_GROUP, e.category, e.collision));
  impl_->setBox(e, 1.0f, 1.0f);
  const Size& box = body->getBoxSize();
  if (!finite(box.width) || !finite(box.height) || box.width <= 0.0f || box.height <= 0.0f) {
    logWarn(kTag, "body box %gx%g is not a proper size; it stays a speck", box.width, box.height);
  }

  body->world = this;
  body->worldData = &e;
  impl_->entries.push_back(std::move(entry));
  if (impl_->stepping) {
    impl_->joining.push_back(&e);
  } else {
    impl_->attach(e);
  }
}

void ContactWorld::removeBody(Body* body) {
  if (body == nullptr || body->world != this) return;
  auto* const e = static_cast<WorldEntry*>(body->worldData);
  body->world = nullptr;
  body->worldData = nullptr;
  auto& entries = impl_->entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].get() != e) continue;
    std::unique_ptr<WorldEntry> gone = std::move(entries[i]);
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    if (impl_->stepping) {
      gone->removed = true;
      impl_->leaving.push_back(std::move(gone));
    } else {
      impl_->detach(*gone);
    }
    return;
  }
}

void ContactWorld::step(float dt) {
  Impl& w = *impl_;
  if (w.stepping) return;  // a handler stepping its own world would re-enter Chipmunk
  for (auto& e : w.entries) w.sync(*e);
  // Chipmunk skips a zero step entirely, and contacts must still be found.
  const float safeDt = (finite(dt) && dt > 0.0f) ? dt : 1.0f / 60.0f;
  w.stepping = true;
  cpSpaceStep(w.space.get(), safeDt);
  w.stepping = false;

  // Leaving first: a body that joined and left within the step never enters the space.
  std::vector<std::unique_ptr<WorldEntry>> leaving;
  leaving.swap(w.leaving);
  for (auto& e : leaving) w.detach(*e);
  std::vector<WorldEntry*> joining;
  joining.swap(w.joining);
  for (WorldEntry* e : joining) w.attach(*e);
  // Releasing the last reference to a Body may free its node's last owner too; that can
  // only reach removeBody again, which is safe now that the step is over.
  leaving.clear();
}

std::size_t ContactWorld::bodyCount() const { return impl_->entries.size(); }

}  // namespace reef
