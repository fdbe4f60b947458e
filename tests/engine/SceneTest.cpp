/*
 * Checks how scenes take their size, how physics bodies find their contact world and how a layer
 * switcher shows one layer at a time. The tests build small node trees and make them live with
 * runWithScene(); bodies join a world, and layers hear touches and timers, only while their nodes
 * run. The engine, input and timers are global, so the fixture resets the engine before and after
 * each test. Input and time are fed in by hand, so nothing waits for a real clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/ContactWorld.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Input.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerSwitcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Timers.h"

namespace reef {
namespace {

// One frame at 60 frames a second, in seconds.
constexpr float kDt = 1.0f / 60.0f;

class SceneTest : public ::testing::Test {
 protected:
  // These sizes give a visible area narrower than the design. The height sets the scale, 800 / 640
  // = 1.25, and 1280 / 1.25 = 1024, which is why the tests expect 1024 by 640 and not 1136 by 640.
  void SetUp() override {
    Engine::get().reset();
    Engine::get().setFrameSize(Size(1280, 800));
    Engine::get().setDesignResolution(Size(1136, 640));
  }
  void TearDown() override { Engine::get().reset(); }
};

TEST_F(SceneTest, ScenesAndLayersCoverTheVisibleAreaFromTheBottomLeft) {
  Scene* const scene = Scene::create();
  Layer* const layer = Layer::create();
  // Both are cast to the common base because a braced list needs a single element type.
  for (const Node* node : {static_cast<const Node*>(scene), static_cast<const Node*>(layer)}) {
    EXPECT_EQ(node->getContentSize(), Size(1024, 640));
    EXPECT_EQ(node->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(node->convertToWorldSpace(Vec2(0, 0)), Vec2(0, 0));
  }
}

TEST_F(SceneTest, OnlyAPhysicsSceneHasAContactWorld) {
  EXPECT_EQ(Scene::create()->getPhysicsWorld(), nullptr);
  // spawn() leaves initialising to the caller, who picks init() or initWithPhysics().
  Scene* const physics = spawn<Scene>();
  ASSERT_TRUE(physics->initWithPhysics());
  ASSERT_NE(physics->getPhysicsWorld(), nullptr);
  EXPECT_EQ(physics->getContentSize(), Size(1024, 640));

  // Bodies of its nodes join its world while the scene runs.
  Node* const fish = Node::create();
  // The body is attached before the node is running; it joins the world when the scene starts.
  fish->setBody(Body::createBox(Size(10, 10)));
  physics->addChild(fish);
  Engine::get().runWithScene(physics);
  EXPECT_EQ(physics->getPhysicsWorld()->bodyCount(), 1u);
  fish->removeFromParent();
  EXPECT_EQ(physics->getPhysicsWorld()->bodyCount(), 0u);
}

TEST_F(SceneTest, APhysicsSceneDoesNotRunASubclassInitToo) {
  // A screen sets itself up in init() or in initWithPhysics(), never both: doing both would
  // register its listeners twice.
  class Screen : public Scene {
   public:
    // Raised by both overrides, so it would reach 2 if Scene::initWithPhysics() called the virtual
    // init().
    int setups = 0;
    bool init() override {
      ++setups;
      return Scene::init();
    }
    bool initWithPhysics() override {
      ++setups;
      return Scene::initWithPhysics();
    }
  };
  Screen* const screen = spawn<Screen>();
  ASSERT_TRUE(screen->initWithPhysics());
  EXPECT_EQ(screen->setups, 1);
  EXPECT_NE(screen->getPhysicsWorld(), nullptr);
}

TEST_F(SceneTest, ABodyJoinsTheNearestPhysicsSceneAboveItsNode) {
  // The running root is a physics scene; between it and the body's node lie plain nodes,
  // a plain scene or a second physics scene.
  struct Case {
    // Shown by SCOPED_TRACE, so a failure names its case.
    const char* name;
    int plainNodes;     // plain nodes straight above the body's node
    bool plainScene;    // a scene without physics between them and the root
    bool innerPhysics;  // a physics scene between them and the root
  };
  const Case cases[] = {
      {"child of the root", 0, false, false},
      {"under three plain nodes", 3, false, false},
      {"under a scene without physics", 1, true, false},
      {"under a physics scene inside the root", 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene* const root = spawn<Scene>();
    ASSERT_TRUE(root->initWithPhysics());
    // Points at the lowest node so far. The chain grows downwards: root, then the inner scene if
    // there is one, then the plain nodes, then the fish.
    Node* top = root;
    Scene* inner = nullptr;
    if (c.plainScene || c.innerPhysics) {
      inner = spawn<Scene>();
      ASSERT_TRUE(c.innerPhysics ? inner->initWithPhysics() : inner->init());
      top->addChild(inner);
      top = inner;
    }
    for (int i = 0; i < c.plainNodes; ++i) {
      Node* const plain = Node::create();
      top->addChild(plain);
      top = plain;
    }
    Node* const fish = Node::create();
    Body* const body = Body::createBox(Size(10, 10));
    fish->setBody(body);
    top->addChild(fish);
    Engine::get().runWithScene(root);
    // The nearest physics scene wins: the inner one when it has physics, otherwise the root, even
    // with a plain scene in between.
    ContactWorld* const expected = c.innerPhysics ? inner->getPhysicsWorld() : root->getPhysicsWorld();
    EXPECT_EQ(body->world, expected);
    EXPECT_EQ(expected->bodyCount(), 1u);
    // The body must be in the inner world alone, not in both.
    if (c.innerPhysics) {
      EXPECT_EQ(root->getPhysicsWorld()->bodyCount(), 0u);
    }
    fish->removeFromParent();
    EXPECT_EQ(body->world, nullptr);
    EXPECT_EQ(expected->bodyCount(), 0u);
    // Stops this case's scene before the next one runs its own root.
    Engine::get().reset();
  }
}

TEST_F(SceneTest, ABodyOutsideEveryPhysicsSceneJoinsNoWorld) {
  Scene* const plain = Scene::create();
  Node* const holder = Node::create();
  plain->addChild(holder);
  Node* const fish = Node::create();
  Body* const body = Body::createBox(Size(10, 10));
  fish->setBody(body);
  holder->addChild(fish);
  Engine::get().runWithScene(plain);
  EXPECT_TRUE(fish->isRunning());
  EXPECT_EQ(body->world, nullptr);
  // A node running on its own, with no scene at all, finds none either.
  Node* const loose = Node::create();
  Body* const alone = Body::createBox(Size(10, 10));
  loose->setBody(alone);
  // Makes the node run with no parent or scene, so the search upwards ends at once. The matching
  // exit below has to follow, or the node would be left running.
  loose->enterWithoutParent();
  EXPECT_EQ(alone->world, nullptr);
  loose->exitWithoutParent();
}
// Starts with a running scene and three layers tagged 0 to 2 that have no parent yet. A switcher
// added to the scene runs at once, and so does the layer it shows.
class LayerSwitcherTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    scene = Scene::create();
    Engine::get().runWithScene(scene);
    for (int i = 0; i < 3; ++i) {
      Layer* const layer = Layer::create();
      layer->setTag(i);
      layers.push_back(layer);
    }
  }

  Scene* scene = nullptr;
  std::vector<Node*> layers;
};

TEST_F(LayerSwitcherTest, ShowsOneLayerAtATime) {
  LayerSwitcher* const switcher = LayerSwitcher::create(layers);
  ASSERT_NE(switcher, nullptr);
  scene->addChild(switcher);
  ASSERT_EQ(switcher->getLayerCount(), 3);
  EXPECT_EQ(switcher->getCurrentIndex(), 0);
  // Only the shown layer is a child; the hidden ones are held by the switcher outside the tree.
  ASSERT_EQ(switcher->getChildren().size(), 1u);
  EXPECT_EQ(switcher->getChildren()[0], layers[0]);

  switcher->switchTo(2);
  EXPECT_EQ(switcher->getCurrentLayer(), layers[2]);
  EXPECT_EQ(switcher->getChildren().size(), 1u);
  EXPECT_TRUE(layers[2]->isRunning());
  EXPECT_FALSE(layers[0]->isRunning());

  // The nearest invalid values on either side of the valid range 0 to 2.
  for (const int bad : {-1, 3}) switcher->switchTo(bad);
  EXPECT_EQ(switcher->getCurrentIndex(), 2) << "an index out of range changes nothing";

  // Lets go of objects that only the pool still held. Layer 0 has been hidden since switchTo(2),
  // so it survives only because the switcher owns it.
  FramePool::drain();
  switcher->switchTo(0);
  EXPECT_EQ(switcher->getCurrentLayer(), layers[0]) << "hidden layers are kept alive";
}

TEST_F(LayerSwitcherTest, HiddenLayersHearNoTouchesAndRunNoTimers) {
  LayerSwitcher* const switcher = LayerSwitcher::create(layers);
  scene->addChild(switcher);
  std::vector<int> touched;
  int ticks = 0;
  for (Node* layer : layers) {
    TouchListener* const listener = TouchListener::create();
    listener->swallowTouches = true;
    // The layer is captured by value, as the loop variable changes with each round; the result
    // list is shared by reference.
    listener->onTouchBegan = [&touched, layer](Touch&) {
      touched.push_back(layer->getTag());
      return true;
    };
    Input::get().addTouchListener(listener, layer);
  }
  // Scheduled while layer 1 is still hidden. The interval of 0 makes it fire on each tick once the
  // layer runs.
  layers[1]->schedule(
      "t", [&](float) { ++ticks; }, 0.0f);

  Input::get().touchBegan(0, Vec2(5, 5));
  // Ends the touch so that the same id can begin again after the switch.
  Input::get().touchEnded(0, Vec2(5, 5));
  Timers::get().tick(kDt);
  switcher->switchTo(1);
  Input::get().touchBegan(0, Vec2(5, 5));
  Input::get().touchEnded(0, Vec2(5, 5));
  Timers::get().tick(kDt);
  // Layer 0 hears the first touch and layer 1 the second. Of the two ticks only the one after the
  // switch reaches layer 1, so the count is 1.
  EXPECT_EQ(touched, (std::vector<int>{0, 1}));
  EXPECT_EQ(ticks, 1);
}

TEST_F(LayerSwitcherTest, MissingOrParentedLayersAreRefused) {
  Node* const taken = Layer::create();
  scene->addChild(taken);
  // The null entry and the layer that already has a parent are dropped, which leaves layers[1] as
  // index 0.
  LayerSwitcher* const switcher = LayerSwitcher::create({nullptr, taken, layers[1]});
  ASSERT_NE(switcher, nullptr);
  EXPECT_EQ(switcher->getLayerCount(), 1);
  EXPECT_EQ(switcher->getCurrentLayer(), layers[1]);
  EXPECT_EQ(taken->getParent(), scene);
  // An empty list still gives a switcher, just one without a current layer.
  EXPECT_EQ(LayerSwitcher::create({})->getCurrentLayer(), nullptr);
}

}  // namespace
}  // namespace reef
