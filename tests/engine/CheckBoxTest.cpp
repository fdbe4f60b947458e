/*
 * Drives a check box with touches fed to the shared Input while the box sits in a running scene,
 * and checks its state, its visible pictures and what it reports. The fixture writes small
 * pictures, starts the scene and adds the box; tests then act through tap() or the box's setters
 * and read `changes` and shown(). Input and Engine are shared between tests, so both are reset on
 * the way out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/CheckBox.h"

namespace {

using reef::CheckBox;
using reef::Vec2;

// The sound switch: off background, on check mark, in a running scene.
class CheckBoxTest : public reeftest::AssetFolder {
 protected:
  void SetUp() override {
    AssetFolder::SetUp();
    writeSolidPng("audio_off.png", 60, 50, 0x202020ff);
    writeSolidPng("audio_on.png", 40, 30, 0x20ff20ff);
    writeSolidPng("audio_grey.png", 60, 50, 0x808080ff);
    reef::Input::get().reset();
    scene = reef::Scene::create();
    ASSERT_NE(scene, nullptr);
    reef::Engine::get().runWithScene(scene);
    // The fourth and fifth pictures make up the disabled look, grey background with mark, that the
    // disabled test expects. The 60x50 background, not the 40x30 mark, gives the box its size.
    box = CheckBox::create("audio_off.png", "audio_off.png", "audio_on.png", "audio_grey.png", "audio_on.png");
    ASSERT_NE(box, nullptr);
    box->setPosition({100, 100});  // x 70..130, y 75..125
    box->setChangeHandler([this](CheckBox* sender, bool selected) {
      EXPECT_EQ(sender, box);
      changes.push_back(selected);
    });
    scene->addChild(box);
  }
  void TearDown() override {
    reef::Input::get().reset();
    reef::Engine::get().reset();
    AssetFolder::TearDown();
  }

  // Sends both halves of a touch directly, with no frame in between. They share id 1, so the
  // release belongs to the finger that went down.
  void tap(const Vec2& down, const Vec2& up) {
    reef::Input::get().touchBegan(1, down);
    reef::Input::get().touchEnded(1, up);
  }

  // The pictures currently shown, by file name.
  std::vector<std::string> shown() const {
    // Names come in child order, so the expected lists also check that the background comes before
    // the mark.
    std::vector<std::string> names;
    for (reef::Node* child : box->getChildren()) {
      auto* const sprite = dynamic_cast<reef::Sprite*>(child);
      if (sprite != nullptr && sprite->isVisible()) names.push_back(sprite->getPictureName());
    }
    return names;
  }

  reef::Scene* scene = nullptr;
  CheckBox* box = nullptr;
  std::vector<bool> changes;
};

TEST_F(CheckBoxTest, EveryTapTogglesAndReportsTheNewState) {
  EXPECT_EQ(box->getContentSize(), reef::Size(60, 50));
  EXPECT_FALSE(box->isSelected());
  tap({100, 100}, {100, 100});
  EXPECT_TRUE(box->isSelected());
  // The finger slides, but both points lie within x 70..130 and y 75..125, so this still counts as
  // a tap.
  tap({120, 110}, {125, 120});
  EXPECT_FALSE(box->isSelected());
  tap({100, 100}, {100, 100});
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(shown(), (std::vector<std::string>{"audio_off.png", "audio_on.png"}));
}

TEST_F(CheckBoxTest, PressObserverHearsEveryToggleAfterTheHandler) {
  std::vector<std::string> heard;
  reef::Control::setPressObserver([&](const reef::Control& widget) {
    EXPECT_EQ(&widget, box);
    // Reads the box itself, which shows that the new state is already in place when the observer
    // is called.
    heard.push_back(box->isSelected() ? "on" : "off");
  });
  box->setChangeHandler(
      [&heard](CheckBox*, bool selected) { heard.push_back(selected ? "handler on" : "handler off"); });
  tap({100, 100}, {100, 100});
  tap({100, 100}, {300, 100});  // released outside: no toggle
  // The first tap left the box on and the second changed nothing. This turns it off silently, so
  // the last tap reports "on" again, not "off".
  box->setSelected(false);      // set by the program: no press
  tap({100, 100}, {100, 100});
  // The observer is static and captures locals by reference, so it has to be cleared before the
  // test returns.
  reef::Control::setPressObserver(nullptr);
  EXPECT_EQ(heard, (std::vector<std::string>{"handler on", "on", "handler on", "on"}));
}

TEST_F(CheckBoxTest, SetSelectedShowsTheMarkWithoutReporting) {
  box->setSelected(true);
  EXPECT_TRUE(box->isSelected());
  EXPECT_EQ(shown(), (std::vector<std::string>{"audio_off.png", "audio_on.png"}));
  box->setSelected(false);
  EXPECT_EQ(shown(), (std::vector<std::string>{"audio_off.png"}));
  EXPECT_TRUE(changes.empty());
}

TEST_F(CheckBoxTest, TouchesThatDoNotEndInsideChangeNothing) {
  tap({100, 100}, {300, 100});  // released outside
  tap({300, 100}, {100, 100});  // began outside
  reef::Input::get().touchBegan(1, {100, 100});
  reef::Input::get().touchCancelled(1);
  EXPECT_FALSE(box->isSelected());
  EXPECT_TRUE(changes.empty());
}

TEST_F(CheckBoxTest, DisabledBoxShowsItsDisabledLookAndIgnoresTouches) {
  // Selected first, so the mark must survive disabling and a tap that wrongly got through would
  // show as a cleared box.
  box->setSelected(true);
  box->setEnabled(false);
  EXPECT_EQ(shown(), (std::vector<std::string>{"audio_grey.png", "audio_on.png"}));
  reef::NodeInfo info;
  box->describe(info);
  EXPECT_EQ(info.enabled, 0);
  tap({100, 100}, {100, 100});
  EXPECT_TRUE(box->isSelected());
  EXPECT_TRUE(changes.empty());
}

}  // namespace
