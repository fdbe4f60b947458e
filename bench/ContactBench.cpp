// Goal 2: the storm's contact bodies, frame by frame, found by our world's configuration of
// Chipmunk (its box tree, and its spatial hash), by Box2D's broadphase with its polygon
// overlap test, and by testing all pairs, in one run on one recorded trace.
#include <benchmark/benchmark.h>
#include <box2d/b2_broad_phase.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>
#include <chipmunk/chipmunk.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchWorld.h"
#include "Samples.h"
#include "engine/Body.h"
#include "engine/Node.h"
#include "game/GameScene.h"

namespace {

// One body in one frame, as the world sees it after syncing from its node.
struct BoxPose {
  float x, y, angle, hw, hh;
  uint32_t group;
};
using Trace = std::vector<std::vector<BoxPose>>;  // by frame; body i is the same all along

constexpr int kTraceFrames = 240;

void collect(const reef::Node* node, std::vector<BoxPose>& out) {
  for (const reef::Node* child : node->getChildren()) {
    const reef::Body* const body = child->getBody();
    if (body != nullptr && body->getCollisionBitmask() != 0) {
      const reef::Transform t = child->nodeToWorldTransform();
      const reef::Size& content = child->getContentSize();
      const reef::Vec2 c = t.apply(reef::Vec2(content.width * 0.5f, content.height * 0.5f));
      const float sx = std::sqrt(t.a * t.a + t.b * t.b);
      const float sy = std::sqrt(t.c * t.c + t.d * t.d);
      out.push_back({c.x, c.y, std::atan2(t.b, t.a), std::fmax(body->getBoxSize().width * sx, 0.01f) * 0.5f,
                     std::fmax(body->getBoxSize().height * sy, 0.01f) * 0.5f, body->getGroup()});
    }
  }
}

// The storm's bodies over a few seconds. Bodies come and go in the game; here every frame
// keeps the first frame's count, filling gaps with the frame's own bodies in order, so each
// contender moves the same number of boxes along the storm's own motion.
Trace recordTrace() {
  BenchWorld world;
  world.launch();
  world.enterFishing();
  const StormSize size{300, 200};
  for (int i = 0; i < 150; ++i) world.stormFrame(size);
  Trace trace;
  std::size_t count = 0;
  for (int f = 0; f < kTraceFrames; ++f) {
    world.stormFrame(size);
    std::vector<BoxPose> poses;
    collect(world.scene(), poses);
    if (f == 0) count = poses.size();
    poses.resize(count, poses.empty() ? BoxPose{0, 0, 0, 1, 1, 0} : poses.back());
    trace.push_back(std::move(poses));
  }
  return trace;
}

bool differentGroups(const BoxPose& a, const BoxPose& b) { return a.group == 0 || a.group != b.group; }

b2PolygonShape polygonOf(const BoxPose& p) {
  b2PolygonShape s;
  s.SetAsBox(p.hw, p.hh);
  return s;
}
b2Transform transformOf(const BoxPose& p) { return b2Transform(b2Vec2(p.x, p.y), b2Rot(p.angle)); }

b2AABB boundsOf(const BoxPose& p) {
  const float c = std::fabs(std::cos(p.angle)), s = std::fabs(std::sin(p.angle));
  const float ex = p.hw * c + p.hh * s, ey = p.hw * s + p.hh * c;
  b2AABB box;
  box.lowerBound.Set(p.x - ex, p.y - ey);
  box.upperBound.Set(p.x + ex, p.y + ey);
  return box;
}

// --- Chipmunk, configured as the game's world: sensor boxes, groups, begin + pre-solve ---

struct ChipmunkRun {
  explicit ChipmunkRun(bool hash, const std::vector<BoxPose>& first) {
    space = cpSpaceNew();
    cpSpaceSetGravity(space, cpvzero);
    if (hash) cpSpaceUseSpatialHash(space, 60.0, 2000);
    cpCollisionHandler* const h = cpSpaceAddDefaultCollisionHandler(space);
    h->userData = this;
    h->beginFunc = [](cpArbiter*, cpSpace*, cpDataPointer) -> cpBool { return cpTrue; };
    h->preSolveFunc = [](cpArbiter*, cpSpace*, cpDataPointer data) -> cpBool {
      ++static_cast<ChipmunkRun*>(data)->pairs;
      return cpFalse;
    };
    for (const BoxPose& p : first) {
      cpBody* const b = cpSpaceAddBody(space, cpBodyNew(1.0, INFINITY));
      cpShape* const s = cpSpaceAddShape(space, cpBoxShapeNew(b, 2.0 * p.hw, 2.0 * p.hh, 0.0));
      cpShapeSetSensor(s, cpTrue);
      cpShapeSetFilter(s, cpShapeFilterNew(p.group == 0 ? CP_NO_GROUP : p.group, 1, 1));
      bodies.push_back(b);
      shapes.push_back(s);
    }
  }
  ~ChipmunkRun() {
    for (cpShape* s : shapes) cpSpaceRemoveShape(space, s), cpShapeFree(s);
    for (cpBody* b : bodies) cpSpaceRemoveBody(space, b), cpBodyFree(b);
    cpSpaceFree(space);
  }
  long frame(const std::vector<BoxPose>& poses) {
    pairs = 0;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      cpBodySetPosition(bodies[i], cpv(poses[i].x, poses[i].y));
      cpBodySetAngle(bodies[i], poses[i].angle);
      cpBodySetVelocity(bodies[i], cpvzero);
    }
    cpSpaceStep(space, 1.0 / 60.0);
    return pairs;
  }
  cpSpace* space = nullptr;
  std::vector<cpBody*> bodies;
  std::vector<cpShape*> shapes;
  long pairs = 0;
};

// --- Box2D: its dynamic-tree broadphase, then its polygon overlap test ---

struct Box2dRun {
  explicit Box2dRun(const std::vector<BoxPose>& first) : poses(&first) {
    for (std::size_t i = 0; i < first.size(); ++i) {
      proxies.push_back(broad.CreateProxy(boundsOf(first[i]), reinterpret_cast<void*>(i)));
    }
  }
  long frame(const std::vector<BoxPose>& now) {
    poses = &now;
    pairs = 0;
    for (std::size_t i = 0; i < now.size(); ++i) {
      const BoxPose& p = now[i];
      const b2Vec2 moved(p.x - last(i).x, p.y - last(i).y);
      broad.MoveProxy(proxies[i], boundsOf(p), moved);
    }
    broad.UpdatePairs(this);
    previous = now;
    return pairs;
  }
  const BoxPose& last(std::size_t i) const { return previous.empty() ? (*poses)[i] : previous[i]; }
  void AddPair(void* a, void* b) {
    const BoxPose& pa = (*poses)[reinterpret_cast<std::size_t>(a)];
    const BoxPose& pb = (*poses)[reinterpret_cast<std::size_t>(b)];
    if (!differentGroups(pa, pb)) return;
    const b2PolygonShape sa = polygonOf(pa), sb = polygonOf(pb);
    if (b2TestOverlap(&sa, 0, &sb, 0, transformOf(pa), transformOf(pb))) ++pairs;
  }
  b2BroadPhase broad;
  std::vector<int32> proxies;
  const std::vector<BoxPose>* poses;
  std::vector<BoxPose> previous;
  long pairs = 0;
};

// --- every pair: bounds first, then the same polygon test ---

long allPairs(const std::vector<BoxPose>& poses) {
  std::vector<b2AABB> bounds;
  bounds.reserve(poses.size());
  for (const BoxPose& p : poses) bounds.push_back(boundsOf(p));
  long pairs = 0;
  for (std::size_t i = 0; i < poses.size(); ++i) {
    for (std::size_t j = i + 1; j < poses.size(); ++j) {
      if (!differentGroups(poses[i], poses[j]) || !b2TestOverlap(bounds[i], bounds[j])) continue;
      const b2PolygonShape sa = polygonOf(poses[i]), sb = polygonOf(poses[j]);
      if (b2TestOverlap(&sa, 0, &sb, 0, transformOf(poses[i]), transformOf(poses[j]))) ++pairs;
    }
  }
  return pairs;
}

template <typename Fn>
double timed(Fn&& fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ContactBroadphases(benchmark::State& state) {
  const Trace trace = recordTrace();
  Samples tree, hash, box2d, brute;
  long treePairs = 0, hashPairs = 0, box2dPairs = 0, brutePairs = 0;
  for (auto _ : state) {
    // Interleaved frame by frame, so machine noise falls on all four alike.
    ChipmunkRun chipTree(false, trace.front());
    ChipmunkRun chipHash(true, trace.front());
    Box2dRun b2(trace.front());
    for (int round = 0; round < 3; ++round) {
      for (const auto& poses : trace) {
        tree.add(timed([&] { treePairs += chipTree.frame(poses); }));
        hash.add(timed([&] { hashPairs += chipHash.frame(poses); }));
        box2d.add(timed([&] { box2dPairs += b2.frame(poses); }));
        brute.add(timed([&] { brutePairs += allPairs(poses); }));
      }
    }
  }
  const double frames = static_cast<double>(tree.size());
  state.counters["bodies"] = static_cast<double>(trace.front().size());
  state.counters["tree_us"] = tree.median() * 1e6;
  state.counters["hash_us"] = hash.median() * 1e6;
  state.counters["box2d_us"] = box2d.median() * 1e6;
  state.counters["allpairs_us"] = brute.median() * 1e6;
  state.counters["tree_vs_box2d"] = tree.median() / box2d.median();
  state.counters["hash_vs_box2d"] = hash.median() / box2d.median();
  state.counters["tree_vs_hash"] = tree.median() / hash.median();
  // Touching pairs per frame as each counts them: Chipmunk's pre-solve calls (its kept
  // arbiters), the polygon tests that pass for Box2D and for all pairs.
  state.counters["pairs_tree"] = treePairs / frames;
  state.counters["pairs_hash"] = hashPairs / frames;
  state.counters["pairs_box2d"] = box2dPairs / frames;
  state.counters["pairs_all"] = brutePairs / frames;
}
BENCHMARK(BM_ContactBroadphases)->Iterations(1)->Unit(benchmark::kMillisecond);

// Our world itself on the live storm: syncing every body from its node, the step, the
// handler's catches (nets, coins) and the deferred removals.
void BM_ContactWorldStep(benchmark::State& state) {
  Samples steps;
  for (auto _ : state) {
    BenchWorld world;
    world.launch();
    world.enterFishing();
    const StormSize size{300, 200};
    for (int i = 0; i < 150; ++i) world.stormFrame(size);
    for (int i = 0; i < 300; ++i) {
      world.topUp(size);
      steps.add(timed([&] { world.scene()->getPhysicsWorld()->step(1.0f / 60.0f); }));
      world.stormFrame(StormSize{0, 0});
    }
  }
  state.counters["step_us"] = steps.median() * 1e6;
}
BENCHMARK(BM_ContactWorldStep)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
