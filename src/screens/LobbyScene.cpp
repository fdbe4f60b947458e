/*
 * Runs the lobby: init builds the room cards, the balances and the buttons, and later input
 * arrives through handlers. A tapped card goes through ListViewClick to selectRoom, which compares
 * the shown gold with the room's limits and either replaces the scene with the game or opens a
 * dialog. Dialogs carry a tag, and their answers come back to clickedButtonAtIndex, which switches
 * on it. Results of purchases and point queries arrive in didGetHttpData through a signal
 * connected between onEnter and onExit. The bottom bar may be missing, so code that uses it checks
 * for null first.
 */
#include "screens/LobbyScene.h"

#include <algorithm>
#include <cstdio>

#include "app/Analytics.h"
#include "app/CommonGlobal.h"
#include "data/RoomListModel.h"
#include "data/RoomModel.h"
#include "engine/core/Language.h"
#include "engine/core/Log.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/PushButton.h"
#include "game/GameScene.h"
#include "player/BridgeUtils.h"
#include "player/Player.h"
#include "screens/HelpLayer.h"
#include "screens/OnlineRewardsLayer.h"
#include "screens/RankListLayer.h"
#include "screens/StoreLayer.h"
#include "services/AudioManager.h"
#include "services/BaseHttpObject.h"
#include "services/CommonMsgHandler.h"
#include "services/LanguageUtils.h"
#include "services/NumberText.h"
#include "ui/CommonDialog.h"
#include "ui/LabelFit.h"
#include "ui/LoadingLayer.h"
#include "ui/SoundSwitch.h"

namespace {

constexpr const char* kTag = "LobbyScene";
constexpr reef::Rgb kPanelTextColor{248, 201, 113};

std::string text(const char* key) { return CommonDialog::text(key); }

Player* player() { return CommonGlobal::getInstance()->getPlayer(); }

// Dismissing a points dialog also drops the overlay of the query behind it.
void hideWaiting() {
  if (LoadingLayer* const overlay = LoadingLayer::getInstance()) overlay->hide(0);
}

// The size of a picture as loaded; zero when it is missing.
reef::Size pictureSize(const char* name) {
  // The sprite is made just to be measured and is never added to a parent.
  const reef::Sprite* const probe = reef::Sprite::createWithFile(name);
  return probe ? probe->getContentSize() : reef::Size();
}

// A button of its own picture size with nine-slice on and no disabled look.
reef::PushButton* pictureButton(const char* normal, const char* pressed) {
  reef::PushButton* const button = reef::PushButton::create(normal, pressed, "");
  if (!button) return nullptr;
  button->setNineSliceEnabled(true);
  button->setContentSize(button->getNormalPictureSize());
  return button;
}

}  // namespace

LobbyScene* LobbyScene::create() { return reef::make<LobbyScene>(); }

bool LobbyScene::init() {
  if (!CommonScene::init()) return false;
  winSize = reef::Engine::get().getWinSize();
  const float W = winSize.width;
  const float H = winSize.height;

  if (reef::Sprite* const water = reef::Sprite::createWithFile("ditu001.jpg")) {
    addChild(water);
    setBackdrop(water);
  }

  // The top bar is an invisible stretch of the title strip's size: only its title shows.
  const reef::Size strip = pictureSize("mall_top_bg.png");
  if (reef::NineSlice* const top = reef::NineSlice::create(
          "transparent.png", reef::Rect(0, 0, strip.width, strip.height), reef::NineSlice::middleCentre(strip))) {
    // The bar is 1.6 strips high and the title sits at 0.8 strips, its middle: a strip 50 high
    // gives a bar of 80 with the title at 40.
    top->setPreferredSize(reef::Size(W, strip.height * 1.6f));
    top->setAnchorPoint(reef::Vec2(0.5f, 1.0f));
    top->setPosition(W / 2, H);
    addChild(top);
    if (reef::Label* const title = reef::Label::createWithBitmapFont("fonts/title.fnt", text("app_title"))) {
      title->setName("lobbyTitle");
      title->setAnchorPoint(reef::Vec2(0.5f, 0.5f));
      title->setPosition(W / 2, strip.height * 0.8f);
      top->addChild(title, 10);
    }
  }

  reef::ColorLayer* const shade = reef::ColorLayer::create(reef::Rgba{0, 0, 0, 0}, W, 100);
  shade->setPosition(0, 0);
  addChild(shade, 2);

  bottomBar = reef::NineSlice::create("bottombg.png");
  if (bottomBar) {
    bottomBar->setName("bottomBar");
    bottomBar->setPreferredSize(reef::Size(907, 89));
    bottomBar->setAnchorPoint(reef::Vec2(0.5f, 0.0f));
    bottomBar->setPosition(W / 2, 0);
    addChild(bottomBar);
  }

  // The order matters for the last call: updatePlayerInfoView needs the balance labels from
  // createPlayerInfoView and measures the bar buttons from createOperationView, so it must follow
  // both.
  createRoomListView();
  createPlayerInfoView();
  createOperationView();
  updatePlayerInfoView();
  return true;
}

// Builds one list item per room row. The items are pushed in table order because ListViewClick
// hands the list's selected index to selectRoom, which uses it as a row of the same table.
void LobbyScene::createRoomListView() {
  roomList = reef::ListView::create();
  roomList->setName("roomList");
  roomList->setDirection(reef::ListDirection::Horizontal);
  roomList->setBounceEnabled(true);
  roomList->setBackgroundPicture("transparent.png");
  roomList->setBackgroundNineSlice(true);
  roomList->setAnchorPoint(reef::Vec2(0, 0));
  roomList->setContentSize(reef::Size(960, 400));
  // With the anchor at the lower left corner, this centres the 960 x 400 list on the screen. Its
  // width equals four items of 240.
  roomList->setPosition((winSize.width - 960) / 2, (winSize.height - 400) / 2);
  roomList->setItemEventHandler([this](reef::ListView* list, reef::ItemEvent event) { ListViewClick(list, event); });
  roomList->setScrollEventHandler(
      [this](reef::ListView* list, reef::ScrollEvent event) { scrollViewCallBack(list, event); });
  addChild(roomList);

  const bool chinese = LanguageUtils::getInstance()->getLocalLanguage() == reef::Language::Chinese;
  const std::vector<RoomModel> rooms = RoomListModel::getInstance()->room_model_list();
  // The cards are one row: their names share one size, and so do their limits.
  std::vector<reef::Node*> names;
  std::vector<reef::Node*> limits;
  float cardTextWidth = 0.0f;
  for (size_t i = 0; i < rooms.size(); ++i) {
    const RoomModel& room = rooms[i];
    reef::PushButton* const button = pictureButton("bg_08.png", "bg_08.png");
    if (!button) continue;
    button->setName("Title Button");
    button->setTitleText(room.name);
    const reef::Size bs = button->getContentSize();

    float cardHeight = 0.0f;
    float cardWidth = bs.width;  // names and ranges are shrunk to this, never wider than the picture frame
    if (reef::NineSlice* const card = reef::NineSlice::create("bg_13.png")) {
      card->setPreferredSize(reef::Size(170, 145));
      card->setAnchorPoint(reef::Vec2(0.5f, 1.0f));
      card->setPosition(bs.width / 2, bs.height - 20);
      button->addChild(card, 10);
      cardHeight = card->getContentSize().height;
      cardWidth = card->getContentSize().width;
      const reef::Size cs = card->getContentSize();
      if (reef::Sprite* const glow = reef::Sprite::createWithFile("bg_12_guang.png")) {
        glow->setPosition(cs.width / 2, cs.height / 2);
        card->addChild(glow);
      }
      char frame[32];
      // The picture follows the row's position, not the room's data: row 0 shows fish_1017_01.png,
      // row 1 fish_1018_01.png. The frame must already be cached; LoginScene loads the fish sheets
      // up to 1024. Without a frame the card stays, with a warning in the log.
      std::snprintf(frame, sizeof frame, "fish_%d_01.png", 1017 + static_cast<int>(i));
      if (reef::Sprite* const fish = reef::Sprite::createWithFrameName(frame)) {
        const reef::Size fs = fish->getContentSize();
        fish->setName("roomFish");
        fish->setPosition(cs.width / 2, cs.height / 2);
        fish->setRotation(90);
        // Turned upright, the fish's height lies along the card's width.
        if (fs.width > 0 && fs.height > 0) {
          // Width and height are swapped because of the quarter turn. On a 170 x 145 card a 200 x
          // 100 fish gets min(136 / 100, 116 / 200) = 0.58, so it stands 116 high and 58 wide.
          fish->setScale(std::min(cs.width * 0.8f / fs.height, cs.height * 0.8f / fs.width));
        }
        card->addChild(fish, 10);
      } else {
        reef::logWarn(kTag, "no fish frame %s for room %zu", frame, i);
      }
    }

    float nameHeight = 0.0f;
    if (reef::Label* const name =
            reef::Label::createWithBitmapFont("fonts/title2.fnt", chinese ? room.nameCn : room.name)) {
      name->setName("roomName");
      name->setAnchorPoint(reef::Vec2(0.5f, 1.0f));
      // The text is stacked down from the button's top edge. With a card 145 high the name starts
      // 180 below that edge; a name 30 high ends at 210 and the limit starts at 220. If the card
      // or the name is missing its height counts as 0 and the rest moves up.
      name->setPosition(bs.width / 2, bs.height - cardHeight - 35);
      button->addChild(name);
      nameHeight = name->getContentSize().height;
      names.push_back(name);
    }
    if (reef::Label* const limit = reef::Label::createWithBitmapFont("fonts/title3.fnt", room.getLimitString())) {
      limit->setName("roomLimit");
      limit->setAnchorPoint(reef::Vec2(0.5f, 1.0f));
      limit->setPosition(bs.width / 2, bs.height - cardHeight - nameHeight - 45);
      button->addChild(limit);
      limits.push_back(limit);
    }
    // Keeps the narrowest card width seen so far, with 0 meaning none yet, so that the shared text
    // size fits every card.
    cardTextWidth = cardTextWidth > 0.0f ? std::min(cardTextWidth, cardWidth) : cardWidth;

    reef::Node* const item = reef::Node::create();
    item->setName("roomItem");
    item->setContentSize(reef::Size(240, 310));
    // The button is centred in its 240 x 310 item, hence 120 and 155.
    button->setAnchorPoint(reef::Vec2(0.5f, 0.5f));
    button->setPosition(120, 155);
    item->addChild(button);
    roomList->pushBackItem(item);
  }
  // Fitting waits until the loop is over, since one size for the whole row depends on the longest
  // text in it.
  LabelFit::fitRow(names, cardTextWidth, 1.0f);
  LabelFit::fitRow(limits, cardTextWidth, 1.0f);
  scrollFlag = 0;
}

// Puts the avatar and the two balances on the bottom bar. Without the bar it returns early and
// both labels stay null, which updatePlayerInfoView allows for.
void LobbyScene::createPlayerInfoView() {
  if (!bottomBar) return;
  reef::PushButton* const avatar = pictureButton("default_m0.png", "default_m0.png");
  float avatarWidth = 0.0f;
  if (avatar) {
    const reef::Size as = avatar->getContentSize();
    avatarWidth = as.width;
    avatar->setName("Title Button");
    avatar->setAnchorPoint(reef::Vec2(0.5f, 0.5f));
    avatar->setPosition(as.width / 2 + 20, as.height / 2);
    if (reef::Sprite* const frame = reef::Sprite::createWithFile("icon_wrap.png")) {
      frame->setPosition(as.width / 2, as.height / 2);
      avatar->addChild(frame, 10);
    }
    bottomBar->addChild(avatar);
  }

  struct Row {
    const char* icon;
    float y;
    float scale;
    float labelAnchorY;
    float heightShare;  // the label sits this share of the icon's height above its foot
    bool diamonds;
  };
  // Each heightShare is half of its scale (1/5 for 0.4, 1/4 for 0.5), which puts the label at
  // mid-height of the icon as drawn. A diamond icon 100 high is drawn 40 high from y 45, and its
  // label sits at 65. Change the two values together.
  const Row rows[] = {
      {"diamond.png", 45, 0.4f, 0.4f, 1.0f / 5.0f, true},
      {"ico_common_sycee.png", 10, 0.5f, 0.5f, 1.0f / 4.0f, false},
  };
  Player* const holder = player();
  for (const Row& row : rows) {
    reef::Sprite* const icon = reef::Sprite::createWithFile(row.icon);
    reef::Size is;
    // A missing avatar counts as width 0, so the balances move left to x 30. In the same way a
    // missing icon leaves its size at zero, and the label still gets a place.
    const float x = avatarWidth + 30;
    if (icon) {
      is = icon->getContentSize();
      icon->setAnchorPoint(reef::Vec2(0, 0));
      icon->setPosition(x, row.y);
      icon->setScale(row.scale);
      bottomBar->addChild(icon);
    }
    // This text is a first fill; updatePlayerInfoView replaces it with the grouped figures and
    // fits the width before init returns.
    reef::Label* const label = reef::Label::createWithBitmapFont(
        "fonts/wenzi.fnt", row.diamonds ? holder->getDiamondString() : holder->getGoldString());
    if (!label) continue;
    label->setName(row.diamonds ? "diamondLabel" : "goldLabel");
    label->setColor(kPanelTextColor);
    label->setAnchorPoint(reef::Vec2(0, row.labelAnchorY));
    label->setPosition(x + is.width / 2 + 20, row.y + is.height * row.heightShare);
    bottomBar->addChild(label);
    (row.diamonds ? diamondLabel : goldLabel) = label;
  }
}

// Builds the sound switch and then the window and service buttons from one table. The name in a
// row selects both the position and the click handler below, so a new row needs a branch for each.
void LobbyScene::createOperationView() {
  const float W = winSize.width;
  const float H = winSize.height;

  if (reef::CheckBox* const sound = SoundSwitch::create()) {
    sound->setPosition(W - 30, H - 10);
    addChild(sound);
  }

  struct Row {
    const char* name;
    const char* normal;
    const char* pressed;
    bool onBar;
    reef::Vec2 anchor;
    float scale;
  };
  const Row rows[] = {
      {"help", "help.png", "help.png", false, {1, 1}, 1.0f},
      {"more", "more.png", "more.png", false, {0, 1}, 1.0f},
      {"exchange", "exchange2.png", "exchange2.png", false, {0, 1}, 0.85f},
      {"store", "ico_store_normal.png", "ico_store_press.png", true, {0.5f, 0.5f}, 1.0f},
      {"onlineRewards", "ico_activity_normal.png", "ico_activity_press.png", true, {0.5f, 0.5f}, 1.0f},
      {"achievements", "ico_hall_rank.png", "ico_hall_rank.png", true, {0.5f, 0.5f}, 1.0f},
  };
  const reef::Size bar = bottomBar ? bottomBar->getContentSize() : reef::Size();
  for (const Row& row : rows) {
    // The bar's own buttons are left out when there is no bar; the buttons along the top are still
    // built.
    if (row.onBar && !bottomBar) continue;
    reef::PushButton* const button = pictureButton(row.normal, row.pressed);
    if (!button) continue;
    const std::string name(row.name);
    // The width before scaling. Positions are worked out from each button's own picture: on a bar
    // 907 wide, with pictures 80 wide, the store centres at 827, onlineRewards at 707 and
    // achievements at 627.
    const float t = button->getNormalPictureSize().width;
    // updatePlayerInfoView looks up the three bar buttons by these names to find where the
    // balances must end, so renaming one means changing it there too.
    button->setName(row.name);
    button->setAnchorPoint(row.anchor);
    button->setScale(row.scale);
    if (name == "help") button->setPosition(W - t - 60, H - 10);
    if (name == "more") button->setPosition(30, H - 10);
    if (name == "exchange") button->setPosition(t + 60, H - 10);
    if (name == "store") button->setPosition(bar.width - t, bar.height / 2);
    if (name == "onlineRewards") button->setPosition(bar.width - 2 * t - 40, bar.height / 2);
    if (name == "achievements") button->setPosition(bar.width - 3 * t - 40, bar.height / 2);

    // The window is built on each tap, not kept. If create returns null, openWindow logs it and
    // the lobby stays as it is.
    if (name == "help") button->setClickHandler([this](reef::PushButton*) { openWindow(HelpLayer::create()); });
    if (name == "more") {
      button->setClickHandler([](reef::PushButton*) { BridgeUtils::getInstance()->showAd(AD_TYPE_MORE); });
    }
    if (name == "exchange")
      button->setClickHandler([](reef::PushButton*) { BridgeUtils::getInstance()->queryPoint(); });
    if (name == "store") button->setClickHandler([this](reef::PushButton*) { openWindow(StoreLayer::create()); });
    if (name == "onlineRewards") {
      button->setClickHandler([this](reef::PushButton*) { openWindow(OnlineRewardsLayer::create()); });
    }
    if (name == "achievements") {
      button->setClickHandler([this](reef::PushButton*) { openWindow(RankListLayer::create()); });
    }
    if (row.onBar) {
      bottomBar->addChild(button);
    } else {
      addChild(button);
    }
  }
}

void LobbyScene::openWindow(CommonLayer* window) {
  if (!window) {
    reef::logError(kTag, "a window could not be built");
    return;
  }
  // The delegate is set and the window is on the stack before it joins the scene, so it is already
  // registered once it can be seen.
  window->setCommonLayerDelegate(this);
  pushLayerToStack(kOrdinaryLayer, window);
  addChild(window, kWindowZOrder);
}

void LobbyScene::onEnter() {
  CommonScene::onEnter();
  // Paired with the disconnect in onExit. Without that, the shared handler would go on calling a
  // lobby that has left the screen.
  CommonMsgHandler::sharedMsgHandler()->resultSignal.connect(this, &LobbyScene::didGetHttpData);
}

void LobbyScene::onExit() {
  CommonScene::onExit();
  CommonMsgHandler::sharedMsgHandler()->resultSignal.disconnect(this);
}

// Writes the current balances into the labels and shrinks them to the free space. It is run at the
// end of init and again after purchase and point-spend results, so it must work on labels that are
// already filled.
void LobbyScene::updatePlayerInfoView() {
  // The balances run from their icons to the first button on the bar.
  float right = bottomBar ? bottomBar->getContentSize().width : winSize.width;
  if (bottomBar) {
    for (const char* name : {"store", "onlineRewards", "achievements"}) {
      if (const reef::Node* const button = bottomBar->getChildByName(name)) {
        // Takes the leftmost edge of the buttons that exist. If that edge is at 587 and a label
        // starts at 150, the label may be 587 - 10 - 150 = 427 wide. Buttons and labels are
        // children of the bar, so their coordinates compare directly.
        right = std::min(right, button->getBoundingBox().minX());
      }
    }
  }
  for (reef::Label* const label : {diamondLabel, goldLabel}) {
    if (!label) continue;
    label->setString(
        NumberText::grouped(label == goldLabel ? player()->getGoldString() : player()->getDiamondString()));
    LabelFit::fitWidth(label, right - 10 - label->getPosition().x, 1.0f);
  }
}

void LobbyScene::onVisibleSizeChanged(const reef::Size& before, const reef::Size& after) {
  CommonScene::onVisibleSizeChanged(before, after);
  winSize = after;
}

int64_t LobbyScene::shownGold() { return player()->getGold() - Player::kBalanceBias; }

void LobbyScene::scrollViewCallBack(reef::ListView* /*list*/, reef::ScrollEvent event) {
  // The test below treats ReachedTop to ReachedRight as one unbroken run of enum values, so the
  // order of reef::ScrollEvent matters here. An event outside that run clears the flag.
  const int code = static_cast<int>(event);
  // A drag that ended against an end must not count as a pick of the card under it.
  scrollFlag = (code >= static_cast<int>(reef::ScrollEvent::ReachedTop) &&
                code <= static_cast<int>(reef::ScrollEvent::ReachedRight))
                   ? 1
                   : 0;
}

void LobbyScene::ListViewClick(reef::ListView* list, reef::ItemEvent event) {
  if (event == reef::ItemEvent::SelectionStart) {
    reef::logInfo(kTag, "room card %d touched", list ? list->getCurSelectedIndex() : -1);
    return;
  }
  // Events other than the start of a selection get here. The flag holds the outcome of the last
  // scroll event, so a pick is dropped after the list has hit an end, until another scroll event
  // clears it.
  if (scrollFlag || !list) return;
  selectRoom(list->getCurSelectedIndex());
}

// Both limits belong to the range, and an upper limit of -1 means none. For limits 1000 and 5000,
// 999 is too little, 1000 and 5000 enter, and 5001 is too much. The index is checked first, so -1
// for no selection is logged and ignored.
void LobbyScene::selectRoom(int index) {
  const std::vector<RoomModel>& rooms = RoomListModel::getInstance()->room_model_list();
  if (index < 0 || index >= static_cast<int>(rooms.size())) {
    reef::logWarn(kTag, "no room row %d", index);
    return;
  }
  const RoomModel& room = rooms[static_cast<size_t>(index)];
  const int64_t g = shownGold();
  if (g < room.goldenLimitMin) {
    // Button order is part of the contract with clickedButtonAtIndex: here cancel is 0 and confirm
    // is 1, while the dialog for too much gold has a single button, so its confirm is 0.
    openDialog(kDialogNotEnoughGold, text("enter_room_not_enough"),
               {text("btn_cancel_title"), text("btn_confirm_title")}, kOrdinaryLayer);
  } else if (room.goldenLimitMax != -1 && room.goldenLimitMax < g) {
    openDialog(kDialogTooMuchGold, text("enter_room_too_enough"), {text("btn_confirm_title")}, kOrdinaryLayer);
  } else {
    enterRoom(room);
  }
}

int LobbyScene::findOtherRoom(const std::vector<RoomModel>& rooms, int64_t shownGold) {
  // The first row is the beginners' room: never offered to a player who outgrew a room.
  for (int i = static_cast<int>(rooms.size()) - 1; i >= 1; --i) {
    // The comparison is strict. With lower limits 0, 1000, 5000 and 20000, 6000 gold gives row 2,
    // but exactly 5000 gives row 1. A table with one row or none gives -1.
    if (rooms[static_cast<size_t>(i)].goldenLimitMin < shownGold) return i;
  }
  return -1;
}

void LobbyScene::enterRoom(const RoomModel& room) {
  GameScene* const game = GameScene::create();
  if (!game) {
    reef::logError(kTag, "the fishing screen could not be built");
    return;
  }
  // The game gets its room before it becomes the running scene. If it could not be built, the
  // lobby simply stays.
  game->setRoomModel(room);
  reef::Engine::get().replaceScene(game);
}

// Shared path for dialogs that need an answer: the tag and delegate are set before show, so a tap
// can be routed back. It returns null if the dialog could not be built, and nothing is pushed
// then.
CommonDialog* LobbyScene::openDialog(int tag, const std::string& message, const std::vector<std::string>& buttons,
                                     int kind) {
  CommonDialog* const dialog = CommonDialog::create(message, buttons);
  if (!dialog) return nullptr;
  dialog->setTag(tag);
  dialog->setDelegate(this);
  dialog->setCommonLayerDelegate(this);
  pushLayerToStack(kind, dialog);
  dialog->show();
  return dialog;
}

void LobbyScene::backBottonClick() {
  openDialog(kDialogLeaveGame, text("exit_game"), {text("btn_cancel_title"), text("btn_confirm_title")},
             kOrdinaryLayer);
}

// The index counts the buttons in the order given when the dialog was opened. In the two-button
// dialogs 1 is the confirming choice, and in the one-button dialogs the button is 0.
void LobbyScene::clickedButtonAtIndex(CommonDialog* dialog, int index) {
  if (!dialog) return;
  switch (dialog->getTag()) {
    case kDialogNotEnoughGold:
      if (index == 1) openWindow(StoreLayer::create());
      break;
    case kDialogTooMuchGold:
      if (index == 0) {
        const std::vector<RoomModel>& rooms = RoomListModel::getInstance()->room_model_list();
        // The room is looked up when the player confirms, with the gold held at that moment. When
        // no row fits, the player stays in the lobby.
        const int other = findOtherRoom(rooms, shownGold());
        if (other >= 0) enterRoom(rooms[static_cast<size_t>(other)]);
      }
      break;
    case kDialogLeaveGame:
      if (index == 1) {
        Analytics::getInstance().end();
        reef::Engine::get().end();
      }
      break;
    case kDialogExchangeOffer:
      if (index == 1) {
        // The points are read again here, not taken from the offer's text, so the amount spent
        // follows the current balance. The waiting overlay is dropped here on cancel, not on
        // confirm.
        BridgeUtils::getInstance()->spendPoint(BridgeUtils::exchangeablePoints(player()->points));
      } else {
        hideWaiting();
      }
      break;
    case kDialogNoPoints:
      hideWaiting();
      break;
    default:
      break;
  }
}

// Handles results by event id, and ids it does not know fall through without effect. The balances
// are redrawn after a purchase result whether it succeeded or failed; a result code of 0 selects
// the success text.
void LobbyScene::didGetHttpData(BaseHttpObject* message) {
  if (!message) return;
  const int eventId = message->eventId;
  if (eventId == kEventPurchase) {
    if (CommonDialog* const notice =
            CommonDialog::create(text(message->resultCode == 0 ? "charge_success" : "charge_fail"))) {
      notice->show();
    }
    updatePlayerInfoView();
  } else if (eventId == BaseHttpObject::kPointSpendEvent) {
    updatePlayerInfoView();
  } else if (eventId == kEventPointsQueried) {
    const int p = player()->points;
    // This buffer hides the parameter of the same name until the end of the branch. That works
    // because the event id was copied out beforehand. Text longer than 511 bytes is cut by
    // snprintf.
    char message[512];
    if (p > 0) {
      // What one exchange can credit, in 64 bits: 5 x points overflows an int.
      const int64_t gold = static_cast<int64_t>(BridgeUtils::exchangeablePoints(p)) * BridgeUtils::kGoldPerPoint;
      std::snprintf(message, sizeof message, "%s%d%s%lld%s", text("exchange_tip_1").c_str(), p,
                    text("exchange_tip_2").c_str(), static_cast<long long>(gold), text("exchange_tip_3").c_str());
      // Built by hand because openDialog takes no title; the remaining steps match it. The dialog
      // is pushed as kUnclosableLayer, like the one for no points. For both, the overlay is
      // dropped in clickedButtonAtIndex, so the answer has to come through a button.
      CommonDialog* const dialog =
          CommonDialog::create(text("exchange_title"), message, {text("btn_cancel_title"), text("exchange_btn_title")});
      if (!dialog) return;
      dialog->setTag(kDialogExchangeOffer);
      dialog->setDelegate(this);
      dialog->setCommonLayerDelegate(this);
      pushLayerToStack(kUnclosableLayer, dialog);
      dialog->show();
    } else {
      std::snprintf(message, sizeof message, "%s%d", text("exchange_tip_1").c_str(), p);
      openDialog(kDialogNoPoints, message, {text("btn_confirm_title")}, kUnclosableLayer);
    }
  }
}
