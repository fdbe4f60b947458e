/*
 * Builds the full-screen store and keeps its two balance labels up to date. init stacks the
 * background, the top bar, the close and tab buttons and the bottom bar, then puts the gold and
 * diamond pages into a LayerSwitcher that the tab buttons drive by index. Between onEnter and
 * onExit the layer listens to the message handler's resultSignal; didGetHttpData picks out the
 * records that matter, and updatePlayerInfoView reads the balances from the Player and sizes both
 * labels together.
 */
#include "screens/StoreLayer.h"

#include <algorithm>

#include "app/CommonGlobal.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerSwitcher.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/PushButton.h"
#include "player/Player.h"
#include "screens/DiamondLayer.h"
#include "screens/GoldLayer.h"
#include "services/BaseHttpObject.h"
#include "services/CommonMsgHandler.h"
#include "services/NumberText.h"
#include "ui/CommonDialog.h"
#include "ui/LabelFit.h"

namespace {

constexpr reef::Rgb kTabTitleColor{137, 77, 0};
constexpr float kDiamondX = 380.0f;
constexpr float kBarWidth = 907.0f;

std::string text(const char* key) { return CommonDialog::text(key); }

Player* player() { return CommonGlobal::getInstance()->getPlayer(); }

// With nine-slicing on, the size is set explicitly to that of the normal picture, so the button
// shows at its natural size. The result can be null, and callers have to check it.
reef::PushButton* pictureButton(const char* normal, const char* pressed) {
  reef::PushButton* const button = reef::PushButton::create(normal, pressed, "");
  if (!button) return nullptr;
  button->setNineSliceEnabled(true);
  button->setContentSize(button->getNormalPictureSize());
  return button;
}

// A balance icon at `at` with its label beside it, placed from the icon's unscaled size.
reef::Label* balance(reef::Node* parent, const char* icon, const reef::Vec2& at, float scale,
                     const std::string& value) {
  reef::Size size;
  if (reef::Sprite* const sprite = reef::Sprite::createWithFile(icon)) {
    size = sprite->getContentSize();
    sprite->setAnchorPoint(reef::Vec2(0.0f, 0.0f));
    sprite->setPosition(at.x, at.y);
    sprite->setScale(scale);
    parent->addChild(sprite);
  }
  reef::Label* const label = reef::Label::createWithBitmapFont("fonts/wenzi.fnt", value);
  if (label) {
    label->setAnchorPoint(reef::Vec2(0.0f, 0.5f));
    // An icon of 100 by 100 at (150, 20) puts the label at x 150 + 50 + 20 = 220 and y 20 + 20 =
    // 40, whatever the icon's scale. Changing the picture's size therefore moves the label too.
    label->setPosition(at.x + size.width / 2 + 20, at.y + size.height / 5);
    parent->addChild(label);
  }
  return label;
}

}  // namespace

StoreLayer* StoreLayer::create() { return reef::make<StoreLayer>(); }

bool StoreLayer::init() {
  if (!CommonLayer::init()) return false;
  const reef::Size win = reef::Engine::get().getWinSize();

  if (reef::Sprite* const water = reef::Sprite::createWithFile("ditu001.jpg")) {
    water->setPosition(win.width / 2, win.height / 2);
    addChild(water);
  }
  // Keeps the bar's own height for the title below, which is centred in it: a bar 100 high in a
  // window 720 high puts the title at y 670.
  float topHeight = 0.0f;
  if (reef::NineSlice* const top = reef::NineSlice::create("mall_top_bg.png")) {
    topHeight = top->getOriginalSize().height;
    top->setPreferredSize(reef::Size(win.width, topHeight));
    top->setAnchorPoint(reef::Vec2(0.5f, 1.0f));
    top->setPosition(win.width / 2, win.height);
    addChild(top);
  }
  if (reef::Label* const title = reef::Label::createWithBitmapFont("fonts/title.fnt", text("store_title"))) {
    title->setScale(0.8f);
    title->setPosition(win.width / 2, win.height - topHeight / 2);
    addChild(title, 10);
  }
  if (reef::PushButton* const closer = pictureButton("close_btn_normal.png", "close_btn_pressed.png")) {
    closer->setAnchorPoint(reef::Vec2(1.0f, 1.0f));
    closer->setPosition(win.width, win.height);
    closer->setName("close");
    closer->setClickHandler([this](reef::PushButton*) { close(); });
    addChild(closer, 10);
  }
  struct Tab {
    const char* normal;
    const char* pressed;
    float anchorX;
    const char* title;
    int list;
  };
  // Both buttons stand at the window's centre line. The gold one is anchored at its right edge and
  // the diamond one at its left, so they meet in the middle without overlapping, whatever their
  // widths.
  for (const Tab& tab : {Tab{"yj_jiangli_01.png", "yj_jiangli_perss.png", 1.0f, "gold", 0},
                         Tab{"yj_xitong_01.png", "yj_xitong_press.png", 0.0f, "diamond", 1}}) {
    reef::PushButton* const button = pictureButton(tab.normal, tab.pressed);
    if (!button) continue;
    button->setAnchorPoint(reef::Vec2(tab.anchorX, 0.5f));
    button->setPosition(win.width / 2, win.height - 120);
    button->setTitleText(text(tab.title));
    button->setTitleFontSize(28);
    button->setTitleColor(kTabTitleColor);
    button->setName(tab.title);
    // Copied so that the handler holds its own index; the Tab it comes from is gone once the loop
    // ends.
    const int list = tab.list;
    button->setClickHandler([this, list](reef::PushButton*) {
      // The switcher is created further down, so the pointer is read at the click and not when the
      // handler is made.
      if (tabs) tabs->switchTo(list);
    });
    addChild(button, 10);
  }
  if (reef::NineSlice* const bottom = reef::NineSlice::create("bottombg.png")) {
    bottom->setPreferredSize(reef::Size(kBarWidth, 89));
    bottom->setAnchorPoint(reef::Vec2(0.5f, 0.0f));
    bottom->setPosition(win.width / 2, 0);
    addChild(bottom);
  }
  goldLabel = balance(this, "ico_common_sycee.png", reef::Vec2(150, 20), 0.4f, "");
  diamondLabel = balance(this, "diamond.png", reef::Vec2(kDiamondX, 20), 0.3f, "");
  // Must follow the creation of both labels, which start out empty and get their text and scale
  // here.
  updatePlayerInfoView();

  // The order is the tab index: 0 is gold and 1 is diamonds, matching the list values of the tab
  // buttons above.
  tabs = reef::LayerSwitcher::create({GoldLayer::create(), DiamondLayer::create()});
  addChild(tabs);
  return true;
}

void StoreLayer::onEnter() {
  CommonLayer::onEnter();
  CommonMsgHandler::sharedMsgHandler()->resultSignal.connect(this, &StoreLayer::didGetHttpData);
}

// Pairs with the connect in onEnter. Without it the signal would keep calling a layer that has
// left the screen, or connect it again on the next entry.
void StoreLayer::onExit() {
  CommonLayer::onExit();
  CommonMsgHandler::sharedMsgHandler()->resultSignal.disconnect(this);
}

void StoreLayer::didGetHttpData(BaseHttpObject* record) {
  if (record == nullptr) return;
  // Point spending counts as well as a payment result. The record only triggers the redraw; the
  // figures come from the Player.
  if (record->eventId == BaseHttpObject::kPayResultEvent || record->eventId == BaseHttpObject::kPointSpendEvent) {
    updatePlayerInfoView();
  }
}

void StoreLayer::updatePlayerInfoView() {
  // One row, one size: gold runs up to the diamond icon, diamonds up to the bar's right end.
  const float barRight = reef::Engine::get().getWinSize().width / 2 + kBarWidth / 2;
  float scale = 1.0f;
  if (goldLabel) {
    goldLabel->setString(NumberText::grouped(player()->getGoldString()));
    scale = std::min(scale, LabelFit::fitWidth(goldLabel, kDiamondX - 10 - goldLabel->getPosition().x, 1.0f));
  }
  if (diamondLabel) {
    diamondLabel->setString(NumberText::grouped(player()->getDiamondString()));
    scale = std::min(scale, LabelFit::fitWidth(diamondLabel, barRight - 30 - diamondLabel->getPosition().x, 1.0f));
  }
  for (reef::Label* const label : {goldLabel, diamondLabel}) {
    if (label) label->setScale(scale);
  }
}
