// Goal 2: the storm's contact bodies, frame by frame, through the contact world the game
// ships (nodes with bodies, synced and stepped as in play) against the search it does
// rebuilt by hand (each group's Chipmunk box tree, asked only by the other groups), the same
// search on Chipmunk's spatial hash, on Box2D's dynamic trees, through Box2D's broadphase,
// through a whole Chipmunk space (what our world did before), and by testing all pairs: one
// run, one recorded trace, the contenders taking turns on every frame.
#include <benchmark/benchmark.h>
#include <box2d/b2_broad_phase.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_dynamic_tree.h>
#include <box2d/b2_polygon_shape.h>
#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_unsafe.h>

#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "BenchWorld.h"
#include "Samples.h"
#include "engine/actions/InstantActions.h"
#include "engine/core/Object.h"
#include "engine/physics/Body.h"
#include "engine/physics/ContactWorld.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/GameScene.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kWarmFrames = 150;
constexpr int kTraceFrames = 240;
constexpr int kRounds = 3;

// One body in one frame, as the contact world poses it when it steps.
struct BoxPose {
  uint32_t id;  // the same body all along the trace, never reused
  float x, y, angle, hw, hh;
  uint32_t group, category, collision;
};

struct TraceFrame {
  std::vector<BoxPose> poses;
  std::vector<uint32_t> left;  // bodies of the frame before that are gone in this one
};

struct Trace {
  std::vector<TraceFrame> frames;
  uint32_t ids = 0;
};

// Every body the scene's world has filed (nets meet nothing and are left out, as the world
// leaves them out), posed as the world syncs it from its node.
void collect(const reef::Node* node, const reef::ContactWorld* world,
             std::unordered_map<const reef::Body*, uint32_t>& ids, std::vector<reef::Handle<reef::Body>>& seen,
             std::vector<BoxPose>& out) {
  for (const reef::Node* child : node->getChildren()) {
    reef::Body* const body = child->getBody();
    if (body != nullptr && body->world == world && body->getCategoryBitmask() != 0 &&
        body->getCollisionBitmask() != 0) {
      const auto found = ids.find(body);
      uint32_t id = 0;
      if (found != ids.end()) {
        id = found->second;
      } else {
        id = static_cast<uint32_t>(seen.size());
        ids.emplace(body, id);
        seen.emplace_back(body);  // held, so no later body gets this one's address
      }
      const reef::Transform t = child->nodeToWorldTransform();
      const reef::Size& content = child->getContentSize();
      const reef::Vec2 c = t.apply(reef::Vec2(content.width * 0.5f, content.height * 0.5f));
      const float sx = std::sqrt(t.a * t.a + t.b * t.b);
      const float sy = std::sqrt(t.c * t.c + t.d * t.d);
      out.push_back({id, c.x, c.y, std::atan2(t.b, t.a),
                     std::fmax(std::fabs(body->getBoxSize().width * sx), 0.01f) * 0.5f,
                     std::fmax(std::fabs(body->getBoxSize().height * sy), 0.01f) * 0.5f, body->getGroup(),
                     body->getCategoryBitmask(), body->getCollisionBitmask()});
    }
    collect(child, world, ids, seen, out);
  }
}

// The storm over four seconds, bodies coming and going as the game makes them. Poses are
// taken inside each frame after every action has run and just before the world steps (an
// instant action queued after the top-up runs last in the frame's action pass), so the
// bullets about to be caught are still there, overlapping their fish.
Trace recordTrace() {
  BenchWorld world;
  world.launch();
  world.enterFishing();
  const StormSize size{300, 200};
  for (int i = 0; i < kWarmFrames; ++i) world.stormFrame(size);
  reef::Node* const scene = world.scene();
  const reef::ContactWorld* const contacts = world.scene()->getPhysicsWorld();
  std::unordered_map<const reef::Body*, uint32_t> ids;
  std::vector<reef::Handle<reef::Body>> seen;
  Trace trace;
  std::vector<char> present;
  for (int f = 0; f < kTraceFrames; ++f) {
    world.topUp(size);
    TraceFrame frame;
    scene->runAction(reef::CallFunc::create([&] { collect(scene, contacts, ids, seen, frame.poses); }));
    world.stormFrame(StormSize{0, 0});
    std::vector<char> now(seen.size(), 0);
    for (const BoxPose& p : frame.poses) now[p.id] = 1;
    for (uint32_t id = 0; id < present.size(); ++id) {
      if (present[id] != 0 && now[id] == 0) frame.left.push_back(id);
    }
    present.swap(now);
    trace.frames.push_back(std::move(frame));
  }
  trace.ids = static_cast<uint32_t>(seen.size());
  return trace;
}

// Pairs that may meet, by the world's rules: bodies of one non-zero group never meet, and
// each body's category must be in the other's collision mask.
bool mayMeet(uint32_t groupA, uint32_t catA, uint32_t collA, uint32_t groupB, uint32_t catB, uint32_t collB) {
  return (groupA == 0 || groupA != groupB) && (catA & collB) != 0 && (catB & collA) != 0;
}
bool mayMeet(const BoxPose& a, const BoxPose& b) {
  return mayMeet(a.group, a.category, a.collision, b.group, b.category, b.collision);
}

b2AABB boundsOf(const BoxPose& p) {
  const float c = std::fabs(std::cos(p.angle)), s = std::fabs(std::sin(p.angle));
  const float ex = p.hw * c + p.hh * s, ey = p.hw * s + p.hh * c;
  b2AABB box;
  box.lowerBound.Set(p.x - ex, p.y - ey);
  box.upperBound.Set(p.x + ex, p.y + ey);
  return box;
}

// Which group asks which, as ContactWorld orders it: each pair of groups once, the larger
// group's members asking the smaller group's index; bodies of no group ask their own too.
template <typename Group, typename Ask>
void pairGroups(std::vector<std::unique_ptr<Group>>& groups, Ask&& ask) {
  const std::size_t n = groups.size();
  for (std::size_t i = 0; i < n; ++i) {
    Group& gi = *groups[i];
    if (gi.members.empty()) continue;
    if (gi.group == 0) ask(gi, gi);
    for (std::size_t j = i + 1; j < n; ++j) {
      Group& gj = *groups[j];
      if (gj.members.empty()) continue;
      if (gi.members.size() > gj.members.size()) {
        ask(gi, gj);
      } else {
        ask(gj, gi);
      }
    }
  }
}

// A group's index, made on its first member.
template <typename Group, typename... Made>
Group& groupOf(std::vector<std::unique_ptr<Group>>& groups, uint32_t group, Made... made) {
  for (auto& g : groups) {
    if (g->group == group) return *g;
  }
  groups.push_back(std::make_unique<Group>(group, made...));
  return *groups.back();
}

template <typename Group, typename Entry>
void join(Group& g, Entry& e) {
  e.member = g.members.size();
  g.members.push_back(&e);
}

template <typename Group, typename Entry>
void leave(Group& g, Entry& e) {
  if (e.member + 1 != g.members.size()) {
    g.members[e.member] = g.members.back();
    g.members[e.member]->member = e.member;
  }
  g.members.pop_back();
}

// --- Chipmunk, per group, as ContactWorld runs it: box shapes on no body, posed directly,
// filed in one spatial index per group; only the other groups' indexes are ever asked ---

struct ShapeFree {
  void operator()(cpShape* s) const { cpShapeFree(s); }
};
struct IndexFree {
  void operator()(cpSpatialIndex* i) const { cpSpatialIndexFree(i); }
};

cpBB shapeBox(void* shape) { return cpShapeGetBB(static_cast<cpShape*>(shape)); }

struct ChipEntry {
  std::unique_ptr<cpShape, ShapeFree> shape;
  uint32_t id = 0, group = 0, category = 0, collision = 0;
  std::size_t member = 0;
  cpVect at = cpvzero;
  cpFloat angle = 0.0;
  cpVect velocity = cpvzero;
  float hw = 0.0f, hh = 0.0f;
};

cpVect entryVelocity(void* shape) {
  const auto* const e = static_cast<const ChipEntry*>(cpShapeGetUserData(static_cast<cpShape*>(shape)));
  return e != nullptr ? e->velocity : cpvzero;
}

void setChipBox(ChipEntry& e, float hw, float hh) {
  cpVect verts[4] = {cpv(hw, -hh), cpv(hw, hh), cpv(-hw, hh), cpv(-hw, -hh)};
  cpPolyShapeSetVertsRaw(e.shape.get(), 4, verts);
  e.hw = hw;
  e.hh = hh;
}

// The spatial hash's cell side. The hash is rebuilt every frame, so what a cell size costs is
// mostly the cells each fish is written into, against the fish a bullet finds in its cells.
// The storm's fish boxes are 60 to 410 px on their long side (median 160, short side median
// 96), the bullets 20 px: at 256 px most fish sit in one to four cells and a bullet's box
// mostly in one. Swept over 32 to 512 px on this trace: 32 px costs 1.5 ms a frame (big fish
// cover dozens of cells), 96 px 265 us, 192 to 384 px 155 to 165 us, 512 px a little more.
constexpr cpFloat kHashCell = 256.0;
// Buckets of the hash's table, cleared at every rebuild: about two per filed cell; 1000 to
// 5000 measured alike, 10000 slower.
constexpr int kHashBuckets = 1009;

struct ChipGroup {
  explicit ChipGroup(uint32_t g, bool hash) : group(g) {
    if (hash) {
      index.reset(cpSpaceHashNew(kHashCell, kHashBuckets, &shapeBox, nullptr));
      return;
    }
    // Paired with an empty tree, so the tree looks for its own pairs there (none) instead of
    // caching every overlapping pair of its leaves; boxes filed with room for their motion.
    index.reset(cpBBTreeNew(&shapeBox, nullptr));
    partner.reset(cpBBTreeNew(&shapeBox, index.get()));
    cpBBTreeSetVelocityFunc(index.get(), &entryVelocity);
  }
  uint32_t group = 0;
  std::unique_ptr<cpSpatialIndex, IndexFree> index;
  std::unique_ptr<cpSpatialIndex, IndexFree> partner;
  std::vector<ChipEntry*> members;
  bool moved = false;
};

template <bool kHash>
class ChipmunkGroups {
 public:
  explicit ChipmunkGroups(uint32_t ids) : byId_(ids) {}

  void remove(uint32_t id) {
    std::unique_ptr<ChipEntry>& slot = byId_[id];
    if (!slot) return;
    ChipGroup& g = groupOf(groups_, slot->group, kHash);
    cpSpatialIndexRemove(g.index.get(), slot->shape.get(), slot->id);
    leave(g, *slot);
    slot.reset();
  }

  // In where it is on its first frame; afterwards only a change of pose refiles it.
  void place(const BoxPose& p) {
    std::unique_ptr<ChipEntry>& slot = byId_[p.id];
    const cpVect at = cpv(p.x, p.y);
    if (!slot) {
      slot = std::make_unique<ChipEntry>();
      ChipEntry& e = *slot;
      e.shape.reset(cpBoxShapeNew(nullptr, 1.0, 1.0, 0.0));
      cpShapeSetSensor(e.shape.get(), cpTrue);
      cpShapeSetUserData(e.shape.get(), &e);
      e.id = p.id;
      e.group = p.group;
      e.category = p.category;
      e.collision = p.collision;
      setChipBox(e, p.hw, p.hh);
      e.at = at;
      e.angle = p.angle;
      cpShapeUpdate(e.shape.get(), cpTransformRigid(at, p.angle));
      ChipGroup& g = groupOf(groups_, p.group, kHash);
      join(g, e);
      cpSpatialIndexInsert(g.index.get(), e.shape.get(), e.id);
      return;
    }
    ChipEntry& e = *slot;
    bool changed = false;
    if (p.hw != e.hw || p.hh != e.hh) {
      setChipBox(e, p.hw, p.hh);
      changed = true;
    }
    e.velocity = cpvmult(cpvsub(at, e.at), 1.0 / kStep);
    if (!cpveql(at, e.at) || static_cast<cpFloat>(p.angle) != e.angle) changed = true;
    if (!changed) return;
    e.at = at;
    e.angle = p.angle;
    cpShapeUpdate(e.shape.get(), cpTransformRigid(at, p.angle));
    ChipGroup& g = groupOf(groups_, e.group, kHash);
    if (kHash) {
      g.moved = true;
    } else {
      cpSpatialIndexReindexObject(g.index.get(), e.shape.get(), e.id);
    }
  }

  long pairs() {
    // A hash keeps no room for motion and nearly every box moves every frame, so it is
    // rebuilt once (Chipmunk clears its table and rehashes every box). Box by box, the hash
    // leaves a stale entry in each cell a box left until a query visits that cell, and the
    // bullets' hash is never asked: that way this race's hash took 26-28 ms a frame.
    if (kHash) {
      for (auto& g : groups_) {
        if (g->moved) cpSpatialIndexReindex(g->index.get());
        g->moved = false;
      }
    }
    Search search{0, nullptr, false};
    pairGroups(groups_, [&](ChipGroup& asking, ChipGroup& asked) {
      search.sameGroup = &asking == &asked;
      for (ChipEntry* e : asking.members) {
        search.asking = e;
        cpSpatialIndexQuery(asked.index.get(), e->shape.get(), cpShapeGetBB(e->shape.get()), &candidate, &search);
      }
    });
    return search.pairs;
  }

 private:
  struct Search {
    long pairs;
    ChipEntry* asking;
    bool sameGroup;
  };

  // The world's test of a filed box against the asking one: masks, the exact boxes, then
  // Chipmunk's shape test.
  static cpCollisionID candidate(void*, void* filedShape, cpCollisionID id, void* data) {
    auto* const search = static_cast<Search*>(data);
    const auto* const filed = static_cast<const ChipEntry*>(cpShapeGetUserData(static_cast<cpShape*>(filedShape)));
    const ChipEntry& a = *search->asking;
    if (filed == nullptr || (search->sameGroup && filed->id <= a.id)) return id;
    if ((a.category & filed->collision) == 0 || (filed->category & a.collision) == 0) return id;
    if (!cpBBIntersects(cpShapeGetBB(a.shape.get()), cpShapeGetBB(filed->shape.get()))) return id;
    if (cpShapesCollide(a.shape.get(), filed->shape.get()).count > 0) ++search->pairs;
    return id;
  }

  std::vector<std::unique_ptr<ChipEntry>> byId_;
  std::vector<std::unique_ptr<ChipGroup>> groups_;  // after the entries: freed first
};

// --- Box2D, used the same way: a dynamic tree per group, the larger group asking ---

struct Box2dEntry {
  uint32_t id = 0, group = 0, category = 0, collision = 0;
  int32 proxy = -1;
  std::size_t member = 0;
  BoxPose pose{};
  b2AABB box{};
  b2PolygonShape polygon;
  b2Transform xf;
};

// Box2D's exact test of two bodies: the boxes, then its polygon overlap.
bool box2dTouch(const Box2dEntry& a, const Box2dEntry& b) {
  return b2TestOverlap(a.box, b.box) && b2TestOverlap(&a.polygon, 0, &b.polygon, 0, a.xf, b.xf);
}

// Poses a Box2D entry (its polygon rebuilt only when the box changes); answers how far it
// moved, for the tree's room for motion.
b2Vec2 poseBox2d(Box2dEntry& e, const BoxPose& p, bool fresh) {
  if (fresh || p.hw != e.pose.hw || p.hh != e.pose.hh) e.polygon.SetAsBox(p.hw, p.hh);
  const b2Vec2 moved(p.x - e.pose.x, p.y - e.pose.y);
  e.pose = p;
  e.box = boundsOf(p);
  e.xf.Set(b2Vec2(p.x, p.y), p.angle);
  return moved;
}

// A new Box2D entry for a body first seen in this pose.
std::unique_ptr<Box2dEntry> newBox2dEntry(const BoxPose& p) {
  auto e = std::make_unique<Box2dEntry>();
  e->id = p.id;
  e->group = p.group;
  e->category = p.category;
  e->collision = p.collision;
  poseBox2d(*e, p, true);
  return e;
}

bool samePose(const BoxPose& a, const BoxPose& b) {
  return a.x == b.x && a.y == b.y && a.angle == b.angle && a.hw == b.hw && a.hh == b.hh;
}

struct Box2dGroup {
  explicit Box2dGroup(uint32_t g) : group(g) {}
  uint32_t group = 0;
  b2DynamicTree tree;
  std::vector<Box2dEntry*> members;
};

class Box2dGroups {
 public:
  explicit Box2dGroups(uint32_t ids) : byId_(ids) {}

  void remove(uint32_t id) {
    std::unique_ptr<Box2dEntry>& slot = byId_[id];
    if (!slot) return;
    Box2dGroup& g = groupOf(groups_, slot->group);
    g.tree.DestroyProxy(slot->proxy);
    leave(g, *slot);
    slot.reset();
  }

  void place(const BoxPose& p) {
    std::unique_ptr<Box2dEntry>& slot = byId_[p.id];
    if (!slot) {
      slot = newBox2dEntry(p);
      Box2dEntry& e = *slot;
      Box2dGroup& g = groupOf(groups_, p.group);
      e.proxy = g.tree.CreateProxy(e.box, &e);
      join(g, e);
      return;
    }
    Box2dEntry& e = *slot;
    if (samePose(e.pose, p)) return;
    const b2Vec2 moved = poseBox2d(e, p, false);
    groupOf(groups_, e.group).tree.MoveProxy(e.proxy, e.box, moved);
  }

  long pairs() {
    Search search;
    pairGroups(groups_, [&](Box2dGroup& asking, Box2dGroup& asked) {
      search.tree = &asked.tree;
      search.sameGroup = &asking == &asked;
      for (Box2dEntry* e : asking.members) {
        search.asking = e;
        asked.tree.Query(&search, e->box);
      }
    });
    return search.pairs;
  }

 private:
  struct Search {
    bool QueryCallback(int32 proxy) {
      const auto* const filed = static_cast<const Box2dEntry*>(tree->GetUserData(proxy));
      const Box2dEntry& a = *asking;
      if (sameGroup && filed->id <= a.id) return true;
      if ((a.category & filed->collision) == 0 || (filed->category & a.collision) == 0) return true;
      if (box2dTouch(a, *filed)) ++pairs;
      return true;
    }
    const b2DynamicTree* tree = nullptr;
    const Box2dEntry* asking = nullptr;
    bool sameGroup = false;
    long pairs = 0;
  };

  std::vector<std::unique_ptr<Box2dEntry>> byId_;
  std::vector<std::unique_ptr<Box2dGroup>> groups_;
};

// --- Box2D's broadphase, as its own world drives it: moved proxies report new candidate
// pairs (filtered by group and masks as its contact filter would), the candidates persist
// while their fat boxes overlap, and every candidate gets the exact test each step ---

class Box2dBroadPhase {
 public:
  explicit Box2dBroadPhase(uint32_t ids) : byId_(ids) {}

  void remove(uint32_t id) {
    std::unique_ptr<Box2dEntry>& slot = byId_[id];
    if (!slot) return;
    broad_.DestroyProxy(slot->proxy);
    slot.reset();  // its candidates go on the next walk: ids are never reused
  }

  void place(const BoxPose& p) {
    std::unique_ptr<Box2dEntry>& slot = byId_[p.id];
    if (!slot) {
      slot = newBox2dEntry(p);
      Box2dEntry& e = *slot;
      e.proxy = broad_.CreateProxy(e.box, &e);
      return;
    }
    Box2dEntry& e = *slot;
    if (samePose(e.pose, p)) return;
    const b2Vec2 moved = poseBox2d(e, p, false);
    broad_.MoveProxy(e.proxy, e.box, moved);
  }

  void AddPair(void* a, void* b) {
    const auto* const ea = static_cast<const Box2dEntry*>(a);
    const auto* const eb = static_cast<const Box2dEntry*>(b);
    if (!mayMeet(ea->group, ea->category, ea->collision, eb->group, eb->category, eb->collision)) return;
    const uint64_t key = ea->id < eb->id ? (uint64_t{ea->id} << 32 | eb->id) : (uint64_t{eb->id} << 32 | ea->id);
    if (known_.insert(key).second) candidates_.push_back(key);
  }

  long pairs() {
    broad_.UpdatePairs(this);
    long touching = 0;
    std::size_t kept = 0;
    for (const uint64_t key : candidates_) {
      const Box2dEntry* const a = byId_[key >> 32].get();
      const Box2dEntry* const b = byId_[key & 0xFFFFFFFFu].get();
      if (a == nullptr || b == nullptr || !broad_.TestOverlap(a->proxy, b->proxy)) {
        known_.erase(key);
        continue;
      }
      candidates_[kept++] = key;
      if (box2dTouch(*a, *b)) ++touching;
    }
    candidates_.resize(kept);
    return touching;
  }

 private:
  std::vector<std::unique_ptr<Box2dEntry>> byId_;
  b2BroadPhase broad_;
  std::vector<uint64_t> candidates_;
  std::unordered_set<uint64_t> known_;
};

// --- the whole Chipmunk space our world ran before: a kinematic body and a sensor box per
// game body, groups and masks in the shape filter, the touching pairs seen by pre-solve ---

struct SpaceFree {
  void operator()(cpSpace* s) const { cpSpaceFree(s); }
};
struct BodyFree {
  void operator()(cpBody* b) const { cpBodyFree(b); }
};

struct SpaceEntry {
  std::unique_ptr<cpBody, BodyFree> body;  // before the shape: freed after it
  std::unique_ptr<cpShape, ShapeFree> shape;
  BoxPose pose{};
};

class ChipmunkSpace {
 public:
  explicit ChipmunkSpace(uint32_t ids) : byId_(ids) {
    space_.reset(cpSpaceNew());
    cpCollisionHandler* const h = cpSpaceAddDefaultCollisionHandler(space_.get());
    h->userData = this;
    h->beginFunc = [](cpArbiter*, cpSpace*, cpDataPointer) -> cpBool { return cpTrue; };
    h->preSolveFunc = [](cpArbiter*, cpSpace*, cpDataPointer data) -> cpBool {
      ++static_cast<ChipmunkSpace*>(data)->touching_;
      return cpTrue;
    };
  }
  ~ChipmunkSpace() {
    for (auto& e : byId_) {
      if (e) detach(*e);
    }
  }
  ChipmunkSpace(const ChipmunkSpace&) = delete;
  ChipmunkSpace& operator=(const ChipmunkSpace&) = delete;

  // Taken out at once; the old world parked leaving shapes instead, which only mattered
  // while every overlapping box had a cached pair (groups and masks now keep that cache to
  // the few touching pairs).
  void remove(uint32_t id) {
    std::unique_ptr<SpaceEntry>& slot = byId_[id];
    if (!slot) return;
    detach(*slot);
    slot.reset();
  }

  void place(const BoxPose& p) {
    std::unique_ptr<SpaceEntry>& slot = byId_[p.id];
    if (!slot) {
      slot = std::make_unique<SpaceEntry>();
      SpaceEntry& e = *slot;
      e.body.reset(cpBodyNewKinematic());
      e.shape.reset(cpBoxShapeNew(e.body.get(), 1.0, 1.0, 0.0));
      cpShapeSetSensor(e.shape.get(), cpTrue);
      cpShapeSetFilter(e.shape.get(), cpShapeFilterNew(p.group == 0 ? CP_NO_GROUP : p.group, p.category, p.collision));
      setBox(e, p);
      cpBodySetPosition(e.body.get(), cpv(p.x, p.y));
      cpBodySetAngle(e.body.get(), p.angle);
      e.pose = p;
      cpSpaceAddBody(space_.get(), e.body.get());
      cpSpaceAddShape(space_.get(), e.shape.get());
      return;
    }
    SpaceEntry& e = *slot;
    if (p.hw != e.pose.hw || p.hh != e.pose.hh) setBox(e, p);
    if (p.x != e.pose.x || p.y != e.pose.y) cpBodySetPosition(e.body.get(), cpv(p.x, p.y));
    if (p.angle != e.pose.angle) cpBodySetAngle(e.body.get(), p.angle);
    e.pose = p;
  }

  long pairs() {
    touching_ = 0;
    cpSpaceStep(space_.get(), kStep);
    return touching_;
  }

 private:
  static void setBox(SpaceEntry& e, const BoxPose& p) {
    cpVect verts[4] = {cpv(p.hw, -p.hh), cpv(p.hw, p.hh), cpv(-p.hw, p.hh), cpv(-p.hw, -p.hh)};
    cpPolyShapeSetVertsRaw(e.shape.get(), 4, verts);
  }
  void detach(SpaceEntry& e) {
    cpSpaceRemoveShape(space_.get(), e.shape.get());
    cpSpaceRemoveBody(space_.get(), e.body.get());
  }

  std::unique_ptr<cpSpace, SpaceFree> space_;  // freed after the entries
  std::vector<std::unique_ptr<SpaceEntry>> byId_;
  long touching_ = 0;
};

// --- every pair of bodies: masks and groups, the boxes, then Box2D's polygon test ---

class AllPairs {
 public:
  explicit AllPairs(uint32_t ids) : byId_(ids) {}

  void remove(uint32_t id) {
    std::unique_ptr<Box2dEntry>& slot = byId_[id];
    if (!slot) return;
    if (slot->member + 1 != live_.size()) {
      live_[slot->member] = live_.back();
      live_[slot->member]->member = slot->member;
    }
    live_.pop_back();
    slot.reset();
  }

  void place(const BoxPose& p) {
    std::unique_ptr<Box2dEntry>& slot = byId_[p.id];
    if (slot) {
      if (!samePose(slot->pose, p)) poseBox2d(*slot, p, false);
      return;
    }
    slot = newBox2dEntry(p);
    slot->member = live_.size();
    live_.push_back(slot.get());
  }

  long pairs() const {
    long touching = 0;
    const std::size_t n = live_.size();
    for (std::size_t i = 0; i < n; ++i) {
      const Box2dEntry& a = *live_[i];
      for (std::size_t j = i + 1; j < n; ++j) {
        const Box2dEntry& b = *live_[j];
        if (mayMeet(a.pose, b.pose) && box2dTouch(a, b)) ++touching;
      }
    }
    return touching;
  }

 private:
  std::vector<std::unique_ptr<Box2dEntry>> byId_;
  std::vector<Box2dEntry*> live_;
};

// The contact world the game ships, stepped on the trace: a node with a body per trace
// body, placed where the storm had it, in a scene of its own. It reports a pair when it
// begins (the handler says no, so the pair stays quiet until it separates): new pairs a
// frame, where the others count every touching pair.
class ShippedWorld {
 public:
  explicit ShippedWorld(uint32_t ids) : nodes_(ids) {
    scene_ = reef::Handle<reef::Scene>(reef::spawn<reef::Scene>());
    scene_->initWithPhysics();
    scene_->enterWithoutParent();
    scene_->getPhysicsWorld()->addContactListener(this, [this](const reef::Contact&) {
      ++begun_;
      return false;
    });
  }
  ~ShippedWorld() {
    scene_->getPhysicsWorld()->removeContactListener(this);
    scene_->removeAllChildren();
    scene_->exitWithoutParent();
  }
  ShippedWorld(const ShippedWorld&) = delete;
  ShippedWorld& operator=(const ShippedWorld&) = delete;

  void place(const BoxPose& p) {
    reef::Handle<reef::Node>& node = nodes_[p.id];
    if (!node) {
      node = reef::Handle<reef::Node>(reef::Node::create());
      reef::Body* const body = reef::Body::createBox(reef::Size(2.0f * p.hw, 2.0f * p.hh));
      body->setGroup(p.group);
      body->setCategoryBitmask(p.category);
      body->setCollisionBitmask(p.collision);
      body->setContactTestBitmask(p.collision);
      node->setBody(body);
      scene_->addChild(node.get());
    }
    node->setPosition(p.x, p.y);
    node->setRotation(-p.angle * 57.29577951308232f);  // clockwise degrees
  }
  void remove(uint32_t id) {
    if (nodes_[id]) nodes_[id]->removeFromParent();
  }
  long pairs() {
    begun_ = 0;
    scene_->getPhysicsWorld()->step(kStep);
    return begun_;
  }

 private:
  reef::Handle<reef::Scene> scene_;
  std::vector<reef::Handle<reef::Node>> nodes_;
  long begun_ = 0;
};

template <typename Run>
long runFrame(Run& run, const TraceFrame& frame) {
  for (const uint32_t id : frame.left) run.remove(id);
  for (const BoxPose& p : frame.poses) run.place(p);
  return run.pairs();
}

void BM_ContactBroadphases(benchmark::State& state) {
  const Trace trace = recordTrace();
  enum { kRunWorld, kRunTree, kRunHash, kRunB2Trees, kRunB2Broad, kRunSpace, kRunAll, kRuns };
  static const char* const kNames[kRuns] = {"world", "tree", "hash", "b2tree", "b2broad", "space", "allpairs"};
  std::array<Samples, kRuns> times;
  std::array<double, kRuns> pairs{};
  double frames = 0.0, bodies = 0.0, leaving = 0.0;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      ShippedWorld world(trace.ids);
      ChipmunkGroups<false> tree(trace.ids);
      ChipmunkGroups<true> hash(trace.ids);
      Box2dGroups b2trees(trace.ids);
      Box2dBroadPhase b2broad(trace.ids);
      ChipmunkSpace space(trace.ids);
      AllPairs all(trace.ids);
      const std::array<std::function<long(const TraceFrame&)>, kRuns> run = {
          [&](const TraceFrame& f) { return runFrame(world, f); },
          [&](const TraceFrame& f) { return runFrame(tree, f); },
          [&](const TraceFrame& f) { return runFrame(hash, f); },
          [&](const TraceFrame& f) { return runFrame(b2trees, f); },
          [&](const TraceFrame& f) { return runFrame(b2broad, f); },
          [&](const TraceFrame& f) { return runFrame(space, f); },
          [&](const TraceFrame& f) { return runFrame(all, f); },
      };
      // The first frame fills every index from nothing: not a storm frame, so not timed.
      for (const auto& r : run) r(trace.frames.front());
      for (std::size_t f = 1; f < trace.frames.size(); ++f) {
        const TraceFrame& frame = trace.frames[f];
        // Each frame a different contender goes first, so no one always finds the caches
        // warm from the same neighbour.
        for (int k = 0; k < kRuns; ++k) {
          const int c = (k + static_cast<int>(f)) % kRuns;
          long found = 0;
          times[c].add(timed([&] { found = run[c](frame); }));
          pairs[c] += static_cast<double>(found);
        }
        frames += 1.0;
        bodies += static_cast<double>(frame.poses.size());
        leaving += static_cast<double>(frame.left.size());
      }
    }
  }
  state.counters["bodies"] = bodies / frames;
  state.counters["left_per_frame"] = leaving / frames;
  state.counters["hash_cell_px"] = kHashCell;
  for (int c = 0; c < kRuns; ++c) {
    state.counters[std::string(kNames[c]) + "_us"] = times[c].median() * 1e6;
    // Touching pairs per frame, each by its own exact test: Chipmunk's shape test (its
    // pre-solve calls for the space), Box2D's polygon overlap for the rest. Box2D's come out
    // a few in a thousand higher: its polygons carry a 0.01 px skin (without it all agree).
    state.counters[std::string("pairs_") + kNames[c]] = pairs[c] / frames;
  }
  const double ours = times[kRunWorld].median();
  state.counters["world_vs_tree"] = ours / times[kRunTree].median();
  state.counters["world_vs_hash"] = ours / times[kRunHash].median();
  state.counters["world_vs_b2tree"] = ours / times[kRunB2Trees].median();
  state.counters["world_vs_b2broad"] = ours / times[kRunB2Broad].median();
  state.counters["world_vs_space"] = ours / times[kRunSpace].median();
  state.counters["world_vs_allpairs"] = ours / times[kRunAll].median();
}
BENCHMARK(BM_ContactBroadphases)->Iterations(1)->Unit(benchmark::kMillisecond);

// Our world itself on the live storm, timed inside each real frame (after the frame's
// timers and actions moved everything): syncing every body from its node, the step, the
// handler's catches (nets, coins) and the deferred removals. At the storm (arg 1) and at the
// worst realistic load (arg 0: about 90 fish and a few shots).
void BM_ContactWorldStep(benchmark::State& state) {
  const StormSize size = state.range(0) == 0 ? StormSize{90, 6} : StormSize{300, 200};
  Samples steps;
  for (auto _ : state) {
    BenchWorld world;
    world.launch();
    world.enterFishing();
    for (int i = 0; i < 150; ++i) world.stormFrame(size);
    reef::FrameTimes times;
    reef::Engine::get().setFrameTimes(&times);
    for (int i = 0; i < 300; ++i) {
      world.stormFrame(size);
      steps.add(times.contacts * 1e-3);
    }
    reef::Engine::get().setFrameTimes(nullptr);
  }
  state.counters["step_us"] = steps.median() * 1e6;
  state.counters["step_p99_us"] = steps.quantile(0.99) * 1e6;
}
BENCHMARK(BM_ContactWorldStep)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
