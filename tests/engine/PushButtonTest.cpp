/*
 * Drives buttons with made-up touches and checks what they click, show, measure and report. The
 * fixture runs a scene with a swallowing listener behind it, so a test can tell a click (`clicks`)
 * from a touch that fell through (`behind`). Tests usually place a button with addButton, send
 * began, moved and ended with the same touch id through the shared input object, then read the
 * counters or what the button says of itself in describe(). Input is reset before and after each
 * test and the engine after it, because both are reached through process-wide get() calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/Frame.h"
#include "engine/render/FrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Input.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/PushButton.h"

namespace {

using reef::PushButton;
using reef::Vec2;

// A running scene with the three button pictures on disk and a listener behind everything
// that counts the touches nobody in front claimed.
class PushButtonTest : public reeftest::AssetFolder {
 protected:
  void SetUp() override {
    AssetFolder::SetUp();
    writeSolidPng("btn_normal.png", 100, 40, 0xff0000ff);
    writeSolidPng("btn_pressed.png", 100, 40, 0x00ff00ff);
    writeSolidPng("btn_disabled.png", 100, 40, 0x808080ff);
    reef::Input::get().reset();
    scene = reef::Scene::create();
    ASSERT_NE(scene, nullptr);
    reef::Engine::get().runWithScene(scene);
    // Attached to the scene node itself, so buttons added as its children are asked first.
    // Returning true from began claims the touch, and the count goes up once per touch, not per
    // move.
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

  // A button centred on (300, 200): x 250..350, y 180..220. Counts its clicks in `clicks`.
  PushButton* addButton(const std::string& disabled = "btn_disabled.png", int* clicks = nullptr) {
    PushButton* const button = PushButton::create("btn_normal.png", "btn_pressed.png", disabled);
    EXPECT_NE(button, nullptr);
    button->setPosition({300, 200});
    // The parameter hides the member of the same name, hence `this->clicks`. The handler keeps
    // only this raw pointer, so a counter passed in has to live until the button can no longer be
    // clicked.
    int* const counter = clicks ? clicks : &this->clicks;
    button->setClickHandler([counter](PushButton*) { ++*counter; });
    scene->addChild(button);
    return button;
  }

  // Asks describe() instead of looking through the children, so it tests the picture name the
  // button reports for its current state.
  static std::string shownPicture(const PushButton* button) {
    reef::NodeInfo info;
    button->describe(info);
    return info.picture;
  }

  reef::Input& input() { return reef::Input::get(); }

  reef::Scene* scene = nullptr;
  int behind = 0;
  int clicks = 0;
};

TEST_F(PushButtonTest, ClickNeedsATouchThatBeganAndEndedInside) {
  struct Case {
    const char* name;
    std::vector<Vec2> path;  // began, moves..., ended
    int clicks;
    int behind;
  };
  // The button covers x 250..350, so 400 and 360 are outside while 320 and 340 are inside.
  // "released outside" sends no move at all, so the end position itself has to be tested, not just
  // the last move. `behind` stays 0 there because the button claimed the touch at its start and a
  // claimed touch is not passed on later.
  const Case cases[] = {
      {"tap inside", {{300, 200}, {300, 200}}, 1, 0},
      {"released outside", {{300, 200}, {400, 200}}, 0, 0},
      {"out and back in", {{300, 200}, {400, 200}, {320, 210}, {320, 210}}, 1, 0},
      {"in, then out to release", {{300, 200}, {340, 200}, {360, 200}}, 0, 0},
      {"began outside, released inside", {{400, 200}, {300, 200}}, 0, 1},
      {"on the edge counts as inside", {{250, 180}, {350, 220}}, 1, 0},
  };
  PushButton* const button = addButton();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks = 0;
    behind = 0;
    input().touchBegan(1, c.path.front());
    // Sends just the points between first and last. A path of two gives no moves; the path of four
    // moves to points 1 and 2 and ends at point 3.
    for (std::size_t i = 1; i + 1 < c.path.size(); ++i) input().touchMoved(1, c.path[i]);
    input().touchEnded(1, c.path.back());
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(behind, c.behind);
    // The same button serves every case, so a press left over from one would spoil the next.
    EXPECT_FALSE(button->isPressed());
  }
}

TEST_F(PushButtonTest, PressedLookFollowsTheFinger) {
  PushButton* const button = addButton();
  EXPECT_EQ(shownPicture(button), "btn_normal.png");
  input().touchBegan(1, {300, 200});
  EXPECT_TRUE(button->isPressed());
  EXPECT_EQ(shownPicture(button), "btn_pressed.png");
  input().touchMoved(1, {500, 200});
  EXPECT_EQ(shownPicture(button), "btn_normal.png");
  // The button still owns the touch after the finger has left, so coming back restores the pressed
  // look and the release counts as a click.
  input().touchMoved(1, {310, 200});
  EXPECT_EQ(shownPicture(button), "btn_pressed.png");
  input().touchEnded(1, {310, 200});
  EXPECT_EQ(shownPicture(button), "btn_normal.png");
  EXPECT_EQ(clicks, 1);
}

TEST_F(PushButtonTest, DisabledButtonShowsItAndLetsTouchesThrough) {
  for (const bool withDisabledPicture : {true, false}) {
    SCOPED_TRACE(withDisabledPicture ? "disabled picture" : "greyed normal picture");
    clicks = 0;
    behind = 0;
    PushButton* const button = addButton(withDisabledPicture ? "btn_disabled.png" : "");
    button->setEnabled(false);
    reef::NodeInfo info;
    button->describe(info);
    EXPECT_EQ(info.enabled, 0);
    // Without a disabled picture the button falls back to the normal one and reports that name, so
    // the name alone can't show that it is disabled; the dimming checked below does.
    EXPECT_EQ(info.picture, withDisabledPicture ? "btn_disabled.png" : "btn_normal.png");
    if (!withDisabledPicture) {
      // The normal picture is the one child still shown, and it is dimmed.
      int shown = 0;
      for (reef::Node* child : button->getChildren()) {
        if (!child->isVisible()) continue;
        ++shown;
        EXPECT_LT(child->getColor().r, 255);
      }
      EXPECT_EQ(shown, 1);
    }
    input().touchBegan(1, {300, 200});
    input().touchEnded(1, {300, 200});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(behind, 1);

    // Enabling has to undo both the look and the refusal of touches. `clicks` going from 0 to
    // exactly 1 also shows that the touch sent while disabled left nothing pending.
    button->setEnabled(true);
    EXPECT_EQ(shownPicture(button), "btn_normal.png");
    input().touchBegan(1, {300, 200});
    input().touchEnded(1, {300, 200});
    EXPECT_EQ(clicks, 1);
    // Both passes place their button at the same spot. Left in the scene, this enabled one would
    // take the touch that the second pass expects to reach the listener behind.
    button->removeFromParent();
  }
}

TEST_F(PushButtonTest, DisablingDuringAPressCancelsTheClick) {
  PushButton* const button = addButton();
  input().touchBegan(1, {300, 200});
  // The touch was claimed while the button was enabled, so its end may still be delivered. It must
  // not click, even though it lies inside.
  button->setEnabled(false);
  input().touchEnded(1, {300, 200});
  EXPECT_EQ(clicks, 0);
}

TEST_F(PushButtonTest, FrontButtonSwallowsTheTouchUnlessItCannotTakeIt) {
  struct Case {
    const char* name;
    bool frontVisible, frontEnabled;
    int frontClicks, backClicks;
  };
  const Case cases[] = {
      {"front takes it", true, true, 1, 0},
      {"front hidden", false, true, 0, 1},
      {"front disabled", true, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int back = 0, front = 0;
    PushButton* const backButton = addButton("btn_disabled.png", &back);
    PushButton* const frontButton = addButton("btn_disabled.png", &front);  // added later: drawn above
    frontButton->setVisible(c.frontVisible);
    frontButton->setEnabled(c.frontEnabled);
    input().touchBegan(1, {300, 200});
    input().touchEnded(1, {300, 200});
    EXPECT_EQ(front, c.frontClicks);
    EXPECT_EQ(back, c.backClicks);
    // One of the two buttons takes the touch in each case, so it never gets as far as the
    // listener.
    EXPECT_EQ(behind, 0);
    // The handlers point at `back` and `front`, which end with this pass, and leftover buttons
    // would cover those of the next case.
    backButton->removeFromParent();
    frontButton->removeFromParent();
  }
}

TEST_F(PushButtonTest, NineSliceStretchesThePicturesToTheContentSize) {
  PushButton* const button = addButton();
  // With nine-slice off, the size comes from the normal picture, 100 by 40.
  EXPECT_EQ(button->getContentSize(), reef::Size(100, 40));
  button->setNineSliceEnabled(true);
  button->setContentSize({300, 80});
  int slices = 0;
  for (reef::Node* child : button->getChildren()) {
    auto* const slice = dynamic_cast<reef::NineSlice*>(child);
    if (slice == nullptr) continue;
    ++slices;
    EXPECT_EQ(slice->getContentSize(), reef::Size(300, 80));
    // Half of 300 by 80: each slice is centred in the button.
    EXPECT_EQ(slice->getPosition(), Vec2(150, 40));
  }
  // Normal, pressed and disabled are all stretched, not just the one on show, so a change of state
  // can't bring up a picture of the old size.
  EXPECT_EQ(slices, 3);
  // The larger size is also where it takes touches: x 150..450 now.
  input().touchBegan(1, {440, 200});
  input().touchEnded(1, {440, 200});
  EXPECT_EQ(clicks, 1);

  // Off again: plain pictures at their own size, and the button follows them.
  button->setNineSliceEnabled(false);
  EXPECT_EQ(button->getContentSize(), reef::Size(100, 40));
  for (reef::Node* child : button->getChildren()) {
    EXPECT_EQ(dynamic_cast<reef::NineSlice*>(child), nullptr);
    if (dynamic_cast<reef::Sprite*>(child) != nullptr) {
      EXPECT_EQ(child->getContentSize(), reef::Size(100, 40));
    }
  }
}

TEST_F(PushButtonTest, PicturesComeFromSheetFramesWhenAsked) {
  // Four bytes for each of the 32 by 16 pixels. The test looks at sizes and names, so the colours
  // don't matter.
  const uint8_t pixels[32 * 16 * 4] = {};
  reef::Texture* const sheet = reef::Texture::createFromPixels(32, 16, pixels, "sheet.png");
  // Two frames side by side on one sheet, 20 and 12 wide. The button must come out 20 by 16: the
  // normal frame's size, not the pressed frame's or the whole sheet's 32 by 16.
  reef::FrameCache::get().add("close_btn_normal.png", reef::Frame::create(sheet, reef::Rect(0, 0, 20, 16)));
  reef::FrameCache::get().add("close_btn_pressed.png", reef::Frame::create(sheet, reef::Rect(20, 0, 12, 16)));
  PushButton* const button =
      PushButton::create("close_btn_normal.png", "close_btn_pressed.png", "", reef::PictureKind::SheetFrame);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->getContentSize(), reef::Size(20, 16));
  EXPECT_EQ(shownPicture(button), "close_btn_normal.png");
  // The same name as a file does not exist: logged, and the button is left without a look.
  PushButton* const missing = PushButton::create("close_btn_normal.png", "", "", reef::PictureKind::File);
  // A picture that can't be loaded doesn't make create() return null, so callers can't detect it
  // that way. The name is still registered as a frame, which shows that PictureKind::File doesn't
  // fall back to the frame cache.
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->getContentSize(), reef::Size(0, 0));
  EXPECT_GE(warningsMentioning("close_btn_normal.png"), 1);
}

TEST_F(PushButtonTest, TitleIsACentredSystemFontLabel) {
  PushButton* const button = addButton();
  button->setNineSliceEnabled(true);
  button->setContentSize({120, 55});
  button->setTitleText("OK");
  button->setTitleFontSize(25);
  button->setTitleColor({255, 255, 255});
  reef::Label* const title = button->getTitleLabel();
  ASSERT_NE(title, nullptr);
  EXPECT_FALSE(title->isBitmapFont());
  EXPECT_EQ(title->getString(), "OK");
  EXPECT_FLOAT_EQ(title->getFontSize(), 25);
  // Half of 120 by 55. The odd height gives 27.5, so the centre must not be rounded to a whole
  // pixel.
  EXPECT_EQ(title->getPosition(), Vec2(60, 27.5f));
  EXPECT_EQ(title->getTextColor().r, 255);
  reef::NodeInfo info;
  button->describe(info);
  EXPECT_EQ(info.text, "OK");
  // Resizing keeps it centred.
  button->setContentSize({200, 60});
  EXPECT_EQ(button->getTitleLabel()->getPosition(), Vec2(100, 30));
}

TEST_F(PushButtonTest, HandlerMayRemoveItsOwnButton) {
  // What a dialog's button does when it closes the dialog.
  PushButton* const button = addButton();
  button->setClickHandler([](PushButton* self) { self->removeFromParent(); });
  // Draining drops the hold left over from create(). The handler's removeFromParent() then lets go
  // of the last one while the button is still handling the touch, which is the case to survive.
  reef::FramePool::drain();  // only the scene holds it now
  input().touchBegan(1, {300, 200});
  input().touchEnded(1, {300, 200});
  EXPECT_TRUE(scene->getChildren().empty());
  input().touchBegan(1, {300, 200});
  input().touchEnded(1, {300, 200});
  // Exactly one: the first touch was taken by the button, and the second found it gone and went
  // through to the listener.
  EXPECT_EQ(behind, 1);
}

// The process-wide press observer, put back when the test ends however it ends.
struct ObserverGuard {
  ~ObserverGuard() { reef::Control::setPressObserver(nullptr); }
};

TEST_F(PushButtonTest, PressObserverHearsEveryClickRightAfterItsHandler) {
  const ObserverGuard guard;
  std::vector<std::string> heard;
  // The observer writes to the local `heard` by reference, so it must not stay installed beyond
  // this test.
  reef::Control::setPressObserver(
      [&heard](const reef::Control& widget) { heard.push_back("press " + widget.getName()); });
  PushButton* const button = addButton();
  button->setName("ok");
  button->setClickHandler([&heard](PushButton*) { heard.push_back("click"); });
  const auto press = [this](const Vec2& down, const Vec2& up) {
    input().touchBegan(1, down);
    input().touchEnded(1, up);
  };

  press({300, 200}, {300, 200});
  // The order matters: the handler's entry comes first, the observer's second.
  EXPECT_EQ(heard, (std::vector<std::string>{"click", "press ok"}));
  heard.clear();
  press({300, 200}, {400, 200});  // released outside: no click, nothing heard
  button->setEnabled(false);
  press({300, 200}, {300, 200});
  EXPECT_TRUE(heard.empty());

  // A button with no handler still answers; one whose handler drops it is heard intact.
  button->setEnabled(true);
  button->setClickHandler(nullptr);
  press({300, 200}, {300, 200});
  button->setClickHandler([](PushButton* self) { self->removeFromParent(); });
  reef::FramePool::drain();  // only the scene holds it now
  press({300, 200}, {300, 200});
  // One entry from the button without a handler, one from the button that removed itself. The
  // second still carries the name, so the control has to stay alive until the observer has
  // returned.
  EXPECT_EQ(heard, (std::vector<std::string>{"press ok", "press ok"}));
  EXPECT_TRUE(scene->getChildren().empty());
}

}  // namespace
