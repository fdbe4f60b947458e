/*
 * Opens real dialogs over a probe screen, feeds touches and keys through the input system, and
 * checks layout, texts, answers and closing. A helper finds the buttons by node name, a tap is
 * sent to a button's centre in world coordinates, and the delegate's record shows what came back.
 * Being on screen and being on the screen's layer stack are separate states: only a pushed dialog
 * can be closed by the back key. Closing takes a dialog off the screen at once, but its stack
 * entry goes when the frame pool drains and the dialog is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/platform/Files.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Input.h"
#include "engine/ui/PushButton.h"
#include "ui/CommonDialog.h"
#include "ui/CommonDialogDelegate.h"
#include "ui/CommonScene.h"

namespace {

// Counts the back presses that no window took and that therefore reached the screen.
class ProbeScene : public CommonScene {
 public:
  void backBottonClick() override { ++backClicks; }
  int backClicks = 0;
};

// Records each answer with whether the dialog was still on screen when it came.
class ProbeDelegate : public CommonDialogDelegate {
 public:
  // Holds copies rather than the dialog itself, which may be destroyed by the time a test reads
  // the answer.
  struct Answer {
    int tag;
    int index;
    bool stillShown;
  };
  void clickedButtonAtIndex(CommonDialog* dialog, int index) override {
    answers.push_back({dialog->getTag(), index, dialog->getParent() != nullptr});
  }
  std::vector<Answer> answers;
};

// The delegate is a member of the fixture, so it still exists while TearDown destroys the dialogs
// that point to it.
class CommonDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reef::Engine::get().reset();
    reef::Files::get().setAssetRoot(FISH_ASSETS_DIR);
    reef::Files::get().setSearchPaths({"images", "images/lobby", "images/common", "images/icon", "images/cannon"});
    scene = reef::make<ProbeScene>();
    ASSERT_NE(scene, nullptr);
    reef::Engine::get().runWithScene(scene);
  }
  void TearDown() override {
    // Closed dialogs wait in the frame pool and tell their screen when they go: first them.
    reef::FramePool::drain();
    // Resetting the engine lets go of the scene, and the second drain clears what that leaves in
    // the pool.
    reef::Engine::get().reset();
    reef::FramePool::drain();
    reef::Files::get().setSearchPaths({});
    reef::Files::get().setAssetRoot("");
  }

  // The opener's sequence; pushed dialogs are closable by the back key.
  CommonDialog* open(int tag, const std::vector<std::string>& buttons, bool push) {
    CommonDialog* const dialog = CommonDialog::create("A question", buttons);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return nullptr;
    dialog->setTag(tag);
    dialog->setDelegate(&delegate);
    dialog->setCommonLayerDelegate(scene);
    // A dialog that is not pushed still appears on screen, but the screen's stack knows nothing of
    // it.
    if (push) scene->pushLayerToStack(CommonScene::kOrdinaryLayer, dialog);
    dialog->show();
    return dialog;
  }
  // Returns the buttons from left to right with index 0 first. The unchecked cast relies on the
  // name "dialogButton" being given to push buttons alone.
  static std::vector<reef::PushButton*> buttons(CommonDialog* dialog) {
    std::vector<reef::PushButton*> found;
    for (reef::Node* child : dialog->getChildByName("dialogPanel")->getChildren()) {
      if (child->getName() == "dialogButton") found.push_back(static_cast<reef::PushButton*>(child));
    }
    return found;
  }
  // A button's own position is relative to its panel, whereas touches come in world coordinates.
  static reef::Vec2 centreOf(const reef::Node* node) {
    const reef::Rect box = node->worldBoundingBox();
    return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
  }
  // Both calls use touch id 1, so they form one gesture. A different release point plays a finger
  // that slides off.
  static void tap(const reef::Vec2& at, const reef::Vec2& release) {
    reef::Input::get().touchBegan(1, at);
    reef::Input::get().touchEnded(1, release);
  }
  // Compares addresses only, so it also works for a dialog that has just been closed.
  bool onScreen(const CommonDialog* dialog) const {
    for (const reef::Node* child : scene->getChildren()) {
      if (child == dialog) return true;
    }
    return false;
  }

  ProbeScene* scene = nullptr;
  ProbeDelegate delegate;
};

TEST_F(CommonDialogTest, ButtonRowIsCentredOnThePanel) {
  struct Case {
    int count;
    std::vector<float> xs;
  };
  // Buttons are 120 wide with their centres 160 apart, spread around x = 300. Two stand at 300 -
  // 80 = 220 and 300 + 80 = 380; three add 160 on each side of the middle one.
  const Case cases[] = {
      {1, {300}},
      {2, {220, 380}},
      {3, {140, 300, 460}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> titles(static_cast<size_t>(c.count), "b");
    CommonDialog* const dialog = open(1, titles, false);
    ASSERT_NE(dialog, nullptr);
    const std::vector<reef::PushButton*> row = buttons(dialog);
    ASSERT_EQ(row.size(), c.xs.size());
    for (size_t i = 0; i < row.size(); ++i) {
      EXPECT_FLOAT_EQ(row[i]->getPosition().x, c.xs[i]) << c.count << " buttons, #" << i;
      EXPECT_FLOAT_EQ(row[i]->getPosition().y, 82.5f);
      EXPECT_EQ(row[i]->getContentSize(), reef::Size(120, 55));
      EXPECT_EQ(row[i]->getTitleText(), "b");
    }
    dialog->close();
  }
}

TEST_F(CommonDialogTest, DefaultTitleAndButtonComeFromTheTextTable) {
  CommonDialog* const notice = CommonDialog::create("Saved");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->getTitle(), CommonDialog::text("dialog_title_tip"));
  // Without this, a lookup that merely handed back its own key would satisfy the comparison above.
  EXPECT_NE(notice->getTitle(), "dialog_title_tip");  // the table has it
  ASSERT_EQ(notice->getButtonTitles().size(), 1u);
  EXPECT_EQ(notice->getButtonTitles()[0], CommonDialog::text("btn_confirm_title"));

  CommonDialog* const titled = CommonDialog::create("Heading", "Body");
  ASSERT_NE(titled, nullptr);
  EXPECT_EQ(titled->getTitle(), "Heading");
  EXPECT_EQ(titled->getMessage(), "Body");
  EXPECT_EQ(titled->getButtonTitles(), notice->getButtonTitles());
}

TEST_F(CommonDialogTest, PressAnswersWithItsIndexBeforeClosing) {
  CommonDialog* const dialog = open(103, {"Cancel", "OK"}, true);
  ASSERT_NE(dialog, nullptr);
  const reef::Vec2 ok = centreOf(buttons(dialog)[1]);
  tap(ok, ok);
  ASSERT_EQ(delegate.answers.size(), 1u);
  EXPECT_EQ(delegate.answers[0].tag, 103);
  // Indexes start at 0 on the left, so "OK" is 1.
  EXPECT_EQ(delegate.answers[0].index, 1);
  EXPECT_TRUE(delegate.answers[0].stillShown);
  // The press has closed the dialog, but its stack entry lasts until this drain destroys it.
  reef::FramePool::drain();
  EXPECT_TRUE(scene->getLayerStack().empty());
}

TEST_F(CommonDialogTest, ReleaseOutsideTheButtonDoesNothing) {
  CommonDialog* const dialog = open(7, {"Cancel", "OK"}, true);
  ASSERT_NE(dialog, nullptr);
  const reef::Vec2 ok = centreOf(buttons(dialog)[1]);
  // The release is 200 points to the side and 150 up, well off a button of 120 x 55.
  tap(ok, reef::Vec2(ok.x + 200, ok.y + 150));
  EXPECT_TRUE(delegate.answers.empty());
  EXPECT_TRUE(onScreen(dialog));
}

// Built without open(), so neither the answer delegate nor the layer delegate is set, and the
// press has to cope with both missing.
TEST_F(CommonDialogTest, WithoutADelegateAPressOnlyCloses) {
  CommonDialog* const dialog = CommonDialog::create("Notice");
  ASSERT_NE(dialog, nullptr);
  dialog->show();
  const reef::Vec2 ok = centreOf(buttons(dialog)[0]);
  tap(ok, ok);
  EXPECT_FALSE(onScreen(dialog));
}

TEST_F(CommonDialogTest, TouchesOutsideTheButtonsReachNothingBeneath) {
  int beneath = 0;
  reef::PushButton* const under = reef::PushButton::create("transparent.png");
  ASSERT_NE(under, nullptr);
  under->setNineSliceEnabled(true);
  under->setContentSize(reef::Size(100, 100));
  under->setPosition(60, 60);
  // This button lies under the point tapped below and would count the tap if the dialog let it
  // through.
  under->setClickHandler([&beneath](reef::PushButton*) { ++beneath; });
  scene->addChild(under, 1);
  CommonDialog* const dialog = open(1, {"OK"}, true);
  ASSERT_NE(dialog, nullptr);
  tap(reef::Vec2(60, 60), reef::Vec2(60, 60));
  EXPECT_EQ(beneath, 0);
  EXPECT_TRUE(delegate.answers.empty());
  EXPECT_TRUE(onScreen(dialog));
}

TEST_F(CommonDialogTest, BackKeyClosesOnlyPushedDialogs) {
  CommonDialog* const notice = open(1, {"OK"}, false);
  ASSERT_NE(notice, nullptr);
  reef::Input::get().keyReleased(reef::Key::Back);
  EXPECT_TRUE(onScreen(notice));
  EXPECT_EQ(scene->backClicks, 1);  // the screen beneath hears the key

  CommonDialog* const question = open(2, {"Cancel", "OK"}, true);
  ASSERT_NE(question, nullptr);
  // The pushed dialog takes this press, so the screen's count stays at 1 and the unpushed notice
  // remains.
  reef::Input::get().keyReleased(reef::Key::Back);
  EXPECT_FALSE(onScreen(question));
  EXPECT_TRUE(onScreen(notice));
  EXPECT_EQ(scene->backClicks, 1);
  EXPECT_TRUE(delegate.answers.empty());  // closed without an answer
}

}  // namespace
