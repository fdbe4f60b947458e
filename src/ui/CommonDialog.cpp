/*
 * Assembles a modal message box from a title, a message and button captions. The create overloads
 * fill in absent texts from the text table and meet in build, which stores the strings before
 * calling init, because init reads them while laying out the backdrop, panel, message and buttons.
 * show then attaches the dialog to the running screen. A button press goes to pressed, which tells
 * the delegate and closes the dialog.
 */
#include "ui/CommonDialog.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/render/FontCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Scene.h"
#include "engine/ui/PushButton.h"
#include "services/TextUtils.h"
#include "ui/CommonDialogDelegate.h"
#include "ui/CommonScene.h"

namespace {

constexpr const char* kTag = "CommonDialog";
constexpr const char* kBlocker = "transparent.png";
constexpr const char* kPanel = "dialog_bg.png";
constexpr const char* kMessageBox = "bg_03.png";
constexpr const char* kButton = "btn_often_gre_normal.png";
constexpr const char* kTitleFont = "fonts/title.fnt";
constexpr int kMessageFontSize = 30;
constexpr int kButtonFontSize = 25;

// A nine-slice with the 1x1 centre at the picture's middle, or nullptr (logged by the engine).
reef::NineSlice* panelOf(const char* picture, const reef::Size& size) {
  reef::NineSlice* const slice = reef::NineSlice::create(picture);
  if (slice) slice->setPreferredSize(size);
  return slice;
}

}  // namespace

void CommonDialog::preload() {
  for (const char* picture : {kBlocker, kPanel, kMessageBox, kButton}) reef::TextureCache::get().load(picture);
  // Opening the faces and drawing their first glyphs took 1.5 ms of the first dialog's frame.
  reef::FontCache& fonts = reef::FontCache::get();
  fonts.bitmapFont(kTitleFont);
  // Uses the same size constants as init, so a changed font size is preloaded too.
  for (const int size : {kMessageFontSize, kButtonFontSize}) fonts.preloadSystemFont("", size);
}

std::string CommonDialog::text(const std::string& key) {
  return TextUtils::getInstance()->getLocalString(kTextTable, key, true);
}

CommonDialog* CommonDialog::create(const std::string& title, const std::string& message,
                                   const std::vector<std::string>& buttonTitles) {
  return build(title, message, buttonTitles);
}

CommonDialog* CommonDialog::create(const std::string& message, const std::vector<std::string>& buttonTitles) {
  return build(text("dialog_title_tip"), message, buttonTitles);
}

CommonDialog* CommonDialog::create(const std::string& title, const std::string& message) {
  return build(title, message, {text("btn_confirm_title")});
}

CommonDialog* CommonDialog::create(const std::string& message) {
  return build(text("dialog_title_tip"), message, {text("btn_confirm_title")});
}

CommonDialog* CommonDialog::build(std::string title, std::string message, std::vector<std::string> buttonTitles) {
  CommonDialog* const dialog = reef::spawn<CommonDialog>();
  dialog->title_ = std::move(title);
  dialog->message_ = std::move(message);
  dialog->buttonTitles_ = std::move(buttonTitles);
  // init fails only when the engine layer's own init does; a picture that cannot be loaded just
  // leaves its part out.
  return dialog->init() ? dialog : nullptr;
}

// Centres the row of n buttons and n - 1 gaps in the panel; the first centre is half a button in
// from the row's left edge and each next one 160 further. Two buttons: (600 - 240 - 40) / 2 + 60 =
// 220, then 380. Four fill the 600 exactly, so a fifth would make the row wider than the panel.
float CommonDialog::buttonX(int index, int count) {
  const float n = static_cast<float>(count);
  return (kPanelWidth - kButtonWidth * n - kButtonGap * (n - 1.0f)) / 2.0f + kButtonWidth / 2.0f +
         (kButtonWidth + kButtonGap) * static_cast<float>(index);
}

bool CommonDialog::init() {
  // Our own listener below, not the plain window's: the dialog registers it itself.
  if (!reef::Layer::init()) return false;

  reef::TouchListener* const listener = reef::TouchListener::create();
  listener->swallowTouches = true;
  // The qualified call bypasses virtual dispatch, so an onTouchBegan override in a subclass would
  // not be consulted here.
  listener->onTouchBegan = [this](reef::Touch& touch) { return CommonLayer::onTouchBegan(touch); };
  reef::Input::get().addTouchListener(listener, this);
  // This is the dialog's own member; the private one of the same name in CommonLayer stays empty
  // because CommonLayer::init is not run.
  touchListener = listener;

  const reef::Size win = reef::Engine::get().getWinSize();
  const reef::Vec2 centre(win.width / 2, win.height / 2);

  addChild(reef::ColorLayer::create(reef::Rgba{0, 0, 0, 100}, win.width, win.height));

  // Catches presses on the backdrop so they neither close the dialog nor reach the screen.
  if (reef::PushButton* const blocker = reef::PushButton::create(kBlocker, kBlocker, "")) {
    blocker->setNineSliceEnabled(true);
    blocker->setContentSize(win);
    blocker->setPosition(centre);
    addChild(blocker, 1);
  }

  // Without its picture the panel is a bare node of the same size: the question still works.
  reef::Node* panel = panelOf(kPanel, reef::Size(kPanelWidth, kPanelHeight));
  if (!panel) {
    reef::logWarn(kTag, "no dialog panel picture; showing the dialog without it");
    panel = reef::Node::create();
    panel->setAnchorPoint(reef::Vec2(0.5f, 0.5f));
    panel->setContentSize(reef::Size(kPanelWidth, kPanelHeight));
  }
  panel->setName("dialogPanel");
  panel->setPosition(centre);
  // Above the blocker at z 1, which would otherwise lie over the panel's buttons.
  addChild(panel, 2);

  if (reef::Label* const title = reef::Label::createWithBitmapFont(kTitleFont, title_, reef::TextAlign::Left)) {
    title->setName("dialogTitle");
    title->setAnchorPoint(reef::Vec2(0.5f, 1.0f));
    title->setScale(0.8f);
    title->setPosition(kPanelWidth / 2, kPanelHeight - 25);
    panel->addChild(title, 10);
  }

  // 520 x 200. With its top edge at y 320 the box ends at 120, which leaves 10 above the buttons:
  // they are centred at 82.5 and reach up to 110.
  const reef::Size boxSize(kPanelWidth - 80, kPanelHeight - 200);
  if (reef::NineSlice* const box = panelOf(kMessageBox, boxSize)) {
    box->setAnchorPoint(reef::Vec2(0.5f, 1.0f));
    box->setPosition(kPanelWidth / 2, kPanelHeight - 80);
    panel->addChild(box, 10);
    if (reef::Label* const message =
            reef::Label::createWithSystemFont(message_, "", kMessageFontSize, reef::Size(boxSize.width - 30, 0),
                                              reef::TextAlign::Center, reef::TextVAlign::Top)) {
      message->setName("dialogMessage");
      message->setAnchorPoint(reef::Vec2(0.5f, 1.0f));
      // In the box's coordinates, not the panel's. The label is 490 wide in a box of 520, so the
      // inset is 15 at the sides as well as at the top.
      message->setPosition(boxSize.width / 2, boxSize.height - 15);
      box->addChild(message);
    }
  }

  const int count = static_cast<int>(buttonTitles_.size());
  for (int i = 0; i < count; ++i) {
    reef::PushButton* const button = reef::PushButton::create(kButton, kButton, "");
    // Skipping keeps i in step with buttonTitles_: the other buttons keep their places, captions
    // and reported indices.
    if (!button) continue;
    button->setName("dialogButton");
    button->setTag(i);
    button->setNineSliceEnabled(true);
    button->setContentSize(reef::Size(kButtonWidth, kButtonHeight));
    button->setPosition(buttonX(i, count), buttonY());
    button->setTitleText(buttonTitles_[static_cast<size_t>(i)]);
    button->setTitleFontSize(kButtonFontSize);
    button->setTitleColor(reef::Rgb{255, 255, 255});
    // i is captured by value, since the loop variable is gone by the time of a press.
    button->setClickHandler([this, i](reef::PushButton*) { pressed(i); });
    panel->addChild(button, 10);
  }
  return true;
}

void CommonDialog::pressed(int index) {
  // Keep ourselves alive through the answer: the delegate may replace the scene.
  const reef::Handle<CommonDialog> self(this);
  // The answer comes before close, so the delegate can still read the dialog's tag and texts
  // during the call.
  if (delegate_) delegate_->clickedButtonAtIndex(this, index);
  close();
}

void CommonDialog::show() {
  auto* const scene = dynamic_cast<CommonScene*>(reef::Engine::get().getRunningScene());
  // The cast gives null both when no scene is running and when the running one is not a
  // CommonScene; the dialog then stays unattached.
  if (!scene) {
    reef::logError(kTag, "no running screen to show the dialog on");
    return;
  }
  // Replaces a layer delegate set earlier, so it is the running scene that hears of the dialog's
  // destruction.
  setCommonLayerDelegate(scene);
  scene->addChild(this, kShowZOrder);
}

CommonDialog::~CommonDialog() {
  // The listener's callback holds a raw this, so it must be unregistered before the dialog is
  // gone. CommonLayer's destructor runs next and notifies the layer delegate.
  if (touchListener) reef::Input::get().removeListener(touchListener.get());
}
