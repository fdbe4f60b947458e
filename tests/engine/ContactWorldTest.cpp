#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Body.h"
#include "engine/physics/ContactWorld.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace reef {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct BodySetup {
  uint32_t category = 1;
  uint32_t collision = 1;
  uint32_t contactTest = 1;
  bool dynamic = true;
};

// A running physics scene; nodes added to it carry box bodies.
class ContactWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Handle<Scene>(spawn<Scene>());
    ASSERT_TRUE(scene->initWithPhysics());
    scene->enterWithoutParent();
    world = scene->getPhysicsWorld();
    ASSERT_NE(world, nullptr);
  }
  void TearDown() override {
    scene->exitWithoutParent();
    scene.reset();
    FramePool::drain();
  }

  Node* addBox(const Vec2& at, const Size& box, const BodySetup& s = {}, Node* parent = nullptr) {
    Node* const node = Node::create();
    node->setContentSize(box);
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(at);
    Body* const body = Body::createBox(box);
    body->setCategoryBitmask(s.category);
    body->setCollisionBitmask(s.collision);
    body->setContactTestBitmask(s.contactTest);
    body->setDynamic(s.dynamic);
    body->setGravityEnabled(false);
    node->setBody(body);
    (parent ? parent : scene.get())->addChild(node);
    return node;
  }

  // Records every begin; answers with `answer`.
  void listen(bool answer = true) {
    world->addContactListener(this, [this, answer](const Contact& c) {
      begins.push_back(c);
      return answer;
    });
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) world->step(kDt);
  }

  Handle<Scene> scene;
  ContactWorld* world = nullptr;
  std::vector<Contact> begins;
};

TEST_F(ContactWorldTest, OverlappingBoxesReportOneBeginWithBothBodies) {
  listen();
  Node* const a = addBox({100, 100}, {40, 40});
  Node* const b = addBox({120, 110}, {40, 40});
  EXPECT_EQ(world->bodyCount(), 2u);
  steps(5);
  ASSERT_EQ(begins.size(), 1u);
  const Contact& c = begins[0];
  EXPECT_TRUE((c.nodeA() == a && c.nodeB() == b) || (c.nodeA() == b && c.nodeB() == a));
  EXPECT_EQ(c.bodyA->getNode(), c.nodeA());
}

TEST_F(ContactWorldTest, PairBeginsAgainOnlyAfterSeparatingWhateverTheAnswer) {
  for (const bool answer : {false, true}) {
    SCOPED_TRACE(answer ? "accepted" : "refused");
    begins.clear();
    listen(answer);
    Node* const a = addBox({100, 100}, {40, 40});
    Node* const b = addBox({110, 100}, {40, 40});
    steps(10);
    EXPECT_EQ(begins.size(), 1u) << "while they stay overlapped";
    b->setPosition(400, 100);
    steps(3);
    EXPECT_EQ(begins.size(), 1u) << "apart";
    b->setPosition(110, 100);
    steps(3);
    EXPECT_EQ(begins.size(), 2u) << "met again";
    a->removeFromParent();
    b->removeFromParent();
    EXPECT_EQ(world->bodyCount(), 0u);
  }
}

TEST_F(ContactWorldTest, RemovingNodesInsideTheHandlerIsSafe) {
  // Three boxes on one spot: after the first contact removes its two nodes, the third
  // box's pairs with them must never reach the handler, whether the removed nodes die at
  // once or something still holds them.
  for (const bool keepAlive : {false, true}) {
    SCOPED_TRACE(keepAlive ? "removed nodes kept alive" : "removed nodes freed");
    begins.clear();
    std::vector<Handle<Node>> kept;
    int removed = 0;
    world->addContactListener(this, [&](const Contact& c) {
      begins.push_back(c);
      for (Node* n : {c.nodeA(), c.nodeB()}) {
        EXPECT_NE(n, nullptr);
        if (n == nullptr) continue;
        if (keepAlive) kept.emplace_back(n);
        ++removed;
        n->removeFromParent();
      }
      return true;
    });
    addBox({100, 100}, {40, 40});
    addBox({105, 100}, {40, 40});
    addBox({100, 105}, {40, 40});
    // Only the parent holds the nodes now, so removal frees them inside the handler.
    FramePool::drain();
    steps(3);
    EXPECT_EQ(begins.size(), 1u);
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(world->bodyCount(), 1u);
    EXPECT_EQ(scene->getChildren().size(), 1u);
    scene->removeAllChildren();
  }
}

TEST_F(ContactWorldTest, BodiesAddedInsideTheHandlerJoinAfterTheStep) {
  // What a bullet does when it opens a net: a new body appears during the callback.
  Node* net = nullptr;
  world->addContactListener(this, [&](const Contact& c) {
    begins.push_back(c);
    if (net == nullptr) net = addBox({100, 100}, {80, 80});
    return true;
  });
  addBox({100, 100}, {40, 40});
  addBox({110, 100}, {40, 40});
  world->step(kDt);
  ASSERT_EQ(begins.size(), 1u);
  EXPECT_EQ(world->bodyCount(), 3u);
  world->step(kDt);
  // The net meets both boxes on the next step.
  EXPECT_EQ(begins.size(), 3u);
}

TEST_F(ContactWorldTest, MasksDecideWhichPairsAreReported) {
  struct Case {
    const char* name;
    BodySetup a, b;
    bool reported;
  };
  const Case cases[] = {
      {"all masks 1", {1, 1, 1}, {1, 1, 1}, true},
      {"only A tests B's category", {1, 3, 2}, {2, 1, 0}, true},
      {"only B tests A's category", {4, 0xFF, 0}, {1, 0xFF, 4}, true},
      {"nobody tests", {1, 1, 0}, {1, 1, 0}, false},
      {"tests miss the categories", {1, 1, 2}, {1, 1, 2}, false},
      {"A's collision mask leaves B out", {1, 0, 1}, {1, 1, 1}, false},
      {"B's collision mask leaves A out", {1, 3, 1}, {2, 2, 3}, false},
      {"engine defaults test nothing", {0xFFFFFFFFu, 0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0}, false},
  };
  listen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    begins.clear();
    Node* const a = addBox({100, 100}, {40, 40}, c.a);
    Node* const b = addBox({110, 100}, {40, 40}, c.b);
    steps(2);
    EXPECT_EQ(begins.size(), c.reported ? 1u : 0u);
    a->removeFromParent();
    b->removeFromParent();
  }
}

TEST_F(ContactWorldTest, EveryKindOfBodyPairIsReported) {
  const bool kinds[][2] = {{true, true}, {false, false}, {true, false}};
  listen();
  for (const auto& k : kinds) {
    SCOPED_TRACE(std::string(k[0] ? "dynamic" : "kinematic") + " with " + (k[1] ? "dynamic" : "kinematic"));
    begins.clear();
    BodySetup sa, sb;
    sa.dynamic = k[0];
    sb.dynamic = k[1];
    Node* const a = addBox({100, 100}, {40, 40}, sa);
    Node* const b = addBox({110, 100}, {40, 40}, sb);
    steps(2);
    EXPECT_EQ(begins.size(), 1u);
    a->removeFromParent();
    b->removeFromParent();
  }
}

TEST_F(ContactWorldTest, BodiesFollowTheirNodesWorldTransform) {
  // A 100x10 bar anchored at its left end, and a 10x10 probe. Rotation is clockwise, so a
  // bar turned by 90 points down from its anchor.
  struct Case {
    const char* name;
    float barRotation;
    float barScale;
    Vec2 parentAt;  // the probe's parent position; the probe sits at (probe) inside it
    Vec2 probe;
    bool touching;
  };
  const Case cases[] = {
      {"flat bar, probe on it", 0, 1, {0, 0}, {80, 0}, true},
      {"flat bar, probe beyond its end", 0, 1, {0, 0}, {120, 0}, false},
      {"turned clockwise, probe below", 90, 1, {0, 0}, {0, -80}, true},
      {"turned clockwise, probe above", 90, 1, {0, 0}, {0, 80}, false},
      {"turned clockwise, probe to the right", 90, 1, {0, 0}, {80, 0}, false},
      {"turned 45 clockwise, probe near its far end", 45, 1, {0, 0}, {65, -65}, true},
      {"turned 45 clockwise, probe where 45 the other way would reach", 45, 1, {0, 0}, {65, 65}, false},
      {"scaled bar reaches far", 0, 2, {0, 0}, {180, 0}, true},
      {"probe moved by its parent onto the bar", 0, 1, {200, 0}, {-120, 0}, true},
      {"probe moved by its parent off the bar", 0, 1, {200, 300}, {-120, 0}, false},
  };
  listen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    begins.clear();
    Node* const bar = addBox({0, 0}, {100, 10});
    bar->setAnchorPoint(Vec2(0, 0.5f));
    Node* const holder = Node::create();
    scene->addChild(holder);
    Node* const probe = addBox(c.probe, {10, 10}, {}, holder);
    // Far apart first, so the pair begins only once the transforms are in place.
    holder->setPosition(5000, 5000);
    steps(1);
    bar->setRotation(c.barRotation);
    bar->setScale(c.barScale);
    holder->setPosition(c.parentAt);
    steps(1);
    EXPECT_EQ(begins.size(), c.touching ? 1u : 0u);
    bar->removeFromParent();
    probe->removeFromParent();
    holder->removeFromParent();
  }
}

TEST_F(ContactWorldTest, TurnedBoxesMeetExactlyWhereTheyOverlap) {
  // A 100x20 bar turned about its centre and a 10x10 probe one point inside or outside the
  // bar's side or end: the bounding boxes overlap in every placement, the boxes only inside.
  constexpr float kPi = 3.14159265f;
  listen();
  for (const float degrees : {0.0f, 30.0f, 45.0f, 60.0f, 90.0f, 135.0f, 200.0f}) {
    // Rotation is clockwise: the bar's length runs along `u`, its side faces `v`.
    const float r = degrees * kPi / 180.0f;
    const Vec2 u(std::cos(r), -std::sin(r)), v(std::sin(r), std::cos(r));
    const auto probeReach = [](const Vec2& axis) { return 5.0f * (std::fabs(axis.x) + std::fabs(axis.y)); };
    struct Placement {
      const char* name;
      Vec2 at;
      bool touching;
      bool squareTurnsOnly = false;  // placed exactly only where the turn is a right angle
    };
    const float side = 10.0f + probeReach(v), end = 50.0f + probeReach(u);
    const Placement placements[] = {
        {"just inside its side", v * (side - 1.0f), true},
        {"just outside its side", v * (side + 1.0f), false},
        {"just inside its end", u * (end - 1.0f), true},
        {"just outside its end", u * (end + 1.0f), false},
        {"edge to edge with its end: boxes that meet count", u * end, true, true},
    };
    const bool squareTurn = degrees == 0.0f || degrees == 90.0f;
    for (const Placement& p : placements) {
      if (p.squareTurnsOnly && !squareTurn) continue;
      SCOPED_TRACE(std::to_string(degrees) + " degrees, probe " + p.name);
      begins.clear();
      Node* const bar = addBox({300, 300}, {100, 20});
      bar->setRotation(degrees);
      Node* const probe = addBox(Vec2(300, 300) + p.at, {10, 10});
      steps(1);
      EXPECT_EQ(begins.size(), p.touching ? 1u : 0u);
      bar->removeFromParent();
      probe->removeFromParent();
    }
  }
}

TEST_F(ContactWorldTest, HandlersRunInRegistrationOrderUntilRemoved) {
  std::string calls;
  int owners[3];
  for (int i = 0; i < 3; ++i) {
    world->addContactListener(&owners[i], [&calls, i](const Contact&) {
      calls += static_cast<char>('a' + i);
      return true;
    });
  }
  world->removeContactListener(&owners[1]);
  addBox({100, 100}, {40, 40});
  addBox({110, 100}, {40, 40});
  steps(2);
  EXPECT_EQ(calls, "ac");
}

TEST_F(ContactWorldTest, LeavingTheSceneTakesTheBodyOutOfTheWorld) {
  listen();
  Node* const a = addBox({100, 100}, {40, 40});
  Handle<Node> b(addBox({500, 100}, {40, 40}));
  steps(1);
  b->removeFromParent();
  EXPECT_EQ(world->bodyCount(), 1u);
  b->setPosition(100, 100);
  steps(2);
  EXPECT_TRUE(begins.empty()) << "a node outside the scene touches nothing";
  scene->addChild(b.get());
  steps(1);
  ASSERT_EQ(begins.size(), 1u);
  EXPECT_TRUE(begins[0].nodeA() == a || begins[0].nodeB() == a);
}

TEST_F(ContactWorldTest, ABodyAddedByHandFollowsWhicheverNodeCarriesIt) {
  // Off the scene, a body stays in the world when its node changes or dies: the world must
  // pose it from the node that carries it now, and from no freed one.
  listen();
  addBox({0, 0}, {40, 40});
  Body* const body = Body::createBox(Size(40, 40));
  Handle<Node> far(Node::create());
  far->setPosition(5000, 5000);
  far->setBody(body);
  world->addBody(body);
  steps(1);
  EXPECT_TRUE(begins.empty());

  Handle<Node> near(Node::create());
  far->setBody(nullptr);
  near->setBody(body);
  far.reset();
  FramePool::drain();
  steps(1);
  ASSERT_EQ(begins.size(), 1u);
  EXPECT_TRUE(begins[0].bodyA == body || begins[0].bodyB == body);

  near.reset();
  FramePool::drain();
  steps(2);
  EXPECT_EQ(begins.size(), 1u);
  EXPECT_EQ(world->bodyCount(), 2u);
}

TEST_F(ContactWorldTest, BodiesSharingAGroupNeverMeetWhileOthersStillDo) {
  // Three boxes on one spot: two of group `a`, one of group `b`. Only pairs across
  // groups (or with group 0, which is no group) may begin.
  struct Case {
    const char* name;
    uint32_t a, b;
    std::size_t begins;
  };
  const Case cases[] = {
      {"two fish and a bullet", 1, 2, 2},
      {"no groups at all", 0, 0, 3},
      {"two fish and an ungrouped box", 1, 0, 2},
      {"all three in one group", 2, 2, 0},
  };
  listen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    begins.clear();
    Node* const a1 = addBox({100, 100}, {40, 40});
    Node* const a2 = addBox({105, 100}, {40, 40});
    Node* const b = addBox({100, 105}, {40, 40});
    a1->getBody()->setGroup(c.a);
    a2->getBody()->setGroup(c.a);
    b->getBody()->setGroup(c.b);
    steps(3);
    EXPECT_EQ(begins.size(), c.begins);
    for (const Contact& contact : begins) {
      if (c.a == 0) continue;
      const bool sameGroup =
          (contact.nodeA() == a1 && contact.nodeB() == a2) || (contact.nodeA() == a2 && contact.nodeB() == a1);
      EXPECT_FALSE(sameGroup) << "a pair of one group was reported";
    }
    for (Node* n : {a1, a2, b}) n->removeFromParent();
  }
}

TEST_F(ContactWorldTest, AShotSweepingAShoalMeetsEachFishAsItReachesIt) {
  // A row of fish 100 apart and a shot crossing it step by step, fast and slow: each fish
  // begins exactly when the shot first overlaps it, wherever the shot was filed before, and
  // the fish never meet one another. Then the shoal outnumbers the shots the other way.
  struct Case {
    const char* name;
    float speed;  // points per step
    int shots;
  };
  const Case cases[] = {{"slow shot", 3.0f, 1}, {"fast shot", 37.0f, 1}, {"more shots than fish", 11.0f, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<int, const Node*>> met;  // step, fish
    int step = 0;
    std::vector<Node*> fish, shots;
    for (int i = 0; i < 5; ++i) fish.push_back(addBox({200.0f + 100.0f * i, 300}, {40, 40}));
    for (int i = 0; i < c.shots; ++i) shots.push_back(addBox({0, 300.0f + 0.5f * i}, {10, 10}));
    for (Node* f : fish) f->getBody()->setGroup(1);
    for (Node* s : shots) s->getBody()->setGroup(2);
    world->addContactListener(this, [&](const Contact& contact) {
      const bool aIsShot = std::find(shots.begin(), shots.end(), contact.nodeA()) != shots.end();
      const bool bIsShot = std::find(shots.begin(), shots.end(), contact.nodeB()) != shots.end();
      EXPECT_NE(aIsShot, bIsShot) << "only shots meet fish";
      met.emplace_back(step, aIsShot ? contact.nodeB() : contact.nodeA());
      return true;
    });
    // Half a point off the grid, so a shot's edge never lies exactly on a fish's edge.
    const auto xAt = [&](int k) { return 0.5f + c.speed * k; };
    for (step = 0; xAt(step) < 800.0f; ++step) {
      for (Node* s : shots) s->setPosition(xAt(step), s->getPosition().y);
      world->step(kDt);
    }
    // The shot (10 wide) first overlaps a fish (40 wide) when its centre is within 25.
    std::vector<std::pair<int, const Node*>> expected;
    for (std::size_t f = 0; f < fish.size(); ++f) {
      const float left = 200.0f + 100.0f * f - 25.0f;
      const int first = static_cast<int>(std::floor((left - 0.5f) / c.speed)) + 1;
      if (xAt(first) >= left + 50.0f) continue;  // a fast shot may jump a whole fish
      for (int s = 0; s < c.shots; ++s) expected.emplace_back(first, fish[f]);
    }
    EXPECT_EQ(met, expected);
    world->removeContactListener(this);
    scene->removeAllChildren();
  }
}

TEST_F(ContactWorldTest, JoiningAGroupLaterStopsThePairFromMeetingAgain) {
  listen();
  Node* const a = addBox({100, 100}, {40, 40});
  Node* const b = addBox({110, 100}, {40, 40});
  steps(2);
  ASSERT_EQ(begins.size(), 1u);
  b->setPosition(400, 100);
  steps(2);
  a->getBody()->setGroup(5);
  b->getBody()->setGroup(5);
  b->setPosition(110, 100);
  steps(3);
  EXPECT_EQ(begins.size(), 1u);
}

TEST_F(ContactWorldTest, BodiesThatMeetNothingStayOutUntilTheirMasksChange) {
  // A net's body: it marks a place and must never reach a handler, on top of anything.
  struct Case {
    const char* name;
    BodySetup inert;
  };
  const Case cases[] = {
      {"no collision, no contact test", {1, 0, 0}},
      {"no collision, though it tests", {1, 0, 1}},
      {"no category", {0, 1, 1}},
  };
  listen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    begins.clear();
    Node* const box = addBox({100, 100}, {40, 40});
    Node* const inert = addBox({105, 100}, {80, 80}, c.inert);
    EXPECT_EQ(world->bodyCount(), 2u);
    steps(5);
    EXPECT_TRUE(begins.empty());
    // Given masks that meet, the same body joins in and is reported.
    inert->getBody()->setCategoryBitmask(1);
    inert->getBody()->setCollisionBitmask(1);
    steps(2);
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_TRUE(begins[0].nodeA() == inert || begins[0].nodeB() == inert);
    box->removeFromParent();
    inert->removeFromParent();
  }
}

TEST_F(ContactWorldTest, ANewcomerWhereABodyLeftReportsAFreshContactAndNeverTheOldBody) {
  // A body leaves (between steps or inside a handler) and others take its place: each
  // newcomer's contact is its own, at once and long after, and the old body never returns.
  for (const bool insideHandler : {false, true}) {
    SCOPED_TRACE(insideHandler ? "removed inside the handler" : "removed between steps");
    begins.clear();
    Node* const fish = addBox({100, 100}, {40, 40});
    Handle<Node> old(addBox({110, 100}, {40, 40}));
    Node* const oldNode = old.get();
    world->addContactListener(this, [&](const Contact& c) {
      begins.push_back(c);
      if (insideHandler && (c.nodeA() == oldNode || c.nodeB() == oldNode)) oldNode->removeFromParent();
      return true;
    });
    steps(1);
    ASSERT_EQ(begins.size(), 1u);
    if (!insideHandler) old->removeFromParent();
    EXPECT_EQ(world->bodyCount(), 1u);
    // Newcomers on the same spot: the first in the very next step, the last ten steps on.
    std::vector<Node*> fresh;
    for (int i = 0; i < 3; ++i) {
      if (i == 2) steps(10);
      fresh.push_back(addBox({105.0f + i, 100}, {40, 40}));
      fresh.back()->getBody()->setGroup(2);
      steps(1);
      ASSERT_EQ(begins.size(), 2u + i);
      const Contact& c = begins.back();
      EXPECT_TRUE((c.nodeA() == fish && c.nodeB() == fresh.back()) || (c.nodeA() == fresh.back() && c.nodeB() == fish));
    }
    for (const Contact& c : begins) {
      if (&c == &begins.front()) continue;
      EXPECT_NE(c.nodeA(), oldNode);
      EXPECT_NE(c.nodeB(), oldNode);
    }
    // The old node back on the water, but outside the scene, meets nothing.
    old->setPosition(100, 100);
    steps(3);
    EXPECT_EQ(begins.size(), 4u);
    scene->removeAllChildren();
  }
}

TEST_F(ContactWorldTest, APileOfShotsGoneAtOnceNeverMeetsTheNextPile) {
  // A storm's worth of shots on one fish, all gone in one frame, then new ones on it.
  listen();
  Node* const fish = addBox({100, 100}, {60, 60});
  std::vector<Node*> shots;
  for (int i = 0; i < 40; ++i) shots.push_back(addBox({100.0f + i % 5, 100.0f + i / 5}, {10, 10}));
  for (Node* s : shots) s->getBody()->setGroup(2);
  steps(1);
  ASSERT_EQ(begins.size(), 40u);
  for (Node* s : shots) s->removeFromParent();
  steps(10);
  begins.clear();
  std::vector<Node*> next;
  for (int i = 0; i < 40; ++i) next.push_back(addBox({100.0f, 100.0f + i % 7}, {10, 10}));
  for (Node* s : next) s->getBody()->setGroup(2);
  steps(2);
  ASSERT_EQ(begins.size(), 40u);
  for (const Contact& c : begins) {
    EXPECT_TRUE(c.nodeA() == fish || c.nodeB() == fish);
    const Node* const other = c.nodeA() == fish ? c.nodeB() : c.nodeA();
    EXPECT_NE(std::find(next.begin(), next.end(), other), next.end());
  }
}

TEST_F(ContactWorldTest, RemovingManyBodiesInsideTheHandlerIsSafe) {
  // A catch that clears the water: the first contact removes every box, including the
  // ones whose pairs were found in this step but not reported yet.
  for (const bool keepAlive : {false, true}) {
    SCOPED_TRACE(keepAlive ? "removed nodes kept alive" : "removed nodes freed");
    begins.clear();
    std::vector<Node*> boxes;
    std::vector<Handle<Node>> kept;
    for (int i = 0; i < 60; ++i) boxes.push_back(addBox({100.0f + i % 8, 100.0f + i / 8}, {30, 30}));
    Node* const survivor = addBox({500, 500}, {30, 30});
    world->addContactListener(this, [&](const Contact& c) {
      begins.push_back(c);
      EXPECT_NE(c.nodeA(), nullptr);
      EXPECT_NE(c.nodeB(), nullptr);
      for (Node* n : boxes) {
        if (keepAlive) kept.emplace_back(n);
        n->removeFromParent();
      }
      boxes.clear();
      return true;
    });
    FramePool::drain();
    steps(3);
    EXPECT_EQ(begins.size(), 1u);
    EXPECT_EQ(world->bodyCount(), 1u);
    // The world still works: the survivor meets a newcomer once their pair is new.
    steps(10);
    Node* const newcomer = addBox({505, 500}, {30, 30});
    steps(1);
    ASSERT_EQ(begins.size(), 2u);
    EXPECT_TRUE((begins[1].nodeA() == survivor && begins[1].nodeB() == newcomer) ||
                (begins[1].nodeA() == newcomer && begins[1].nodeB() == survivor));
    scene->removeAllChildren();
    kept.clear();
  }
}

// Everything the world does must leave standard output alone: it carries the state dump.
// Debian's Chipmunk prints a banner once per process when a space is made, so this runs
// in a fresh one.
int worldOutputBytes() {
  char path[] = "/tmp/contact-stdout-XXXXXX";
  const int capture = mkstemp(path);
  if (capture < 0) return -1;
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  dup2(capture, STDOUT_FILENO);
  {
    Handle<Scene> scene(spawn<Scene>());
    if (scene->initWithPhysics()) scene->getPhysicsWorld()->step(kDt);
    ContactWorld bare;
    bare.step(kDt);
  }
  FramePool::drain();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  const off_t printed = lseek(capture, 0, SEEK_END);
  close(capture);
  unlink(path);
  return static_cast<int>(printed);
}

TEST(ContactWorldOutputDeathTest, NothingIsPrintedOnStandardOutput) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(worldOutputBytes() == 0 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace reef
