/*
 * Builds a horizontal row of shop cards for one item type and starts a purchase when a card is
 * tapped. init fills items from ShopModel and lays out one card per pack except the last. A tap
 * comes back through listViewClick as a list index, which picks the pack from items and hands it
 * to the purchase function. The scroll handler keeps a flag that stops a drag from counting as a
 * tap.
 */
#include "screens/GoldLayer.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Box.h"
#include "engine/ui/PushButton.h"
#include "player/BridgeUtils.h"
#include "services/NumberText.h"
#include "ui/LabelFit.h"

namespace {

constexpr const char* kTag = "GoldLayer";
constexpr reef::Size kListSize{960, 360};
constexpr reef::Size kCardBoxSize{240, 350};
constexpr float kPictureY = 204.0f;

void hostPurchase(ShopModel& item) { BridgeUtils::getInstance()->pay(item); }

}  // namespace

GoldLayer* GoldLayer::create() { return reef::make<GoldLayer>(); }

bool GoldLayer::init() {
  if (!CommonLayer::init()) return false;
  scrolling = false;
  // Set on every init, so a different purchase function has to be assigned after init has run.
  purchase = hostPurchase;
  createListView();
  return true;
}

void GoldLayer::createListView() {
  items.clear();
  ShopModel::getInstance()->getAllModelsByType(items, itemType);
  reef::logDebug(kTag, "%s list: %zu items", itemType == ShopModel::kTypeGold ? "gold" : "diamond", items.size());
  const reef::Size win = reef::Engine::get().getWinSize();

  listView = reef::ListView::create();
  listView->setDirection(reef::ListDirection::Horizontal);
  listView->setTouchEnabled(true);
  listView->setBounceEnabled(true);
  listView->setBackgroundPicture("transparent.png");
  listView->setBackgroundNineSlice(true);
  listView->setAnchorPoint(reef::Vec2(0.0f, 0.0f));
  listView->setContentSize(kListSize);
  // Centred across the window, and down it after 250 is taken off the height, then raised by 100.
  // A 1280 x 720 window gives x = (1280 - 960) / 2 = 160 and y = (720 - 250 - 360) / 2 + 100 =
  // 155.
  listView->setPosition((win.width - kListSize.width) / 2, (win.height - 250 - kListSize.height) / 2 + 100);
  listView->setItemEventHandler([this](reef::ListView* list, reef::ItemEvent event) { listViewClick(list, event); });
  listView->setScrollEventHandler(
      [this](reef::ListView* list, reef::ScrollEvent event) { scrollViewCallBack(list, event); });
  addChild(listView);

  // The cards are one row: names share one size, and so do prices.
  std::vector<reef::Node*> names;
  std::vector<reef::Node*> prices;
  float textWidth = 0.0f;
  // The last pack of a type is not sold here.
  for (std::size_t i = 0; i + 1 < items.size(); ++i) {
    // The loop tests i + 1 against the size because size() - 1 would wrap to a huge unsigned value
    // on an empty list.
    const ShopModel& item = items[i];
    reef::PushButton* const card = reef::PushButton::create("bg_08.png", "bg_08.png", "");
    if (!card) continue;
    card->setName("Title Button");
    card->setNineSliceEnabled(true);
    card->setContentSize(card->getNormalPictureSize());
    const reef::Size size = card->getContentSize();
    // The frame, glow, picture and labels are each optional: one that cannot be created is left
    // out and the card is still added.
    if (reef::NineSlice* const frame = reef::NineSlice::create("bg_13.png")) {
      frame->setPreferredSize(reef::Size(170, 170));
      frame->setPosition(size.width / 2, kPictureY);
      card->addChild(frame, 10);
    }
    if (reef::Sprite* const glow = reef::Sprite::createWithFile("bg_12_guang.png")) {
      glow->setPosition(size.width / 2, kPictureY);
      card->addChild(glow, 10);
    }
    if (reef::Sprite* const picture = reef::Sprite::createWithFile(item.getPicture() + ".png")) {
      picture->setName("picture");
      picture->setPosition(size.width / 2, kPictureY);
      card->addChild(picture, 10);
    }
    if (reef::Label* const name =
            reef::Label::createWithBitmapFont("fonts/title3.fnt", NumberText::groupedWithin(item.getName_en()))) {
      name->setName("name");
      name->setPosition(size.width / 2, 90);
      card->addChild(name, 10);
      // Only labels that exist are collected, so fitRow gets no null entries.
      names.push_back(name);
    }
    if (reef::Label* const price = reef::Label::createWithBitmapFont("fonts/title2.fnt", item.getRmbString())) {
      price->setName("price");
      price->setPosition(size.width / 2, 43);
      card->addChild(price, 10);
      prices.push_back(price);
    }
    // Leaves 15 on each side of centred text: a card 220 wide allows 190. All cards use the same
    // background picture, so the value from the last one holds for the row.
    textWidth = size.width - 30;
    // The list item is a fixed-size box with the card at its centre, (120, 175), so the spacing of
    // the row does not depend on the size of the card picture.
    reef::Box* const box = reef::Box::create(kCardBoxSize);
    card->setPosition(kCardBoxSize.width / 2, kCardBoxSize.height / 2);
    box->addChild(card);
    listView->pushBackItem(box);
  }
  // Fitting waits until the loop is done because the shared size depends on every label in the
  // row.
  LabelFit::fitRow(names, textWidth, 0.9f);
  LabelFit::fitRow(prices, textWidth, 1.0f);
}

void GoldLayer::listViewClick(reef::ListView* list, reef::ItemEvent event) {
  // A touch that ends while the list is scrolling also ends a selection; without the scrolling
  // test, dragging the row could start a purchase.
  if (event != reef::ItemEvent::SelectionEnd || scrolling || list == nullptr) return;
  const int index = list->getCurSelectedIndex();
  if (index < 0 || index >= static_cast<int>(items.size())) {
    reef::logWarn(kTag, "selected card %d is not in the list", index);
    return;
  }
  // The list index is used directly on items, so the boxes and items must keep the same order.
  if (purchase) purchase(items[index]);
}

void GoldLayer::scrollViewCallBack(reef::ListView* /*list*/, reef::ScrollEvent event) {
  // The flag follows the latest event alone: any event other than Scrolling clears it and lets
  // taps through again.
  scrolling = event == reef::ScrollEvent::Scrolling;
}
