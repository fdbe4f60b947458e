/*
 * Drives the shared loading overlay through real engine frames and simulated touches. Each test
 * gets a fresh running scene and a closed overlay, then shows or hides it and reads the results
 * back from the node tree: its parent, its dim layer, the spinner's rotation and the touches
 * counted by probe nodes. Time passes only through fixed steps of a sixtieth of a second, so the
 * spin speed and the thirty-second limit are checked without waiting. Because one overlay instance
 * serves all the tests, closing it at both ends keeps them independent.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Files.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "ui/LoadingLayer.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// A node beneath (or above) the overlay that counts the touches reaching it.
class TouchProbe : public reef::Node {
 public:
  // The listener claims and swallows what reaches it, so a count that stays at zero means
  // something higher up took the touch first.
  bool init() override {
    if (!reef::Node::init()) return false;
    listener = reef::TouchListener::create();
    listener->swallowTouches = true;
    listener->onTouchBegan = [this](reef::Touch&) {
      ++touches;
      return true;
    };
    reef::Input::get().addTouchListener(listener.get(), this);
    return true;
  }
  // The listener's callback captures this, so it has to leave the input system before the node's
  // memory goes.
  ~TouchProbe() override { reef::Input::get().removeListenersFor(this); }
  reef::Handle<reef::TouchListener> listener;
  int touches = 0;
};

class LoadingLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reef::Engine::get().reset();
    reef::Files::get().setAssetRoot(FISH_ASSETS_DIR);
    reef::Files::get().setSearchPaths({"images"});
    scene = reef::Scene::create();
    reef::Engine::get().runWithScene(scene);
    overlay = LoadingLayer::getInstance();
    ASSERT_NE(overlay, nullptr);
    // The instance outlives a single test; closing it here makes every test start from hidden,
    // whatever ran before.
    overlay->close();
  }
  void TearDown() override {
    overlay->close();
    reef::Engine::get().reset();
    reef::FramePool::drain();
    reef::Files::get().setAssetRoot("");
    reef::Files::get().setSearchPaths({});
  }
  static void run(float seconds) {
    // Adding a half rounds to the nearest frame, so float error cannot lose one: 0.1 s gives 6
    // frames and 29.5 s gives 1770.
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) reef::Engine::get().frame(kStep);
  }
  // Finds the spinner by type, as the first Sprite child, and returns null when there is none.
  reef::Sprite* spinner() const {
    for (reef::Node* child : overlay->getChildren()) {
      if (auto* sprite = dynamic_cast<reef::Sprite*>(child)) return sprite;
    }
    return nullptr;
  }

  reef::Scene* scene = nullptr;
  LoadingLayer* overlay = nullptr;
};

TEST_F(LoadingLayerTest, ShowDimsTheRunningSceneAndSpinsOneTurnPer1Point2Seconds) {
  overlay->show("");
  EXPECT_TRUE(overlay->isShown());
  EXPECT_EQ(overlay->getParent(), scene);
  EXPECT_EQ(overlay->getZOrder(), LoadingLayer::kZOrder);

  const reef::ColorLayer* dim = nullptr;
  for (reef::Node* child : overlay->getChildren()) {
    if (auto* layer = dynamic_cast<reef::ColorLayer*>(child)) dim = layer;
  }
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ(dim->getOpacity(), 120);

  reef::Sprite* const picture = spinner();
  ASSERT_NE(picture, nullptr);
  run(0.1f);  // the action starts on its first frame
  const float start = picture->getRotation();
  // At 1.2 s a turn, 0.6 s is half a turn, hence 180 degrees; the 0.3 s further down is a quarter,
  // 90 degrees.
  run(0.6f);
  EXPECT_NEAR(picture->getRotation() - start, 180.0f, 1.0f);

  // A later showing spins again, although hiding stopped every action.
  overlay->hide(0);
  overlay->show("");
  run(0.1f);
  const float again = picture->getRotation();
  run(0.3f);
  EXPECT_NEAR(picture->getRotation() - again, 90.0f, 1.0f);
}

TEST_F(LoadingLayerTest, TakesEveryTouchWhileShownButNotThoseAboveIt) {
  TouchProbe* const window = reef::make<TouchProbe>();
  TouchProbe* const dialog = reef::make<TouchProbe>();
  scene->addChild(window, 4);
  overlay->show("");
  reef::Input::get().touchBegan(1, reef::Vec2(100, 100));
  reef::Input::get().touchEnded(1, reef::Vec2(100, 100));
  EXPECT_EQ(window->touches, 0);

  // At 9000 the dialog is in front of the overlay and gets the touch; its own swallowing then
  // keeps it from the window at 4.
  scene->addChild(dialog, 9000);
  reef::Input::get().touchBegan(2, reef::Vec2(100, 100));
  reef::Input::get().touchEnded(2, reef::Vec2(100, 100));
  EXPECT_EQ(dialog->touches, 1);
  EXPECT_EQ(window->touches, 0);

  dialog->removeFromParent();
  overlay->hide(0);
  reef::Input::get().touchBegan(3, reef::Vec2(100, 100));
  EXPECT_EQ(window->touches, 1) << "hidden, it lets touches through";
}

TEST_F(LoadingLayerTest, HidesItselfThirtySecondsAfterTheLatestShow) {
  const struct {
    const char* what;
    float hideAfter;  // < 0: no early hide
    float reshowAfter;
  } cases[] = {
      {"never hidden by a caller", -1.0f, -1.0f},
      {"hidden after 10 s, shown again", 10.0f, 0.0f},
      {"shown again while shown, after 20 s", -1.0f, 20.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    overlay->show("");
    if (c.hideAfter >= 0.0f) {
      run(c.hideAfter);
      overlay->hide(0);
      EXPECT_FALSE(overlay->isShown());
    }
    // A negative value skips this step, while 0 runs no frames and shows the overlay again at
    // once.
    if (c.reshowAfter >= 0.0f) {
      run(c.reshowAfter);
      overlay->show("");
    }
    // 29.5 s and then 0.6 s bracket the limit: still shown at 29.5, gone by 30.1. A timer left
    // over from the earlier show would fire too soon and fail the first check.
    run(29.5f);
    EXPECT_TRUE(overlay->isShown()) << "the limit runs from the latest show";
    run(0.6f);
    EXPECT_FALSE(overlay->isShown());
    EXPECT_EQ(overlay->getParent(), nullptr);
  }
}

TEST_F(LoadingLayerTest, HideWhileHiddenOrShowWithoutASceneChangesNothing) {
  overlay->hide(0);
  overlay->close();
  EXPECT_FALSE(overlay->isShown());

  reef::setLogSink([](reef::LogLevel, const std::string&, const std::string&) {});
  // The reset leaves no running scene to attach to, so show has to leave the overlay hidden. Log
  // output is muted around the call.
  reef::Engine::get().reset();
  overlay->show("");
  reef::setLogSink({});
  EXPECT_FALSE(overlay->isShown());
}

}  // namespace
