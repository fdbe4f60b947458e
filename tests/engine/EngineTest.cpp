/*
 * Checks the engine's frame loop: how the visible size is worked out, when scenes are swapped, the
 * order of work in a frame and what a reset clears. The helper scene, renderer and pooled object
 * write words to one shared log as they are called or destroyed, and tests compare that log with
 * the order they expect. The engine is a singleton, so the fixture resets it around each test; it
 * clears the log after the first reset, because scenes destroyed there may still write to it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Clock.h"
#include "engine/physics/Body.h"
#include "engine/physics/ContactWorld.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ActionRunner.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Timers.h"

namespace reef {
namespace {

constexpr float kDt = 1.0f / 60.0f;

std::vector<std::string>& events() {
  static std::vector<std::string> log;
  return log;
}

// Notes when the frame renders.
class RecordingRenderer : public Renderer {
 public:
  bool drawsPixels() const override { return false; }
  // The only renderer call that leaves a word, so a rendered frame logs "render" once however much
  // it draws.
  void beginFrame(const Rgba&) override { events().push_back("render"); }
  void drawTriangles(const Texture*, const Vertex*, int, BlendMode) override {}
  void pushClip(const Rect&) override {}
  void popClip() override {}
  void endFrame() override {}
};

// Notes when the frame pool lets it go.
class Marker : public Object {
 public:
  ~Marker() override { events().push_back("drain"); }
};

// A scene that notes its lifecycle and death.
class ProbeScene : public Scene {
 public:
  static ProbeScene* create(const std::string& name) {
    // Returned as a plain pointer that the frame pool keeps alive for now, so a test must hand the
    // scene to the engine before the pool drains.
    ProbeScene* const scene = make<ProbeScene>();
    scene->setName(name);
    return scene;
  }
  void onEnter() override {
    // Logged before the base class runs, so this word precedes anything the base call sets off.
    events().push_back("enter " + getName());
    Scene::onEnter();
  }
  void onEnterTransitionDidFinish() override {
    events().push_back("entered " + getName());
    Scene::onEnterTransitionDidFinish();
  }
  void onExit() override {
    events().push_back("exit " + getName());
    Scene::onExit();
  }
  ~ProbeScene() override { events().push_back("gone " + getName()); }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::get().reset();
    events().clear();
  }
  void TearDown() override { Engine::get().reset(); }

  Engine& engine = Engine::get();
};

struct PolicyCase {
  Size frame;
  Size design;
  Size visible;
};

// The visible height is the design height, and the width is frame width * design height / frame
// height. For an 800x480 frame and a 1136x640 design that is 800 * 640 / 480 = 1066.7, expected as
// 1067. The design width plays no part.
TEST_F(EngineTest, FixedHeightPolicyKeepsTheDesignHeightAndFollowsTheFrameWidth) {
  const PolicyCase cases[] = {
      {{1280, 800}, {1136, 640}, {1024, 640}}, {{800, 480}, {1136, 640}, {1067, 640}},
      {{960, 640}, {960, 640}, {960, 640}},    {{1024, 768}, {960, 720}, {960, 720}},
      {{2048, 1536}, {960, 720}, {960, 720}},
  };
  for (const PolicyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
    engine.setFrameSize(c.frame);
    engine.setDesignResolution(c.design);
    EXPECT_EQ(engine.getVisibleSize(), c.visible);
    EXPECT_EQ(engine.getWinSize(), c.visible);
    EXPECT_EQ(engine.getDesignResolution(), c.design);
    // The same answer whichever is set first.
    engine.setDesignResolution(c.design);
    engine.setFrameSize(c.frame);
    EXPECT_EQ(engine.getVisibleSize(), c.visible);
  }
}

TEST_F(EngineTest, UnusableSizesAreIgnored) {
  engine.setFrameSize(Size(960, 640));
  engine.setDesignResolution(Size(960, 640));
  // A zero frame height would be the divisor in the width calculation. Each bad size is dropped
  // whole, so the earlier 960x640 stays in force for both settings.
  engine.setFrameSize(Size(800, 0));
  engine.setDesignResolution(Size(-1, 640));
  EXPECT_EQ(engine.getFrameSize(), Size(960, 640));
  EXPECT_EQ(engine.getVisibleSize(), Size(960, 640));
}

TEST_F(EngineTest, AnAnimationIntervalTheHostsCannotPaceByIsRefused) {
  // The hosts step and pace by it: a zero, negative, endless or huge period would stall or
  // spin the loop.
  engine.setAnimationInterval(1.0 / 30.0);
  // 2.0 is positive and finite, so its refusal shows that there is an upper limit too. Each
  // refused value must leave the 1/30 set above untouched.
  for (const double bad : {0.0, -1.0 / 60.0, std::nan(""), std::numeric_limits<double>::infinity(), 2.0}) {
    engine.setAnimationInterval(bad);
    EXPECT_DOUBLE_EQ(engine.getAnimationInterval(), 1.0 / 30.0) << bad;
  }
  engine.setAnimationInterval(1.0 / 60.0);
  EXPECT_DOUBLE_EQ(engine.getAnimationInterval(), 1.0 / 60.0);
}

TEST_F(EngineTest, RunStartsAtOnceAndReplacementWaitsForTheNextFrame) {
  ProbeScene* const first = ProbeScene::create("first");
  engine.runWithScene(first);
  EXPECT_EQ(engine.getRunningScene(), first);
  EXPECT_EQ(events(), (std::vector<std::string>{"enter first", "entered first"}));
  int oldTicks = 0;
  first->schedule(
      "t", [&](float) { ++oldTicks; }, 0.0f);
  first->runAction(MoveBy::create(10.0f, Vec2(100, 0)));
  // Gives the old timer its single tick and drains the pool, so that from here the engine alone
  // keeps the first scene alive. Without this frame, "gone first" would not prove that the swap
  // released it.
  engine.frame(kDt);
  events().clear();

  ProbeScene* const second = ProbeScene::create("second");
  int newTicks = 0;
  // Scheduled while the scene is not yet running; its first tick comes in the frame that enters
  // the scene.
  second->schedule(
      "t", [&](float) { ++newTicks; }, 0.0f);
  engine.replaceScene(second);
  EXPECT_EQ(engine.getRunningScene(), first) << "nothing changes before the next frame";
  EXPECT_TRUE(events().empty());

  engine.frame(kDt);
  EXPECT_EQ(engine.getRunningScene(), second);
  EXPECT_EQ(oldTicks, 1) << "the old scene's timers stopped before the frame's timers ran";
  EXPECT_EQ(newTicks, 1) << "the new scene runs in the very frame it was swapped in";
  EXPECT_EQ(ActionRunner::get().countFor(first), 0);
  EXPECT_EQ(events(), (std::vector<std::string>{"exit first", "enter second", "entered second", "gone first"}))
      << "the old scene goes at the end of the swapping frame, as nothing else holds it";
}

TEST_F(EngineTest, ReplacingWithoutARunningSceneRunsIt) {
  ProbeScene* const only = ProbeScene::create("only");
  // With no scene to leave, there is no frame to wait for and the scene starts at once.
  engine.replaceScene(only);
  EXPECT_EQ(engine.getRunningScene(), only);
  engine.replaceScene(nullptr);
  engine.runWithScene(nullptr);
  EXPECT_EQ(engine.getRunningScene(), only) << "a missing scene is refused";
}

// Each stage of the frame leaves one word in the log, so a single comparison pins down the whole
// order.
TEST_F(EngineTest, OneFrameRunsHooksInputTimersActionsContactsRenderThenDrains) {
  Scene* const scene = spawn<Scene>();
  ASSERT_TRUE(scene->initWithPhysics());
  for (int i = 0; i < 2; ++i) {
    Node* const box = Node::create();
    box->setContentSize(Size(20, 20));
    // The boxes are 20 wide and only 5 apart, so they overlap from the start and the first physics
    // step reports one contact.
    box->setPosition(100.0f + 5.0f * static_cast<float>(i), 100.0f);
    Body* const body = Body::createBox(Size(20, 20));
    body->setCategoryBitmask(1);
    body->setContactTestBitmask(1);
    body->setGravityEnabled(false);
    box->setBody(body);
    scene->addChild(box);
  }
  scene->getPhysicsWorld()->addContactListener(this, [](const Contact&) {
    events().push_back("contact");
    return true;
  });
  engine.runWithScene(scene);
  RecordingRenderer renderer;
  engine.setRenderer(&renderer);
  engine.addFrameHook("hook", [](float) { events().push_back("hook"); });
  TouchListener* const listener = TouchListener::create();
  listener->onTouchBegan = [](Touch&) {
    events().push_back("input");
    return false;
  };
  Input::get().addTouchListener(listener, scene);
  // Queued rather than delivered here, so the listener runs inside the frame, after the hook.
  Input::get().queueTouchBegan(0, Vec2(10, 10));
  scene->scheduleOnce(
      "start",
      [scene](float) {
        events().push_back("timer");
        // Nothing takes hold of the marker, so only the frame pool keeps it. Its destructor's
        // "drain" therefore shows that the pool empties after rendering.
        spawn<Marker>();
        // Started from within the timer, yet its word appears in the same frame, which shows that
        // actions are stepped after timers.
        scene->runAction(CallFunc::create([] { events().push_back("action"); }));
      },
      0.0f);

  engine.frame(kDt);
  EXPECT_EQ(events(), (std::vector<std::string>{"hook", "input", "timer", "action", "contact", "render", "drain"}));
  scene->getPhysicsWorld()->removeContactListener(this);
}

TEST_F(EngineTest, AnActionStartedByATimerTakesItsFirstStepThatFrame) {
  Scene* const scene = Scene::create();
  engine.runWithScene(scene);
  Node* const mover = Node::create();
  scene->addChild(mover);
  scene->scheduleOnce(
      "go", [mover](float) { mover->runAction(MoveBy::create(1.0f, Vec2(60, 0))); }, 0.0f);
  engine.frame(kDt);
  EXPECT_EQ(mover->getPosition().x, 0.0f) << "the starting frame is t = 0";
  engine.frame(kDt);
  EXPECT_NEAR(mover->getPosition().x, 1.0f, 1e-4f) << "one frame of movement, not none";
  // The move covers 60 points in one second, or 1 point per frame. One moving frame has passed, so
  // 59 more bring it to 60, where the action ends and is removed.
  for (int i = 0; i < 59; ++i) engine.frame(kDt);
  EXPECT_NEAR(mover->getPosition().x, 60.0f, 1e-4f);
  EXPECT_EQ(mover->getNumberOfRunningActions(), 0);
}

TEST_F(EngineTest, FramesCountTimeAndAdvanceTheGameClock) {
  engine.runWithScene(Scene::create());
  // 120 frames of 1/60 s make 2 seconds. The step is a float whose rounding error adds up, so the
  // total is compared with a tolerance, while the clock must match the engine's total exactly.
  for (int i = 0; i < 120; ++i) engine.frame(kDt);
  EXPECT_EQ(engine.getFrameCount(), 120u);
  EXPECT_NEAR(engine.getTotalTime(), 2.0, 1e-5);
  EXPECT_DOUBLE_EQ(Clock::frameTime(), engine.getTotalTime());
}

TEST_F(EngineTest, RenderingHappensOnlyWithARendererAndRenderingOn) {
  engine.runWithScene(Scene::create());
  RecordingRenderer renderer;
  // This frame has no renderer, and the next has one but with rendering turned off; neither may
  // log anything.
  engine.frame(kDt);
  engine.setRenderer(&renderer);
  engine.setRendering(false);
  engine.frame(kDt);
  EXPECT_TRUE(events().empty());
  engine.setRendering(true);
  engine.frame(kDt);
  EXPECT_EQ(events(), std::vector<std::string>{"render"});
}

TEST_F(EngineTest, HooksMayRemoveHooksAndSameKeyReplaces) {
  std::vector<std::string> calls;
  engine.addFrameHook("a", [&](float) {
    calls.push_back("a");
    // Removes a hook later in the list while the hooks are being run: "b" must not run even in
    // this first frame. In the second frame the key is already gone and the call changes nothing.
    engine.removeFrameHook("b");
  });
  engine.addFrameHook("b", [&](float) { calls.push_back("b"); });
  engine.addFrameHook("c", [&](float) { calls.push_back("old c"); });
  engine.addFrameHook("c", [&](float) { calls.push_back("c"); });
  engine.frame(kDt);
  engine.frame(kDt);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "a", "c"}));
}

TEST_F(EngineTest, StoppedAnimationFreezesTheWorld) {
  Scene* const scene = Scene::create();
  engine.runWithScene(scene);
  int ticks = 0;
  scene->schedule(
      "t", [&](float) { ++ticks; }, 0.0f);
  engine.stopAnimation();
  // A frame asked for while stopped is not counted either, so the frame number and the timers stay
  // in step.
  engine.frame(kDt);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(engine.getFrameCount(), 0u);
  engine.startAnimation();
  engine.frame(kDt);
  EXPECT_EQ(ticks, 1);
}

TEST_F(EngineTest, EndLetsTheSceneGoOnTheNextFrame) {
  engine.runWithScene(ProbeScene::create("last"));
  // Lets the pool drop its hold on the scene, so that the engine is the last holder when it ends.
  engine.frame(kDt);
  events().clear();
  // Only marks the engine as ended. The scene exits and is destroyed in the following frame.
  engine.end();
  EXPECT_TRUE(engine.isEnded());
  engine.frame(kDt);
  EXPECT_EQ(engine.getRunningScene(), nullptr);
  EXPECT_EQ(events(), (std::vector<std::string>{"exit last", "gone last"}));
}

TEST_F(EngineTest, ResetForgetsScenesTimersActionsAndListeners) {
  Scene* const scene = Scene::create();
  engine.runWithScene(scene);
  scene->schedule(
      "t", [](float) {}, 0.0f);
  // Five seconds long, and no frame is run, so the action can be gone only because the reset
  // removed it. The pool still holds the objects created here too, so its zero size shows that the
  // reset drains it.
  scene->runAction(DelayTime::create(5.0f));
  Input::get().addKeyListener(KeyListener::create(), scene);
  engine.reset();
  EXPECT_EQ(engine.getRunningScene(), nullptr);
  EXPECT_EQ(Timers::get().timerCount(), 0u);
  EXPECT_EQ(ActionRunner::get().size(), 0u);
  EXPECT_EQ(FramePool::size(), 0u);
}

TEST_F(EngineTest, ConstructingAnApplicationRegistersIt) {
  class App : public AppBase {
   public:
    bool applicationDidFinishLaunching() override { return true; }
  };
  EXPECT_EQ(AppBase::instance(), nullptr);
  {
    App app;
    EXPECT_EQ(AppBase::instance(), &app);
  }
  EXPECT_EQ(AppBase::instance(), nullptr);
}

}  // namespace
}  // namespace reef
