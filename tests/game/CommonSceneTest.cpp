/*
 * Checks how a screen keeps its stack of open windows and who gets the back key. A window is given
 * its delegate, pushed on the stack and added to the scene, which are three separate steps. The
 * back key goes to the top window and reaches the screen only when the stack is empty. Closing a
 * window detaches it from the scene, while its entry stays until the window is destroyed, so tests
 * drain the frame pool to let the last reference go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Input.h"
#include "ui/CommonLayer.h"
#include "ui/CommonScene.h"

namespace {

// Counts the back presses that get past the stack to the screen itself.
class ProbeScene : public CommonScene {
 public:
  void backBottonClick() override { ++backClicks; }
  int backClicks = 0;
};

// Notes its own destruction, so a test can tell removal from destruction.
class ProbeLayer : public CommonLayer {
 public:
  ~ProbeLayer() override {
    if (destroyed != nullptr) ++*destroyed;
  }
  // Null means that nobody is counting. Otherwise the counter has to outlive the layer.
  int* destroyed = nullptr;
};

class CommonSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reef::Engine::get().reset();
    scene = reef::make<ProbeScene>();
    ASSERT_NE(scene, nullptr);
    reef::Engine::get().runWithScene(scene);
  }
  void TearDown() override {
    // The reset goes first so that windows released with the scene are destroyed by the drain
    // after it.
    reef::Engine::get().reset();
    reef::FramePool::drain();
  }

  // The opener's protocol: delegate, stack, then the scene graph.
  ProbeLayer* open(int kind) {
    ProbeLayer* const layer = reef::make<ProbeLayer>();
    layer->destroyed = &destroyed;
    layer->setCommonLayerDelegate(scene);
    scene->pushLayerToStack(kind, layer);
    scene->addChild(layer, 2);
    return layer;
  }
  // Lists the nodes from bottom to top, so the last one is the window that the back key meets.
  std::vector<reef::Node*> stack() const {
    std::vector<reef::Node*> nodes;
    for (const CommonScene::LayerEntry& entry : scene->getLayerStack()) nodes.push_back(entry.node);
    return nodes;
  }
  static void releaseBack() { reef::Input::get().keyReleased(reef::Key::Back); }

  ProbeScene* scene = nullptr;
  int destroyed = 0;
};

TEST_F(CommonSceneTest, BackKeyClosesTheTopWindowFirstThenReachesTheScreen) {
  ProbeLayer* const lower = open(CommonScene::kOrdinaryLayer);
  ProbeLayer* const upper = open(CommonScene::kOrdinaryLayer);
  // Until this drain the pool also holds the new windows, and a closed one would not be destroyed
  // at once as the counts below expect.
  reef::FramePool::drain();  // only the scene graph holds the windows now
  ASSERT_EQ(stack(), (std::vector<reef::Node*>{lower, upper}));

  releaseBack();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(stack(), std::vector<reef::Node*>{lower});
  EXPECT_EQ(lower->getParent(), scene);
  EXPECT_EQ(scene->backClicks, 0);

  releaseBack();
  EXPECT_EQ(destroyed, 2);
  EXPECT_TRUE(stack().empty());
  EXPECT_EQ(scene->backClicks, 0);

  releaseBack();
  EXPECT_EQ(scene->backClicks, 1);
  EXPECT_TRUE(stack().empty());
}

TEST_F(CommonSceneTest, OnlyTheReleaseOfBackOrEscapeActs) {
  struct Case {
    reef::Key key;
    bool release;
    bool acts;
  };
  const Case cases[] = {
      {reef::Key::Back, true, true},     {reef::Key::Escape, true, true}, {reef::Key::Back, false, false},
      {reef::Key::Escape, false, false}, {reef::Key::Enter, true, false}, {reef::Key::Space, true, false},
  };
  // Each case sends its key twice: first with a window open, then with the stack empty. A key that
  // acts must close the window the first time and reach the screen the second time.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key) * 10 + c.release);
    const auto send = [&c]() {
      if (c.release) {
        reef::Input::get().keyReleased(c.key);
      } else {
        reef::Input::get().keyPressed(c.key);
      }
    };
    scene->backClicks = 0;
    ProbeLayer* const window = open(CommonScene::kOrdinaryLayer);
    send();
    EXPECT_EQ(window->getParent() == nullptr, c.acts);
    EXPECT_EQ(scene->backClicks, 0);
    // A key that does nothing leaves the window open, so it is removed by force to give the second
    // half an empty stack.
    if (!c.acts) scene->popLayerFromStack(true);
    ASSERT_TRUE(stack().empty());

    send();
    EXPECT_EQ(scene->backClicks, c.acts ? 1 : 0);
  }
}

TEST_F(CommonSceneTest, AKindOneWindowIsLeftAloneByTheBackKeyButNotByForce) {
  ProbeLayer* const window = open(CommonScene::kUnclosableLayer);
  releaseBack();
  EXPECT_EQ(window->getParent(), scene);
  EXPECT_EQ(stack(), std::vector<reef::Node*>{window});
  // The press is used up although nothing closes; the screen beneath must not react to it.
  EXPECT_EQ(scene->backClicks, 0);
  // False asks politely and is refused by this kind, true removes it regardless. On an empty stack
  // even true returns false.
  EXPECT_FALSE(scene->popLayerFromStack(false));
  EXPECT_EQ(stack().size(), 1u);

  EXPECT_TRUE(scene->popLayerFromStack(true));
  EXPECT_EQ(window->getParent(), nullptr);
  EXPECT_TRUE(stack().empty());
  EXPECT_FALSE(scene->popLayerFromStack(true));
}

TEST_F(CommonSceneTest, PushIgnoresNullAndNodesAlreadyInTheStack) {
  ProbeLayer* const bottom = open(CommonScene::kOrdinaryLayer);
  ProbeLayer* const top = open(CommonScene::kUnclosableLayer);
  const std::vector<reef::Node*> before = {bottom, top};

  scene->pushLayerToStack(CommonScene::kOrdinaryLayer, nullptr);
  // Pushing a node again neither moves it nor adds an entry, whether it is at the top or further
  // down.
  scene->pushLayerToStack(CommonScene::kOrdinaryLayer, top);
  scene->pushLayerToStack(CommonScene::kOrdinaryLayer, bottom);
  EXPECT_EQ(stack(), before);
  // The kinds are the first ones pushed: a duplicate push cannot make the top closable.
  EXPECT_FALSE(scene->popLayerFromStack(false));
}

TEST_F(CommonSceneTest, AWindowClosedFromTheMiddleLeavesTheOthersInOrder) {
  ProbeLayer* const a = open(CommonScene::kOrdinaryLayer);
  ProbeLayer* const b = open(CommonScene::kUnclosableLayer);
  ProbeLayer* const c = open(CommonScene::kOrdinaryLayer);
  ProbeLayer* const d = open(CommonScene::kOrdinaryLayer);

  // The unclosable kind only guards against the back key and an unforced pop. The window can still
  // close itself.
  b->close();
  EXPECT_EQ(b->getParent(), nullptr);
  // Removal alone keeps the entry: only destruction drops it.
  EXPECT_EQ(stack().size(), 4u);
  reef::FramePool::drain();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(stack(), (std::vector<reef::Node*>{a, c, d}));

  // The key takes the new top, d, which shows that the stack works normally after the gap has
  // closed.
  releaseBack();
  EXPECT_EQ(stack(), (std::vector<reef::Node*>{a, c}));
}

TEST_F(CommonSceneTest, AWindowStillHeldElsewhereKeepsItsEntryUntilItGoes) {
  ProbeLayer* const window = open(CommonScene::kOrdinaryLayer);
  // This extra reference keeps the closed window in existence through the drain, so its entry
  // stays until the handle is reset.
  reef::Handle<ProbeLayer> holder(window);
  window->close();
  reef::FramePool::drain();
  EXPECT_EQ(stack().size(), 1u);
  holder.reset();
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(stack().empty());
}

TEST_F(CommonSceneTest, AWindowWithoutDelegateLeavesTheStackAlone) {
  ProbeLayer* const open_ = open(CommonScene::kOrdinaryLayer);
  // Never pushed and given no delegate, so its destruction has no stack to report to and must not
  // disturb the other window's entry.
  ProbeLayer* const loose = reef::make<ProbeLayer>();
  loose->destroyed = &destroyed;
  scene->addChild(loose, 3);
  loose->close();
  reef::FramePool::drain();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(stack(), std::vector<reef::Node*>{open_});
}

// Covers four states when the screen goes: popped, closed but still in the stack, unclosable and
// open, and plainly open. Each must lose its delegate, including the popped one that the stack no
// longer lists.
TEST_F(CommonSceneTest, WindowsThatOutliveTheirScreenNoLongerPointAtIt) {
  ProbeLayer* const closed = open(CommonScene::kOrdinaryLayer);
  ProbeLayer* const kindOne = open(CommonScene::kUnclosableLayer);
  ProbeLayer* const popped = open(CommonScene::kOrdinaryLayer);
  // Something else holds each window, so the screen goes first.
  reef::Handle<ProbeLayer> keep[] = {closed, kindOne, popped, nullptr};
  releaseBack();    // popped: off the stack and out of the scene
  closed->close();  // out of the scene, still in the stack until destroyed
  ProbeLayer* const stillOpen = open(CommonScene::kOrdinaryLayer);
  keep[3] = stillOpen;
  ASSERT_EQ(stack(), (std::vector<reef::Node*>{closed, kindOne, stillOpen}));

  reef::Engine::get().reset();
  reef::FramePool::drain();
  EXPECT_EQ(destroyed, 0);
  for (const ProbeLayer* window : {closed, kindOne, popped, stillOpen}) {
    // A pointer left behind here would have the window's destructor call into a destroyed screen
    // when the handles are reset below.
    EXPECT_EQ(window->getCommonLayerDelegate(), nullptr);
  }
  for (reef::Handle<ProbeLayer>& window : keep) window.reset();
  EXPECT_EQ(destroyed, 4);
}

// A listener on the screen behind the window, to see which touches get through.
class TouchesBehind : public ::testing::Test {
 protected:
  void SetUp() override {
    reef::Engine::get().reset();
    scene = reef::make<ProbeScene>();
    ASSERT_NE(scene, nullptr);
    reef::Engine::get().runWithScene(scene);
    reef::TouchListener* const behind = reef::TouchListener::create();
    // Returning true claims the touch. The count rises only for touches that no window in front
    // has swallowed.
    behind->onTouchBegan = [this](reef::Touch&) {
      ++heard;
      return true;
    };
    reef::Input::get().addTouchListener(behind, scene);
  }
  void TearDown() override {
    reef::Engine::get().reset();
    reef::FramePool::drain();
  }
  ProbeScene* scene = nullptr;
  int heard = 0;
};

TEST_F(TouchesBehind, AnOpenWindowSwallowsEveryTouchUntilItIsDestroyed) {
  CommonLayer* const window = CommonLayer::create();
  ASSERT_NE(window, nullptr);
  window->setCommonLayerDelegate(scene);
  scene->pushLayerToStack(CommonScene::kOrdinaryLayer, window);
  scene->addChild(window, 2);

  // Anywhere, even outside the window's own area.
  for (const reef::Vec2 at : {reef::Vec2(10, 10), reef::Vec2(500, 300), reef::Vec2(-50, 5000)}) {
    reef::Input::get().touchBegan(0, at);
    reef::Input::get().touchEnded(0, at);
  }
  EXPECT_EQ(heard, 0);

  // Both steps are needed to end the swallowing here: close() takes the window out of the scene,
  // and the drain destroys it.
  window->close();
  reef::FramePool::drain();
  reef::Input::get().touchBegan(0, reef::Vec2(10, 10));
  reef::Input::get().touchEnded(0, reef::Vec2(10, 10));
  // The same point that was swallowed before now gets through, so the earlier 0 was the window's
  // doing and not a listener that never worked.
  EXPECT_EQ(heard, 1);
}

}  // namespace
