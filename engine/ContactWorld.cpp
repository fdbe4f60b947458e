#include "engine/ContactWorld.h"

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_unsafe.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <deque>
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
// Taking a shape out of a Chipmunk space walks every cached pair of the space, so a storm's
// worth of removals each frame costs removals x pairs. Shapes that leave are parked instead:
// kept in the space but filtered out of every pair, and handed to the next body that joins
// once Chipmunk has forgotten their old pairs. Beyond this many parked shapes, they go.
constexpr std::size_t kMaxParked = 2048;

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
  bool removed = false;  // left the world (during a step, or parked); never reported
  std::size_t index = 0;  // its place in the world's list of live entries
  uint64_t parkedAt = 0;  // the step count when it was parked
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  uint32_t category = 0;
  uint32_t collision = 0;
  uint32_t group = 0;
};

// Chipmunk drops a pair in its broadphase when the two shapes share a non-zero group.
static cpShapeFilter filterOf(const WorldEntry& e) {
  return cpShapeFilterNew(e.group == 0 ? CP_NO_GROUP : static_cast<cpGroup>(e.group), e.category, e.collision);
}

// Chipmunk refuses every pair of such a body, so it need not be in the space at all.
static bool meetsNothing(const WorldEntry& e) { return e.category == 0 || e.collision == 0; }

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
  // Shapes of bodies gone, still in the space but in no pair; oldest first.
  std::deque<std::unique_ptr<WorldEntry>> parked;
  uint64_t parkSerial = 0;
  uint64_t steps = 0;
  std::vector<Listener> listeners;
  bool stepping = false;
  int dispatching = 0;

  static cpBool begin(cpArbiter* arb, cpSpace* space, cpDataPointer data);
  bool report(Body* a, Body* b);
  void setBox(WorldEntry& e, float sx, float sy);
  void sync(WorldEntry& e);
  void attach(WorldEntry& e);
  void detach(WorldEntry& e);
  // Takes a gone entry's shape out of every pair: parked for reuse, or out of the space.
  // The entry keeps its body handle; the caller drops it when that is safe.
  void retire(WorldEntry& gone);
  std::unique_ptr<WorldEntry> reusable();
  void unlist(WorldEntry& e);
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
  if (body.getCategoryBitmask() != e.category || body.getCollisionBitmask() != e.collision ||
      body.getGroup() != e.group) {
    e.category = body.getCategoryBitmask();
    e.collision = body.getCollisionBitmask();
    e.group = body.getGroup();
    cpShapeSetFilter(e.shape.get(), filterOf(e));
  }
  if (std::fabs(sx - e.scaleX) > 1e-6f || std::fabs(sy - e.scaleY) > 1e-6f) setBox(e, sx, sy);
  // Each of these setters wakes the body and checks it; most bodies move every frame, but
  // a fish or bullet standing still, and velocities that nothing changes, need no call.
  cpBody* const cb = e.cbody.get();
  const cpVect at = cpv(centre.x, centre.y);
  if (!cpveql(cpBodyGetPosition(cb), at)) cpBodySetPosition(cb, at);
  if (cpBodyGetAngle(cb) != static_cast<cpFloat>(angle)) cpBodySetAngle(cb, angle);
  // Nothing pushes a body: it is wherever its node is.
  if (!cpveql(cpBodyGetVelocity(cb), cpvzero)) cpBodySetVelocity(cb, cpvzero);
  if (cpBodyGetAngularVelocity(cb) != 0.0) cpBodySetAngularVelocity(cb, 0.0);
}

void ContactWorld::Impl::attach(WorldEntry& e) {
  if (e.removed) return;
  sync(e);
  // A reused shape is in the space already and only takes up its filter again.
  cpShapeSetFilter(e.shape.get(), filterOf(e));
  if (e.inSpace || meetsNothing(e)) return;
  cpSpaceAddBody(space.get(), e.cbody.get());
  cpSpaceAddShape(space.get(), e.shape.get());
  e.inSpace = true;
}

void ContactWorld::Impl::retire(WorldEntry& gone) {
  gone.removed = true;
  if (!gone.inSpace) return;
  if (parked.size() >= kMaxParked) {
    detach(gone);
    return;
  }
  cpShapeSetFilter(gone.shape.get(), CP_SHAPE_FILTER_NONE);
  // Each parked shape waits on a spot of its own far off the water: shapes parked where
  // they fell (a pile of shots on one fish) would still make broadphase pairs.
  const uint64_t spot = parkSerial++ % (2 * kMaxParked);
  cpBodySetPosition(gone.cbody.get(), cpv(-1.0e6 - 1000.0 * static_cast<double>(spot % 64),
                                          -1.0e6 - 1000.0 * static_cast<double>(spot / 64)));
  // The shell takes the Chipmunk handles; the body handle stays with `gone`.
  std::unique_ptr<WorldEntry> shell = std::make_unique<WorldEntry>();
  shell->cbody = std::move(gone.cbody);
  shell->shape = std::move(gone.shape);
  shell->inSpace = true;
  shell->removed = true;
  shell->parkedAt = steps;
  shell->scaleX = gone.scaleX;
  shell->scaleY = gone.scaleY;
  cpShapeSetUserData(shell->shape.get(), shell.get());
  gone.inSpace = false;
  parked.push_back(std::move(shell));
}

// A parked shape whose pairs Chipmunk has dropped (they outlive a separation by the
// collision persistence), or nullptr.
std::unique_ptr<WorldEntry> ContactWorld::Impl::reusable() {
  if (parked.empty()) return nullptr;
  const uint64_t quiet = static_cast<uint64_t>(cpSpaceGetCollisionPersistence(space.get())) + 2;
  if (parked.front()->parkedAt + quiet > steps) return nullptr;
  std::unique_ptr<WorldEntry> e = std::move(parked.front());
  parked.pop_front();
  return e;
}

// Out of the live list in constant time: the last entry takes its place.
void ContactWorld::Impl::unlist(WorldEntry& e) {
  const std::size_t i = e.index;
  if (i >= entries.size() || entries[i].get() != &e) return;
  if (i + 1 != entries.size()) {
    std::swap(entries[i], entries.back());
    entries[i]->index = i;
  }
  entries.back().release();
  entries.pop_back();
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
  for (auto* list : {&impl_->entries, &impl_->leaving}) {
    for (auto& e : *list) {
      e->body->world = nullptr;
      e->body->worldData = nullptr;
    }
  }
  // The space goes first, while every body and shape it holds still exists; removing them
  // one by one would walk all cached pairs for each.
  impl_->space.reset();
  impl_->entries.clear();
  impl_->leaving.clear();
  impl_->parked.clear();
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

  // A parked shape is reused only between steps: the space must not change under a step.
  const bool inert = body->getCategoryBitmask() == 0 || body->getCollisionBitmask() == 0;
  std::unique_ptr<WorldEntry> entry = impl_->stepping || inert ? nullptr : impl_->reusable();
  if (entry == nullptr) {
    entry = std::make_unique<WorldEntry>();
    // Kinematic whatever the body asks: every shape is a sensor and follows its node, so
    // a dynamic body would only add Chipmunk's integration of every body to each step.
    entry->cbody.reset(cpBodyNewKinematic());
    entry->shape.reset(cpBoxShapeNew(entry->cbody.get(), 1.0, 1.0, 0.0));
    cpShapeSetSensor(entry->shape.get(), cpTrue);
    cpShapeSetFilter(entry->shape.get(), CP_SHAPE_FILTER_NONE);
  }
  WorldEntry& e = *entry;
  e.removed = false;
  e.body = Handle<Body>(body);
  cpShapeSetUserData(e.shape.get(), &e);
  e.category = body->getCategoryBitmask();
  e.collision = body->getCollisionBitmask();
  e.group = body->getGroup();
  impl_->setBox(e, 1.0f, 1.0f);
  const Size& box = body->getBoxSize();
  if (!finite(box.width) || !finite(box.height) || box.width <= 0.0f || box.height <= 0.0f) {
    logWarn(kTag, "body box %gx%g is not a proper size; it stays a speck", box.width, box.height);
  }

  body->world = this;
  body->worldData = &e;
  e.index = impl_->entries.size();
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
  if (e == nullptr || e->index >= impl_->entries.size() || impl_->entries[e->index].get() != e) return;
  std::unique_ptr<WorldEntry> gone(e);
  impl_->unlist(*e);
  if (impl_->stepping) {
    gone->removed = true;
    impl_->leaving.push_back(std::move(gone));
    return;
  }
  impl_->retire(*gone);
}

void ContactWorld::step(float dt) {
  Impl& w = *impl_;
  if (w.stepping) return;  // a handler stepping its own world would re-enter Chipmunk
  for (auto& e : w.entries) {
    // A body kept out for meeting nothing (a storm's hundreds of nets) is not synced until
    // its masks let it meet something; then it comes in where its node is.
    if (!e->inSpace) {
      const Body& b = *e->body;
      if (!e->removed && b.getCategoryBitmask() != 0 && b.getCollisionBitmask() != 0) w.attach(*e);
      continue;
    }
    w.sync(*e);
  }
  // Chipmunk skips a zero step entirely, and contacts must still be found.
  const float safeDt = (finite(dt) && dt > 0.0f) ? dt : 1.0f / 60.0f;
  w.stepping = true;
  cpSpaceStep(w.space.get(), safeDt);
  w.stepping = false;

  // Leaving first: a body that joined and left within the step never enters the space.
  ++w.steps;
  std::vector<std::unique_ptr<WorldEntry>> leaving;
  leaving.swap(w.leaving);
  for (auto& e : leaving) w.retire(*e);
  std::vector<WorldEntry*> joining;
  joining.swap(w.joining);
  for (WorldEntry* e : joining) w.attach(*e);
  // Releasing the last reference to a Body may free its node's last owner too; that can
  // only reach removeBody again, which is safe now that the step is over.
  leaving.clear();
}

std::size_t ContactWorld::bodyCount() const { return impl_->entries.size(); }

}  // namespace reef
