/*
 * Sends taps into a running scene and checks which widgets take them. The fixture puts a listener
 * on the scene itself that claims whatever reaches it and counts it in behind, so a count of 0
 * after a tap means a widget swallowed the touch and 1 means it fell through. Tests place controls
 * by their centre, tap through the shared input object and read that count.
 */
#include <gtest/gtest.h>

#include <string>

#include "RenderFixture.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Box.h"
#include "engine/ui/Control.h"

namespace {

using reef::Vec2;

// A running scene whose own listener, behind every widget, counts the touches that reach it
// (as the fishing screen's water does).
class WidgetTest : public reeftest::AssetFolder {
 protected:
  void SetUp() override {
    AssetFolder::SetUp();
    reef::Input::get().reset();
    scene = reef::Scene::create();
    ASSERT_NE(scene, nullptr);
    reef::Engine::get().runWithScene(scene);
    reef::TouchListener* const water = reef::TouchListener::create();
    water->swallowTouches = true;
    water->onTouchBegan = [this](reef::Touch&) {
      ++behind;
      return true;
    };
    reef::Input::get().addTouchListener(water, scene);
  }
  void TearDown() override {
    reef::Input::get().reset();
    reef::Engine::get().reset();
    AssetFolder::TearDown();
  }

  void tap(const Vec2& at) {
    reef::Input::get().touchBegan(1, at);
    reef::Input::get().touchEnded(1, at);
  }

  reef::Control* addControl(const Vec2& at, const reef::Size& size) {
    reef::Control* const control = reef::Control::create();
    control->setContentSize(size);
    control->setPosition(at);
    // Needed because a new control takes no touches until told to.
    control->setTouchEnabled(true);
    scene->addChild(control);
    return control;
  }

  reef::Scene* scene = nullptr;
  int behind = 0;
};

TEST_F(WidgetTest, ControlStartsCentredEnabledAndDeafAndReportsItsEnabledFlag) {
  reef::Control* const control = reef::Control::create();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_TRUE(control->isEnabled());
  EXPECT_FALSE(control->isTouchEnabled());
  reef::NodeInfo info;
  control->describe(info);
  EXPECT_EQ(info.enabled, 1);
  control->setEnabled(false);
  // Writes into the same info as before, so the flag must be set both ways, not just when it is
  // on.
  control->describe(info);
  EXPECT_EQ(info.enabled, 0);
}

TEST_F(WidgetTest, HitTestWorksInNodeSpace) {
  // 100 x 50 centred on (200, 100): x 150..250, y 75..125 before any transform.
  struct Case {
    const char* name;
    float scale, rotation;
    Vec2 point;
    bool hit;
  };
  // Doubling gives x 100..300, so 290 is inside and 305 outside. A quarter turn swaps the sides to
  // x 175..225 and y 50..150, so (200, 145) is now inside and (240, 100) outside. Edges count as
  // hits, as the corner shows.
  const Case cases[] = {
      {"centre", 1, 0, {200, 100}, true},
      {"bottom left corner", 1, 0, {150, 75}, true},
      {"just left", 1, 0, {149, 100}, false},
      {"just above", 1, 0, {200, 126}, false},
      {"doubled reaches further", 2, 0, {290, 100}, true},
      {"doubled, still outside", 2, 0, {305, 100}, false},
      {"turned upright, above the old top", 1, 90, {200, 145}, true},
      {"turned upright, beside the old sides", 1, 90, {240, 100}, false},
  };
  reef::Control* const control = addControl({200, 100}, {100, 50});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Scale and rotation are both set for each case, as the one control is reused and would
    // otherwise keep the last case's values.
    control->setScale(c.scale);
    control->setRotation(c.rotation);
    EXPECT_EQ(control->hitTest(c.point), c.hit);
  }
}

TEST_F(WidgetTest, ControlClaimsAndSwallowsOnlyWhenItCan) {
  struct Case {
    const char* name;
    bool touchEnabled, enabled, visibleParent;
    Vec2 at;
    bool claims;
  };
  const Case cases[] = {
      {"inside", true, true, true, {200, 100}, true},
      {"outside", true, true, true, {400, 100}, false},
      {"touch off", false, true, true, {200, 100}, false},
      {"disabled", true, false, true, {200, 100}, false},
      {"inside a hidden parent", true, true, false, {200, 100}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reef::Node* const parent = reef::Node::create();
    scene->addChild(parent);
    reef::Control* const control = reef::Control::create();
    control->setContentSize({100, 50});
    control->setPosition({200, 100});
    parent->addChild(control);
    control->setTouchEnabled(c.touchEnabled);
    control->setEnabled(c.enabled);
    parent->setVisible(c.visibleParent);
    behind = 0;
    tap(c.at);
    EXPECT_EQ(behind, c.claims ? 0 : 1);
    // Takes this case's control out of the scene, or it could swallow the tap of the next case.
    parent->removeFromParent();
  }
}

TEST_F(WidgetTest, ControlThatLeftTheSceneClaimsNothing) {
  // The handle keeps the control alive once the scene lets it go, so the same object can be added
  // back.
  reef::Handle<reef::Control> control(addControl({200, 100}, {100, 50}));
  control->removeFromParent();
  tap({200, 100});
  EXPECT_EQ(behind, 1);
  // Back in the scene (after another trip out) it listens again.
  scene->addChild(control.get());
  // Leaving and entering more than once must not cost the control its listener.
  scene->removeChild(control.get());
  scene->addChild(control.get());
  behind = 0;
  tap({200, 100});
  EXPECT_EQ(behind, 0);
}

TEST_F(WidgetTest, BoxIsASizedContainerThatTakesNoTouches) {
  reef::Box* const box = reef::Box::create({164, 200});
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getContentSize(), reef::Size(164, 200));
  box->setPosition({300, 300});
  scene->addChild(box);
  // The tap is at the box's own position and must still reach the scene's listener.
  tap({300, 300});
  EXPECT_EQ(behind, 1);
}

}  // namespace
