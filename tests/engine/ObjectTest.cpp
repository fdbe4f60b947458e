#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Object.h"
#include "engine/scene/ActionRunner.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Node.h"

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

// An object of `Bytes` payload that fills it with its own mark and can tell if anything
// else wrote there: objects of neighbouring sizes must never share memory.
template <std::size_t Bytes>
class Marked : public Object {
 public:
  explicit Marked(unsigned char mark) : mark_(mark) { std::memset(payload_, mark, sizeof payload_); }
  bool intact() const {
    for (const unsigned char b : payload_) {
      if (b != mark_) return false;
    }
    return true;
  }

 private:
  unsigned char mark_;
  unsigned char payload_[Bytes];
};

class alignas(64) Wide : public Object {
 public:
  unsigned char bytes[64] = {};
};

TEST_F(ObjectTest, ObjectsOfEverySizeKeepTheirOwnMemoryThroughReuse) {
  // Sizes on both sides of the steps between reused blocks, and one too big to reuse.
  std::vector<Handle<Object>> live;
  std::vector<std::function<bool()>> checks;
  unsigned char mark = 1;
  const auto makeRound = [&] {
    const auto add = [&](auto* object) {
      live.emplace_back(object);
      checks.push_back([object] { return object->intact(); });
      ++mark;
    };
    for (int i = 0; i < 40; ++i) {
      add(spawn<Marked<1>>(mark));
      add(spawn<Marked<3>>(mark));
      add(spawn<Marked<4>>(mark));
      add(spawn<Marked<19>>(mark));
      add(spawn<Marked<20>>(mark));
      add(spawn<Marked<100>>(mark));
      add(spawn<Marked<497>>(mark));
      add(spawn<Marked<520>>(mark));
      add(spawn<Marked<2000>>(mark));
    }
    FramePool::drain();  // the handles hold the only references
  };
  makeRound();
  // Let every other one go, then fill the holes with a second round.
  std::vector<Handle<Object>> kept;
  std::vector<std::function<bool()>> keptChecks;
  for (std::size_t i = 0; i < live.size(); ++i) {
    if (i % 2 == 0) {
      kept.push_back(live[i]);
      keptChecks.push_back(checks[i]);
    }
  }
  live.swap(kept);
  checks.swap(keptChecks);
  kept.clear();
  makeRound();
  for (std::size_t i = 0; i < checks.size(); ++i) EXPECT_TRUE(checks[i]()) << "object " << i;

  const Handle<Wide> wide(spawn<Wide>());
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide.get()) % 64, 0u);
}

}  // namespace
}  // namespace reef
