/*
 * Checks the scene node: child order, drawing, lookups, coordinate conversion, and what entering,
 * leaving and removal do to a subtree. Probe nodes append a line to the fixture's log from their
 * hooks and draw call, so a test can compare the log with an expected sequence. ChildOrderModel
 * repeats joins, z changes and removals in a plain vector, and its sorted names must equal the
 * real child list. The engine is reset around each test, and root does not run until a test calls
 * enterWithoutParent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/ActionRunner.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Timers.h"

namespace reef {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Notes its lifecycle hooks and draws into a shared list.
class Probe : public Node {
 public:
  // The log is borrowed, not owned, and is set only after construction. It must be in place before
  // the probe enters, exits or draws, because those methods use the pointer unchecked.
  static Probe* create(const std::string& name, std::vector<std::string>* log) {
    Probe* const probe = make<Probe>();
    probe->setName(name);
    probe->log_ = log;
    return probe;
  }
  void onEnter() override {
    // Logged before the base call, which carries the entry on to the children, so a parent's line
    // comes ahead of its children's.
    log_->push_back("enter " + getName());
    Node::onEnter();
  }
  void onEnterTransitionDidFinish() override {
    log_->push_back("entered " + getName());
    Node::onEnterTransitionDidFinish();
  }
  void onExit() override {
    log_->push_back("exit " + getName());
    Node::onExit();
  }
  void draw(Renderer&, const Transform&, float) override { log_->push_back("draw " + getName()); }

 private:
  std::vector<std::string>* log_ = nullptr;
};

class NodeTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::get().reset(); }
  void TearDown() override {
    // Lets go of the tree while the log still exists. Members are destroyed in reverse order, so
    // without this the log would go before root, and the probes point at it.
    root.reset();
    Engine::get().reset();
  }

  std::vector<std::string> childNames(const Node* parent) const {
    std::vector<std::string> names;
    for (const Node* child : parent->getChildren()) names.push_back(child->getName());
    return names;
  }

  Node* named(const std::string& name) {
    Node* const node = Node::create();
    node->setName(name);
    return node;
  }

  Handle<Node> root{Node::create()};
  std::vector<std::string> log;
};

// What a parent's children should be: by z, ties by when the child last joined (a z change
// rejoins).
struct ChildOrderModel {
  // The model keeps its own z instead of asking the node, so a wrong z in the node cannot leak
  // into the expected order.
  struct Kept {
    Node* node;
    int z;
  };
  std::vector<Kept> joined;

  void join(Node* n, int z) { joined.push_back({n, z}); }
  void forget(const Node* n) {
    // The node must be in the list: erasing the end iterator that a failed search returns is
    // undefined behaviour.
    joined.erase(std::find_if(joined.begin(), joined.end(), [&](const Kept& k) { return k.node == n; }));
  }
  void rejoin(Node* n, int z) {
    forget(n);
    join(n, z);
  }
  std::vector<std::string> names() const {
    std::vector<Kept> order = joined;
    // The stable sort leaves equal z values in joining order, which is the tie rule being tested.
    std::stable_sort(order.begin(), order.end(), [](const Kept& a, const Kept& b) { return a.z < b.z; });
    std::vector<std::string> out;
    for (const Kept& k : order) out.push_back(k.node->getName());
    return out;
  }
};

void expectNear(const Vec2& actual, const Vec2& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_F(NodeTest, ZOrderTiesKeepInsertionOrder) {
  root->addChild(named("a"), 1);
  root->addChild(named("b"), 0);
  root->addChild(named("c"), 1);
  root->addChild(named("d"), -2);
  root->addChild(named("e"), 0);
  EXPECT_EQ(childNames(root.get()), (std::vector<std::string>{"d", "b", "e", "a", "c"}));

  // Moving to a z that others share puts the node after them, as if newly added there.
  root->getChildByName("b")->setZOrder(1);
  EXPECT_EQ(childNames(root.get()), (std::vector<std::string>{"d", "e", "a", "c", "b"}));
  root->getChildByName("c")->setZOrder(-5);
  EXPECT_EQ(childNames(root.get()), (std::vector<std::string>{"c", "d", "e", "a", "b"}));
}

TEST_F(NodeTest, RemovalsAmongManySiblingsKeepTheRestInOrder) {
  ChildOrderModel model;
  const int zs[] = {0, 3, 0, -1, 3, 0, 2, -1};
  std::vector<Handle<Node>> all;
  for (int i = 0; i < 40; ++i) {
    Node* const child = named("n" + std::to_string(i));
    // The handle keeps the child alive after root lets go of it; its parent and name are still
    // read after the removal.
    all.emplace_back(child);
    root->addChild(child, zs[i % 8]);
    model.join(child, zs[i % 8]);
  }
  // These start at z 0, 0 and 2 (indices 5, 5 and 6 of zs) and move behind the children that
  // already have z 3.
  for (const int i : {5, 13, 22}) {
    all[i]->setZOrder(3);
    model.rejoin(all[i].get(), 3);
  }
  ASSERT_EQ(childNames(root.get()), model.names());

  // Removed in a scattered order; one comes back and joins the end of its z.
  for (int step = 0; step < 40; ++step) {
    // 17 and 40 share no factor, so the 40 steps visit every index exactly once. Step 10 removes
    // n10 (170 % 40) and adds it back, and no later step reaches it again, so it is the one left
    // at the end.
    Node* const child = all[(step * 17) % 40].get();
    root->removeChild(child);
    EXPECT_EQ(child->getParent(), nullptr);
    model.forget(child);
    if (step == 10) {
      root->addChild(child, 0);
      model.join(child, 0);
    }
    ASSERT_EQ(childNames(root.get()), model.names()) << "after removing " << child->getName();
  }
  EXPECT_EQ(childNames(root.get()), std::vector<std::string>{all[(10 * 17) % 40]->getName()});
}

TEST_F(NodeTest, BurstsOfRemovalsAndArrivalsBetweenReadsKeepTheDrawOrder) {
  // A crowded scene's frame: many children go and come before anyone reads or draws the
  // list. Tags are unique.
  ChildOrderModel model;
  // An alias for the model's own vector, so that removeAt can pick a child by its joining position
  // and erase it from the model directly.
  std::vector<ChildOrderModel::Kept>& joined = model.joined;
  int made = 0;
  const auto add = [&](int z) {
    Node* const child = named("n" + std::to_string(made));
    root->addChild(child, z, made);
    model.join(child, z);
    ++made;
  };
  const auto removeAt = [&](std::size_t k) {
    Node* const child = joined[k].node;
    // Read before the removal, because no handle here keeps the child alive once root has dropped
    // it.
    const int tag = child->getTag();
    root->removeChild(child);
    joined.erase(joined.begin() + static_cast<std::ptrdiff_t>(k));
    return tag;
  };
  const int zs[] = {1, 2, 2, 3, 1000, 0, 2, 3};
  for (int i = 0; i < 300; ++i) add(zs[i % 8]);
  ASSERT_EQ(childNames(root.get()), model.names());

  // A round takes out 25 + 10 children and adds 20 + round, a net change of round - 15. The 300
  // children thus become 285, then 271, and 186 after the last round, so the indices always have a
  // non-empty list to work on.
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<int> gone;
    // Scattered removals, then arrivals at every z (and one below them all), then removals
    // again, with a z change among them.
    for (int k = 0; k < 25; ++k) gone.push_back(removeAt((static_cast<std::size_t>(k) * 37 + round) % joined.size()));
    for (int k = 0; k < 20 + round; ++k) add(zs[(k + round) % 8] - (k == 3 ? 5 : 0));
    for (int k = 0; k < 10; ++k) gone.push_back(removeAt((static_cast<std::size_t>(k) * 53 + 7) % joined.size()));
    Node* const moved = joined[joined.size() / 3].node;
    moved->setZOrder(2);
    model.rejoin(moved, 2);
    // Rounds 2, 5, 8 and 11 end without reading the list. The last of them leads straight into the
    // final removals, so removeAllChildren also has to cope with changes that nobody has read yet.
    if (round % 3 == 2) continue;  // some rounds are read only with the next one
    ASSERT_EQ(childNames(root.get()), model.names());
    // Tags come from a counter and are not reused, so a tag that is still found would mean the
    // removed child is still listed.
    for (const int tag : gone) EXPECT_EQ(root->getChildByTag(tag), nullptr) << tag;
    EXPECT_EQ(root->getChildByTag(joined.front().node->getTag()), joined.front().node);
  }
  // Emptying takes every child out, however many were removed just before.
  for (int k = 0; k < 40; ++k) removeAt((static_cast<std::size_t>(k) * 11) % joined.size());
  root->removeAllChildren();
  EXPECT_TRUE(root->getChildren().empty());
}

TEST_F(NodeTest, DrawOrderIsBackChildrenThenSelfThenTheRest) {
  Probe* const parent = Probe::create("parent", &log);
  root->addChild(parent);
  parent->addChild(Probe::create("front", &log), 2);
  parent->addChild(Probe::create("back", &log), -1);
  parent->addChild(Probe::create("zero", &log), 0);
  Probe* const hidden = Probe::create("hidden", &log);
  hidden->addChild(Probe::create("under hidden", &log));
  // Hiding a node also leaves out what is below it: neither "hidden" nor "under hidden" may show
  // up in the log. At z 1 it would otherwise be drawn between "zero" and "front".
  hidden->setVisible(false);
  parent->addChild(hidden, 1);
  NullRenderer renderer;
  root->visit(renderer, Transform{}, 1.0f);
  // Root never entered, so the probes logged no lifecycle lines and the log holds draw lines
  // alone.
  EXPECT_EQ(log, (std::vector<std::string>{"draw back", "draw parent", "draw zero", "draw front"}));
}

TEST_F(NodeTest, LookupsByTagAndName) {
  root->addChild(named("x"), 0, 7);
  root->addChild(Node::create(), 0, std::string("y"));
  EXPECT_EQ(root->getChildByTag(7)->getName(), "x");
  EXPECT_EQ(root->getChildByName("y")->getParent(), root.get());
  EXPECT_EQ(root->getChildByTag(8), nullptr);
  EXPECT_EQ(root->getChildByName("z"), nullptr);
}

TEST_F(NodeTest, AddingTwiceOrToItselfIsRefused) {
  Node* const child = named("child");
  Node* const other = Node::create();
  root->addChild(child);
  // A child that has a parent stays where it is; a second addChild does not move it. The two calls
  // below must likewise leave root unchanged.
  other->addChild(child);
  root->addChild(root.get());
  root->addChild(nullptr);
  EXPECT_EQ(child->getParent(), root.get());
  EXPECT_TRUE(other->getChildren().empty());
  EXPECT_EQ(root->getChildren().size(), 1u);
}

struct TransformCase {
  const char* name;
  Vec2 anchor;
  Size size;
  Vec2 position;
  float rotation;
  float scaleX, scaleY;
  Vec2 local;
  Vec2 world;
};

TEST_F(NodeTest, NodeToWorldAppliesAnchorScaleAndClockwiseRotation) {
  // Scaling acts on the offset from the anchor, then rotation, then position. For "scale about
  // anchor" the offset (50, 25) becomes (100, 75), and adding (200, 100) gives (300, 175). In the
  // last row (1, 0) scales to (2, 0) and then turns anticlockwise to (0, 2); turning first would
  // give (0, 1).
  const TransformCase cases[] = {
      {"plain", {0, 0}, {100, 50}, {10, 20}, 0, 1, 1, {5, 5}, {15, 25}},
      {"anchor centre", {0.5f, 0.5f}, {100, 50}, {200, 100}, 0, 1, 1, {50, 25}, {200, 100}},
      {"anchor corner", {1, 1}, {100, 50}, {200, 100}, 0, 1, 1, {0, 0}, {100, 50}},
      {"scale about anchor", {0.5f, 0.5f}, {100, 50}, {200, 100}, 0, 2, 3, {100, 50}, {300, 175}},
      {"quarter turn clockwise", {0.5f, 0.5f}, {100, 50}, {200, 100}, 90, 1, 1, {100, 25}, {200, 50}},
      {"half turn", {0.5f, 0.5f}, {100, 50}, {200, 100}, 180, 1, 1, {100, 25}, {150, 100}},
      {"turn then scale", {0, 0}, {10, 10}, {0, 0}, -90, 2, 1, {1, 0}, {0, 2}},
  };
  for (const TransformCase& c : cases) {
    Node* const node = Node::create();
    node->setAnchorPoint(c.anchor);
    node->setContentSize(c.size);
    node->setPosition(c.position);
    node->setRotation(c.rotation);
    node->setScaleX(c.scaleX);
    node->setScaleY(c.scaleY);
    expectNear(node->convertToWorldSpace(c.local), c.world, c.name);
  }
}

TEST_F(NodeTest, ParentTransformsComposeAndConvertToNodeSpaceRoundTrips) {
  Node* const parent = Node::create();
  parent->setPosition(300, 200);
  parent->setRotation(30);
  parent->setScale(1.5f);
  root->addChild(parent);
  Node* const child = Node::create();
  child->setContentSize(Size(40, 20));
  // On a 40 x 20 node this anchor is the local point (10, 15), the one checked against the
  // position below.
  child->setAnchorPoint(Vec2(0.25f, 0.75f));
  child->setPosition(-20, 35);
  child->setRotation(-110);
  child->setScaleX(0.5f);
  child->setScaleY(2.0f);
  parent->addChild(child);

  // The child's anchor sits at its position in the parent's space.
  expectNear(child->convertToWorldSpace(Vec2(10, 15)), parent->convertToWorldSpace(Vec2(-20, 35)), "anchor");
  // Goes through the inverse of both nodes' transforms and back. The uneven scale and the two
  // rotations would expose an inverse that undoes the steps in the wrong order.
  for (const Vec2 world : {Vec2(0, 0), Vec2(312.5f, 188.25f), Vec2(-1000, 640)}) {
    expectNear(child->convertToWorldSpace(child->convertToNodeSpace(world)), world, "round trip");
  }
}

TEST_F(NodeTest, BoundingBoxesCoverTheTransformedContent) {
  Node* const parent = Node::create();
  parent->setPosition(100, 0);
  root->addChild(parent);
  Node* const node = Node::create();
  node->setContentSize(Size(100, 50));
  node->setAnchorPoint(Vec2(0.5f, 0.5f));
  node->setPosition(50, 50);
  node->setRotation(90);
  node->setScale(2.0f);
  parent->addChild(node);

  // Doubled, the content is 200 x 100, and the quarter turn swaps that to 100 x 200. Centred on
  // (50, 50) it covers x 0 to 100 and y -50 to 150 in the parent, and the parent's offset moves x
  // to 100 to 200 in the world.
  const Rect local = node->getBoundingBox();
  EXPECT_NEAR(local.minX(), 0.0f, 1e-3f);
  EXPECT_NEAR(local.minY(), -50.0f, 1e-3f);
  EXPECT_NEAR(local.size.width, 100.0f, 1e-3f);
  EXPECT_NEAR(local.size.height, 200.0f, 1e-3f);
  const Rect world = node->worldBoundingBox();
  EXPECT_NEAR(world.minX(), 100.0f, 1e-3f);
  EXPECT_NEAR(world.maxX(), 200.0f, 1e-3f);
}

TEST_F(NodeTest, EnteringAndExitingReachTheWholeSubtreeOnce) {
  Probe* const a = Probe::create("a", &log);
  a->addChild(Probe::create("a1", &log));
  root->addChild(a);
  EXPECT_TRUE(log.empty()) << "a tree that is not running enters nothing";

  root->enterWithoutParent();
  // The whole subtree enters before the first "entered" line, so when a node hears that the
  // transition has finished, its descendants are already running.
  EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter a1", "entered a", "entered a1"}));
  log.clear();

  // Added to a running parent: enters at once.
  Probe* const b = Probe::create("b", &log);
  root->addChild(b);
  EXPECT_EQ(log, (std::vector<std::string>{"enter b", "entered b"}));
  EXPECT_TRUE(b->isRunning());
  log.clear();

  a->removeFromParent();
  EXPECT_EQ(log, (std::vector<std::string>{"exit a", "exit a1"}));
  EXPECT_FALSE(a->isRunning());
  EXPECT_FALSE(a->getChildren()[0]->isRunning());
  log.clear();

  root->exitWithoutParent();
  // Only b is left to exit, since a was removed above and has already had its exit.
  EXPECT_EQ(log, std::vector<std::string>{"exit b"});
  EXPECT_FALSE(root->isRunning());
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndTimersWithoutKeepsThem) {
  root->enterWithoutParent();
  for (const bool cleanup : {true, false}) {
    SCOPED_TRACE(cleanup ? "with cleanup" : "without cleanup");
    // The handle keeps the node alive while it has no parent, so it can be inspected and added
    // again.
    const Handle<Node> node(Node::create());
    Node* const grandchild = Node::create();
    node->addChild(grandchild);
    root->addChild(node.get());
    int fired = 0;
    grandchild->schedule(
        "tick", [&](float) { ++fired; }, 0.0f);
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));

    node->removeFromParent(cleanup);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), cleanup ? 0 : 1);
    // The timer sits on the grandchild, which shows that cleanup reaches the whole subtree and not
    // just the removed node.
    EXPECT_EQ(grandchild->isScheduled("tick"), !cleanup);

    // Back in a running tree, whatever was kept carries on.
    root->addChild(node.get());
    // The timers and actions are ticked by hand, three frames of 1/60 s.
    for (int i = 0; i < 3; ++i) {
      Timers::get().tick(kDt);
      ActionRunner::get().tick(kDt);
    }
    EXPECT_EQ(fired, cleanup ? 0 : 3);
    // At 60 points a second a frame is worth 1 point, yet three ticks move the node by 2: the
    // first tick starts the action without advancing it. The timer has an interval of 0 and fires
    // on all three.
    EXPECT_NEAR(node->getPosition().x, cleanup ? 0.0f : 2.0f, 1e-3f);
    node->removeFromParent();
  }
}

TEST_F(NodeTest, AChildMayRemoveItselfWhileItsParentEnters) {
  // A child that leaves during its own entry must not break the walk over its siblings.
  class Leaver : public Node {
   public:
    void onEnter() override {
      Node::onEnter();
      removeFromParent();
    }
  };
  root->addChild(spawn<Leaver>());
  Probe* const after = Probe::create("after", &log);
  // Added behind the leaver, so it is the sibling that would be missed if the removal shifted the
  // list under the walk.
  root->addChild(after);
  root->enterWithoutParent();
  EXPECT_EQ(root->getChildren().size(), 1u);
  EXPECT_TRUE(after->isRunning());
  root->exitWithoutParent();
}

}  // namespace
}  // namespace reef
