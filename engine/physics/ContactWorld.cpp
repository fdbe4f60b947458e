#include "engine/physics/ContactWorld.h"

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_unsafe.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/scene/Node.h"

namespace reef {

Node* Contact::nodeA() const { return bodyA ? bodyA->getNode() : nullptr; }
Node* Contact::nodeB() const { return bodyB ? bodyB->getNode() : nullptr; }

// How it works. Every body is a Chipmunk box shape posed from its node each step. Bodies of
// one group never meet, so each group keeps its own Chipmunk bounding-box tree, and a step
// asks each group's members against the other groups' trees only: a storm's fish never
// look at one another, whatever their number. Two boxes touch when no edge direction parts
// them (Chipmunk's shape test judges the borderline ones); a pair that touches now and did
// not on the last step is a new contact.
//
// Chipmunk's space is not used: it pairs every overlapping box of the space before any
// filter, caches each pair, and walks that cache for every shape removed.

namespace {

constexpr const char* kTag = "contact";
// A box thinner than this is taken as this thin: Chipmunk divides by a polygon's area.
constexpr float kMinBoxSide = 0.01f;

struct ShapeFree {
  void operator()(cpShape* s) const { cpShapeFree(s); }
};
struct IndexFree {
  void operator()(cpSpatialIndex* i) const { cpSpatialIndexFree(i); }
};

bool finite(float v) { return std::isfinite(v); }

}  // namespace

struct GroupIndex;

// One body in the world: its Chipmunk shape and the engine body it stands for (kept alive
// here so a shape never points at a freed Body).
struct WorldEntry {
  Handle<Body> body;
  const Node* node = nullptr;                 // the body's node, copied so a step's sync never reads the Body
  std::unique_ptr<cpShape, ShapeFree> shape;  // on no Chipmunk body, posed directly; none until filed
  uint64_t id = 0;                            // never reused, so an old pair never matches a newcomer
  GroupIndex* index = nullptr;                // the tree it is filed in; none while it meets nothing
  std::size_t slot = 0;                       // its place in the world's list of live entries
  std::size_t member = 0;                     // its place in its group's member list
  bool removed = false;                       // left the world during a step; never reported
  bool posed = false;
  // Posed by the last step, not by filing: only a move from one step to the next is motion.
  bool posedByStep = false;
  bool moved = false;          // posed since its group's tree last refiled it
  bool changePending = false;  // in the world's list of changed bodies
  cpVect at = cpvzero;
  cpVect turn = cpv(1.0, 0.0);  // cosine and sine of its angle
  cpVect velocity = cpvzero;    // the last step's motion, so the tree leaves room for the next
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  cpFloat halfWidth = 0.5;  // the box as posed, for the quick test before Chipmunk's
  cpFloat halfHeight = 0.5;
  cpBB bounds = cpBBNew(0.0, 0.0, 0.0, 0.0);  // what it is filed under
  bool shapePosed = false;                    // Chipmunk's shape follows the pose only when it is asked
  uint32_t category = 0;
  uint32_t collision = 0;
  uint32_t group = 0;
};

// The members of one group and Chipmunk's tree of their boxes.
struct GroupIndex {
  uint32_t group = 0;
  std::unique_ptr<cpSpatialIndex, IndexFree> tree;
  // An empty tree paired with `tree`: Chipmunk's tree caches every overlapping pair of its
  // own leaves on each insert and move, for a pairing pass this world never runs; with a
  // partner it looks for pairs in the (empty) partner instead, so moves stay O(log n).
  std::unique_ptr<cpSpatialIndex, IndexFree> partner;
  std::vector<WorldEntry*> members;
  float stepDt = 1.0f / 60.0f;
};

namespace {

// The trees file entries, not shapes: what they ask of one is a field away, not a call into
// Chipmunk for the shape's user data.
cpBB entryBox(void* entry) { return static_cast<const WorldEntry*>(entry)->bounds; }

cpVect entryVelocity(void* entry) { return static_cast<const WorldEntry*>(entry)->velocity; }

std::unique_ptr<GroupIndex> newGroupIndex(uint32_t group) {
  auto index = std::make_unique<GroupIndex>();
  index->group = group;
  index->tree.reset(cpBBTreeNew(&entryBox, nullptr));
  index->partner.reset(cpBBTreeNew(&entryBox, index->tree.get()));
  // Boxes are filed with room for a tenth of a second of their motion, so a fish swimming
  // steadily is refiled every few steps rather than every step.
  cpBBTreeSetVelocityFunc(index->tree.get(), &entryVelocity);
  return index;
}

cpHashValue hashOf(const WorldEntry& e) { return static_cast<cpHashValue>(e.id); }

// Chipmunk's rule for a pair's masks: each must be in the other's collision mask.
bool masksMeet(const WorldEntry& a, const WorldEntry& b) {
  return (a.category & b.collision) != 0 && (b.category & a.collision) != 0;
}

bool meetsNothing(const WorldEntry& e) { return e.category == 0 || e.collision == 0; }

struct PairKey {
  uint64_t low = 0;
  uint64_t high = 0;
  bool operator<(const PairKey& o) const { return low != o.low ? low < o.low : high < o.high; }
  bool operator==(const PairKey& o) const { return low == o.low && high == o.high; }
};

// Two boxes overlap unless one of their four edge directions parts them. Where every gap or
// overlap is clear by a margin this decides; a pair that only just meets or misses is left
// to Chipmunk's shape test, which then has the last word on every borderline contact.
enum class Overlap { kApart, kTouching, kBorderline };

Overlap overlapOf(const WorldEntry& a, const WorldEntry& b) {
  const cpVect gap = cpvsub(b.at, a.at);
  const cpVect ua = a.turn, va = cpvperp(a.turn), ub = b.turn, vb = cpvperp(b.turn);
  const cpFloat margin = 1e-3 * (1.0 + a.halfWidth + a.halfHeight + b.halfWidth + b.halfHeight);
  const auto reach = [](cpVect axis, cpVect u, cpVect v, cpFloat hw, cpFloat hh) {
    return hw * std::fabs(cpvdot(u, axis)) + hh * std::fabs(cpvdot(v, axis));
  };
  // How far the boxes' shadows on each direction overlap (negative: a gap).
  const cpFloat depths[4] = {
      a.halfWidth + reach(ua, ub, vb, b.halfWidth, b.halfHeight) - std::fabs(cpvdot(gap, ua)),
      a.halfHeight + reach(va, ub, vb, b.halfWidth, b.halfHeight) - std::fabs(cpvdot(gap, va)),
      reach(ub, ua, va, a.halfWidth, a.halfHeight) + b.halfWidth - std::fabs(cpvdot(gap, ub)),
      reach(vb, ua, va, a.halfWidth, a.halfHeight) + b.halfHeight - std::fabs(cpvdot(gap, vb)),
  };
  bool clear = true;
  for (const cpFloat depth : depths) {
    if (depth < -margin) return Overlap::kApart;
    if (depth <= margin) clear = false;
  }
  return clear ? Overlap::kTouching : Overlap::kBorderline;
}

// Chipmunk's own test, for the pairs that only just meet or miss: their shapes are posed first.
void poseShape(WorldEntry& e) {
  if (e.shapePosed) return;
  cpShapeUpdate(e.shape.get(), cpTransformNew(e.turn.x, e.turn.y, -e.turn.y, e.turn.x, e.at.x, e.at.y));
  e.shapePosed = true;
}

bool shapesTouch(WorldEntry& a, WorldEntry& b) {
  poseShape(a);
  poseShape(b);
  return cpShapesCollide(a.shape.get(), b.shape.get()).count > 0;
}

PairKey keyOf(const WorldEntry& a, const WorldEntry& b) {
  return a.id < b.id ? PairKey{a.id, b.id} : PairKey{b.id, a.id};
}

}  // namespace

struct Listener {
  const void* owner = nullptr;
  ContactWorld::BeginHandler fn;
  bool live = true;
};

struct ContactWorld::Impl {
  std::vector<std::unique_ptr<WorldEntry>> entries;
  std::vector<std::unique_ptr<GroupIndex>> groups;  // declared after entries: freed first
  // Bodies that left during a step, and bodies that joined during one: the trees are being
  // read while a step reports, so these wait for it to end.
  std::vector<std::unique_ptr<WorldEntry>> leaving;
  std::vector<WorldEntry*> joining;
  std::vector<WorldEntry*> changed;  // masks or group changed since the last step
  uint64_t nextId = 1;
  // Pairs touching after the last step, sorted; and this step's, being gathered.
  std::vector<PairKey> touching;
  std::vector<PairKey> touchingNow;
  std::vector<std::pair<WorldEntry*, WorldEntry*>> fresh;
  // Shapes of bodies gone, for the next ones: a storm files a few dozen bodies a frame.
  std::vector<std::unique_ptr<cpShape, ShapeFree>> spareShapes;
  std::vector<Listener> listeners;
  bool stepping = false;
  int dispatching = 0;

  void report(Body* a, Body* b);
  void setBox(WorldEntry& e, float sx, float sy);
  void sync(WorldEntry& e, float dt);
  void syncMembers(GroupIndex& g, float dt);
  void file(WorldEntry& e);
  void giveShape(WorldEntry& e);
  void takeShape(WorldEntry& e);
  void unfile(WorldEntry& e);
  GroupIndex& indexOf(uint32_t group);
  void attach(WorldEntry& e);
  void unlist(WorldEntry& e);
  void compactListeners();
  void findPairs(GroupIndex& asking, GroupIndex& asked);
  void refile(GroupIndex& g);
  void consider(WorldEntry& a, WorldEntry& b);
  struct PairSearch {
    Impl* world = nullptr;
    bool sameGroup = false;
  };
  static cpCollisionID candidate(void* askingEntry, void* filedEntry, cpCollisionID id, void* data);
};

void ContactWorld::Impl::setBox(WorldEntry& e, float sx, float sy) {
  const Size& box = e.body->getBoxSize();
  const float hw = std::fmax(std::fabs(box.width * sx), kMinBoxSide) * 0.5f;
  const float hh = std::fmax(std::fabs(box.height * sy), kMinBoxSide) * 0.5f;
  // Counter-clockwise, as Chipmunk's polygons must wind.
  cpVect verts[4] = {cpv(hw, -hh), cpv(hw, hh), cpv(-hw, hh), cpv(-hw, -hh)};
  cpPolyShapeSetVertsRaw(e.shape.get(), 4, verts);
  e.halfWidth = hw;
  e.halfHeight = hh;
  e.scaleX = sx;
  e.scaleY = sy;
}

// The box takes its node's world transform: its centre is the content centre, the angle the
// node's (Chipmunk turns counter-clockwise, nodes clockwise), the box scaled with the node.
// A node with a broken transform keeps the box where it was.
void ContactWorld::Impl::sync(WorldEntry& e, float dt) {
  const Node* const node = e.node;
  if (node == nullptr) return;
  const Transform t = node->nodeToWorldTransform();
  const Size& content = node->getContentSize();
  const Vec2 centre = t.apply(Vec2(content.width * 0.5f, content.height * 0.5f));
  const float sx = std::sqrt(t.a * t.a + t.b * t.b);
  const float sy = std::sqrt(t.c * t.c + t.d * t.d);
  if (!finite(centre.x) || !finite(centre.y) || !finite(sx) || !finite(sy)) {
    logWarn(kTag, "node '%s' has a non-finite transform; its body stays put", node->getName().c_str());
    return;
  }
  // The turn is the direction of the node's x axis, read off the matrix: no angle needed.
  const cpVect turn = sx > 0.0f ? cpv(t.a / sx, t.b / sx) : cpv(1.0, 0.0);
  bool changed = !e.posed;
  if (std::fabs(sx - e.scaleX) > 1e-6f || std::fabs(sy - e.scaleY) > 1e-6f) {
    setBox(e, sx, sy);
    changed = true;
  }
  const cpVect at = cpv(centre.x, centre.y);
  // A body filed where its node was made (often the origin) and placed before the next step
  // has not swum there: taken as motion, the jump would stretch its box in the tree six times
  // the jump's length, and the box would stay that size until the body left it.
  const bool stepping = dt > 0.0f;
  e.velocity = e.posedByStep && stepping ? cpvmult(cpvsub(at, e.at), 1.0 / dt) : cpvzero;
  e.posedByStep = stepping;
  if (!cpveql(at, e.at) || !cpveql(turn, e.turn)) changed = true;
  if (!changed) return;
  e.at = at;
  e.turn = turn;
  e.posed = true;
  const cpFloat reachX = e.halfWidth * std::fabs(turn.x) + e.halfHeight * std::fabs(turn.y);
  const cpFloat reachY = e.halfWidth * std::fabs(turn.y) + e.halfHeight * std::fabs(turn.x);
  e.bounds = cpBBNew(at.x - reachX, at.y - reachY, at.x + reachX, at.y + reachY);
  e.shapePosed = false;
  e.moved = true;
}

void ContactWorld::Impl::syncMembers(GroupIndex& g, float dt) {
  for (std::size_t i = 0; i < g.members.size(); ++i) sync(*g.members[i], dt);
}

GroupIndex& ContactWorld::Impl::indexOf(uint32_t group) {
  for (auto& g : groups) {
    if (g->group == group) return *g;
  }
  groups.push_back(newGroupIndex(group));
  return *groups.back();
}

// A body that meets nothing (every net of a storm) never gets a shape at all.
void ContactWorld::Impl::giveShape(WorldEntry& e) {
  if (e.shape) return;
  if (!spareShapes.empty()) {
    e.shape = std::move(spareShapes.back());
    spareShapes.pop_back();
  } else {
    e.shape.reset(cpBoxShapeNew(nullptr, 1.0, 1.0, 0.0));
    cpShapeSetSensor(e.shape.get(), cpTrue);
  }
  setBox(e, 1.0f, 1.0f);
  // At the origin until its node poses it, never where a spare shape's last body was.
  e.bounds = cpBBNew(-e.halfWidth, -e.halfHeight, e.halfWidth, e.halfHeight);
  e.shapePosed = false;
  e.at = cpvzero;
  e.turn = cpv(1.0, 0.0);
  e.posed = false;
}

// Only once the body is in no tree.
void ContactWorld::Impl::takeShape(WorldEntry& e) {
  constexpr std::size_t kMaxSpare = 256;
  if (!e.shape || e.index != nullptr) return;
  if (spareShapes.size() < kMaxSpare) spareShapes.push_back(std::move(e.shape));
  e.shape.reset();
}

// Into the tree of its group, where its node is now, or out of every tree if its masks meet
// nothing.
void ContactWorld::Impl::file(WorldEntry& e) {
  GroupIndex* const wanted = meetsNothing(e) ? nullptr : &indexOf(e.group);
  if (wanted == e.index) return;
  unfile(e);
  if (wanted == nullptr) return;
  giveShape(e);
  sync(e, 0.0f);
  e.index = wanted;
  e.member = wanted->members.size();
  wanted->members.push_back(&e);
  cpSpatialIndexInsert(wanted->tree.get(), &e, hashOf(e));
  e.moved = false;
}

void ContactWorld::Impl::unfile(WorldEntry& e) {
  GroupIndex* const g = e.index;
  if (g == nullptr) return;
  cpSpatialIndexRemove(g->tree.get(), &e, hashOf(e));
  if (e.member + 1 != g->members.size()) {
    g->members[e.member] = g->members.back();
    g->members[e.member]->member = e.member;
  }
  g->members.pop_back();
  e.index = nullptr;
}

void ContactWorld::Impl::attach(WorldEntry& e) {
  if (!e.removed) file(e);
}

// Out of the live list in constant time: the last entry takes its place.
void ContactWorld::Impl::unlist(WorldEntry& e) {
  const std::size_t i = e.slot;
  if (i >= entries.size() || entries[i].get() != &e) return;
  if (i + 1 != entries.size()) {
    std::swap(entries[i], entries.back());
    entries[i]->slot = i;
  }
  entries.back().release();
  entries.pop_back();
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

// Every handler hears the contact. Whatever they answer, the pair is not reported again
// until it has separated.
void ContactWorld::Impl::report(Body* a, Body* b) {
  const Contact contact{a, b};
  ++dispatching;
  // Handlers added during the dispatch wait for the next contact.
  const std::size_t n = listeners.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!listeners[i].live || !listeners[i].fn) continue;
    // A copy: the handler may replace or remove its own registration.
    const BeginHandler fn = listeners[i].fn;
    fn(contact);
  }
  --dispatching;
  compactListeners();
}

// A pair whose filed boxes overlap: touching if their masks meet and the boxes overlap.
void ContactWorld::Impl::consider(WorldEntry& a, WorldEntry& b) {
  if (!masksMeet(a, b) || !cpBBIntersects(a.bounds, b.bounds)) return;
  const Overlap overlap = overlapOf(a, b);
  if (overlap == Overlap::kApart) return;
  if (overlap == Overlap::kBorderline && !shapesTouch(a, b)) return;
  const PairKey key = keyOf(a, b);
  touchingNow.push_back(key);
  if (!std::binary_search(touching.begin(), touching.end(), key)) fresh.emplace_back(&a, &b);
}

cpCollisionID ContactWorld::Impl::candidate(void* askingEntry, void* filedEntry, cpCollisionID id, void* data) {
  const auto* const search = static_cast<const PairSearch*>(data);
  auto* const asking = static_cast<WorldEntry*>(askingEntry);
  auto* const filed = static_cast<WorldEntry*>(filedEntry);
  // Within one tree (bodies of no group) each pair is met from both ends: keep one.
  if (search->sameGroup && filed->id <= asking->id) return id;
  search->world->consider(*asking, *filed);
  return id;
}

// A group's tree is brought up to date only when it is about to be asked: the group that
// asks (a storm's fish) searches with its members' own boxes and never needs its tree.
void ContactWorld::Impl::refile(GroupIndex& g) {
  for (WorldEntry* e : g.members) {
    if (!e->moved) continue;
    e->moved = false;
    cpSpatialIndexReindexObject(g.tree.get(), e, hashOf(*e));
  }
}

// Each member of `asking` against `asked`'s tree; a tree against itself for bodies of no
// group, which meet one another.
void ContactWorld::Impl::findPairs(GroupIndex& asking, GroupIndex& asked) {
  refile(asked);
  PairSearch search{this, &asking == &asked};
  for (WorldEntry* e : asking.members) cpSpatialIndexQuery(asked.tree.get(), e, e->bounds, &Impl::candidate, &search);
}

ContactWorld::ContactWorld() : impl_(std::make_unique<Impl>()) {}

ContactWorld::~ContactWorld() {
  for (auto* list : {&impl_->entries, &impl_->leaving}) {
    for (auto& e : *list) {
      e->body->world = nullptr;
      e->body->worldData = nullptr;
    }
  }
  impl_->groups.clear();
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
  e.id = impl_->nextId++;
  e.body = Handle<Body>(body);
  e.node = body->getNode();
  e.category = body->getCategoryBitmask();
  e.collision = body->getCollisionBitmask();
  e.group = body->getGroup();
  const Size& box = body->getBoxSize();
  if (!finite(box.width) || !finite(box.height) || box.width <= 0.0f || box.height <= 0.0f) {
    logWarn(kTag, "body box %gx%g is not a proper size; it stays a speck", box.width, box.height);
  }

  body->world = this;
  body->worldData = &e;
  e.slot = impl_->entries.size();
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
  if (e == nullptr || e->slot >= impl_->entries.size() || impl_->entries[e->slot].get() != e) return;
  std::unique_ptr<WorldEntry> gone(e);
  impl_->unlist(*e);
  if (e->changePending) {
    auto& changed = impl_->changed;
    changed.erase(std::remove(changed.begin(), changed.end(), e), changed.end());
    e->changePending = false;
  }
  gone->removed = true;
  if (impl_->stepping) {
    impl_->leaving.push_back(std::move(gone));
    return;
  }
  impl_->unfile(*gone);
  impl_->takeShape(*gone);
}

void ContactWorld::bodyChanged(Body* body) {
  if (body == nullptr || body->world != this) return;
  auto* const e = static_cast<WorldEntry*>(body->worldData);
  if (e == nullptr || e->changePending) return;
  e->changePending = true;
  impl_->changed.push_back(e);
}

void ContactWorld::nodeChanged(Body* body) {
  if (body == nullptr || body->world != this) return;
  auto* const e = static_cast<WorldEntry*>(body->worldData);
  if (e != nullptr) e->node = body->getNode();
}

void ContactWorld::step(float dt) {
  Impl& w = *impl_;
  if (w.stepping) return;  // a handler stepping its own world would read trees being changed
  const float safeDt = (finite(dt) && dt > 0.0f) ? dt : 1.0f / 60.0f;
  std::vector<WorldEntry*> changed;
  changed.swap(w.changed);
  for (WorldEntry* e : changed) {
    e->changePending = false;
    const Body& b = *e->body;
    e->category = b.getCategoryBitmask();
    e->collision = b.getCollisionBitmask();
    e->group = b.getGroup();
    w.file(*e);
  }
  // Only filed bodies are posed: one that meets nothing (a storm's hundreds of nets) comes in
  // where its node is once its masks let it meet something.
  for (auto& g : w.groups) w.syncMembers(*g, safeDt);

  w.stepping = true;
  w.touchingNow.clear();
  w.fresh.clear();
  const std::size_t n = w.groups.size();
  for (std::size_t i = 0; i < n; ++i) {
    GroupIndex& gi = *w.groups[i];
    if (gi.members.empty()) continue;
    if (gi.group == 0) w.findPairs(gi, gi);
    for (std::size_t j = i + 1; j < n; ++j) {
      GroupIndex& gj = *w.groups[j];
      if (gj.members.empty()) continue;
      // The larger group asks the smaller one's tree: that tree is shallower, and the larger
      // one's is never refiled for it (a storm's 300 fish ask its 200 shots' tree).
      if (gi.members.size() > gj.members.size()) {
        w.findPairs(gi, gj);
      } else {
        w.findPairs(gj, gi);
      }
    }
  }
  std::sort(w.touchingNow.begin(), w.touchingNow.end());
  w.touching.swap(w.touchingNow);

  // New pairs are reported once every pair is known, so a handler that removes bodies or
  // adds new ones changes nothing under the search; in the order their bodies joined, so
  // what a seeded game does never hangs on the shape Chipmunk's trees happen to take.
  std::sort(w.fresh.begin(), w.fresh.end(),
            [](const auto& x, const auto& y) { return keyOf(*x.first, *x.second) < keyOf(*y.first, *y.second); });
  for (const auto& [a, b] : w.fresh) {
    // A body that left during this step (its node may be gone) is never reported again.
    if (a->removed || b->removed) continue;
    Body* const ba = a->body.get();
    Body* const bb = b->body.get();
    if (ba->getNode() == nullptr || bb->getNode() == nullptr) continue;
    const bool tested = (ba->getCategoryBitmask() & bb->getContactTestBitmask()) != 0 ||
                        (bb->getCategoryBitmask() & ba->getContactTestBitmask()) != 0;
    if (tested) w.report(ba, bb);
  }
  w.fresh.clear();
  w.stepping = false;

  // Leaving first: a body that joined and left within the step is never filed.
  std::vector<std::unique_ptr<WorldEntry>> leaving;
  leaving.swap(w.leaving);
  for (auto& e : leaving) {
    w.unfile(*e);
    w.takeShape(*e);
  }
  std::vector<WorldEntry*> joining;
  joining.swap(w.joining);
  for (WorldEntry* e : joining) w.attach(*e);
  // Releasing the last reference to a Body may free its node's last owner too; that can
  // only reach removeBody again, which is safe now that the step is over.
  leaving.clear();
}

std::size_t ContactWorld::bodyCount() const { return impl_->entries.size(); }

}  // namespace reef
