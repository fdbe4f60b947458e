#include "engine/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/ActionRunner.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace reef {
namespace {

std::vector<std::string>& deaths() {
  static std::vector<std::string> log;
  return log;
}

// A node that notes its name when it dies, and whether it still had a parent then.
class Probe : public Node {
 public:
  static Probe* create(const std::string& name) {
    Probe* const probe = make<Probe>();
    probe->setName(name);
    return probe;
  }
  ~Probe() override { deaths().push_back(getName() + (getParent() != nullptr ? " (still parented)" : "")); }
};

// An object whose destructor hands a fresh object to the frame pool.
class Spawner : public Object {
 public:
  ~Spawner() override { Probe::create("spawned late"); }
};

class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::get().reset();
    deaths().clear();
  }
  void TearDown() override { Engine::get().reset(); }
};

TEST_F(ObjectTest, FrameOwnedObjectsDieAtTheDrainUnlessSomethingKeepsThem) {
  Handle<Node> kept;
  Handle<Node> parent(Node::create());
  const Handle<Node> runner(Node::create());
  runner->enterWithoutParent();

  Probe::create("loose");
  kept = Probe::create("handle");
  parent->addChild(Probe::create("child"));
  Probe* const acting = Probe::create("acting");
  runner->addChild(acting);
  acting->runAction(DelayTime::create(1.0f));
  acting->removeFromParent(false);  // only the running action keeps it now

  EXPECT_TRUE(deaths().empty()) << "nothing dies before the frame ends";
  FramePool::drain();
  EXPECT_EQ(deaths(), std::vector<std::string>{"loose"});

  kept.reset();
  EXPECT_EQ(deaths().back(), "handle");
  acting->stopAllActions();
  EXPECT_EQ(deaths().back(), "acting");
  parent.reset();
  EXPECT_EQ(deaths().back(), "child");
  runner->exitWithoutParent();
}

TEST_F(ObjectTest, HandleCountsItsReferences) {
  Node* const node = Node::create();
  ASSERT_EQ(node->referenceCount(), 1);  // the frame's
  {
    Handle<Node> a(node);
    Handle<Node> b = a;
    EXPECT_EQ(node->referenceCount(), 3);
    Handle<Node> c = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(node->referenceCount(), 3);
    a = c;  // self-family assignment keeps the count
    EXPECT_EQ(node->referenceCount(), 3);
    c.reset();
    EXPECT_EQ(node->referenceCount(), 2);
  }
  EXPECT_EQ(node->referenceCount(), 1);
  FramePool::drain();
}

TEST_F(ObjectTest, ChildrenDieInDrawOrderAfterTheirParentLetsGo) {
  {
    Handle<Node> root(Probe::create("root"));
    Probe* const b = Probe::create("b");
    Probe* const a = Probe::create("a");
    root->addChild(b, 0);
    root->addChild(Probe::create("front"), 5);
    root->addChild(a, 0);
    root->addChild(Probe::create("back"), -1);
    b->addChild(Probe::create("b's child"));
    FramePool::drain();
    ASSERT_TRUE(deaths().empty());
  }
  // The parent's own destructor runs first; each child is detached before it goes and takes
  // its subtree with it before the next sibling.
  const std::vector<std::string> expected = {"root", "back", "b", "b's child", "a", "front"};
  EXPECT_EQ(deaths(), expected);
}

TEST_F(ObjectTest, ObjectsFreedAtADrainHandTheirOwnToTheNextOne) {
  spawn<Spawner>();
  FramePool::drain();
  EXPECT_TRUE(deaths().empty()) << "what a destructor made waits for the next drain";
  EXPECT_EQ(FramePool::size(), 1u);
  FramePool::drain();
  EXPECT_EQ(deaths(), std::vector<std::string>{"spawned late"});
}

}  // namespace
}  // namespace reef
