/*
 * Builds the player's panel with avatar, diamond count and gold count, and keeps the two numbers
 * in step with the player's balances. The balances stay in the shared player object, which is
 * fetched again for each operation; the widget holds only the labels that draw them. Payments
 * change the player first and then redraw the affected label, while a plain refresh redraws both.
 * All number text passes through one helper that groups the digits and fits them to the panel.
 */
#include "game/PlayerInfoWidget.h"

#include <cstdint>

#include "app/CommonGlobal.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/PushButton.h"
#include "player/Player.h"
#include "services/NumberText.h"
#include "ui/LabelFit.h"

namespace {
constexpr const char* kTag = "PlayerInfoWidget";
constexpr float kPanelWidth = 300.0f;
constexpr float kAvatarWidth = 50.0f;
constexpr float kNumberScale = 0.8f;
constexpr float kRightMargin = 14.0f;  // the panel's rim
constexpr reef::Rgb kNumberColour{248, 201, 113};

Player* player() { return CommonGlobal::getInstance()->getPlayer(); }

// The empty sprite replaces a picture that fails to load, because init positions the number labels
// from the icon without a null check.
reef::Sprite* pictureOrEmpty(const char* name) {
  reef::Sprite* const sprite = reef::Sprite::createWithFile(name);
  return sprite ? sprite : reef::Sprite::create();
}

// May return null when the font can't be loaded. The label field then stays null, and show skips
// it, so payments still reach the player.
reef::Label* numberLabel(const std::string& text) {
  reef::Label* const label = reef::Label::createWithBitmapFont("fonts/wenzi.fnt", text, reef::TextAlign::Left);
  if (label) label->setColor(kNumberColour);
  return label;
}
}  // namespace

PlayerInfoWidget* PlayerInfoWidget::create() { return reef::make<PlayerInfoWidget>(); }

bool PlayerInfoWidget::init() {
  if (!reef::Control::init()) return false;

  // Held as a plain node so that the rest of init can add children to either the stretched picture
  // or its fallback. The fallback has height 0, which puts the avatar's centre at y = -5.
  reef::Node* background = reef::NineSlice::create("game_player_info_bg.png");
  if (auto* const slice = dynamic_cast<reef::NineSlice*>(background)) {
    const reef::Size picture = slice->getOriginalSize();
    slice->setPreferredSize(reef::Size(kPanelWidth, picture.height));
  } else {
    reef::logWarn(kTag, "no panel picture; the numbers still show");
    background = reef::Node::create();
    background->setContentSize(reef::Size(kPanelWidth, 0));
  }
  background->setName("background");
  background->setAnchorPoint(reef::Vec2(0.5f, 0.0f));
  background->setPosition(0, 0);
  addChild(background);
  const float backgroundHeight = background->getContentSize().height;

  float avatarWidth = 0.0f;
  if (reef::PushButton* const avatar = reef::PushButton::create("default_m0.png", "default_m0.png", "")) {
    const reef::Size picture = avatar->getNormalPictureSize();
    avatar->setName("Title Button");
    avatar->setNineSliceEnabled(true);
    avatar->setContentSize(picture);
    avatar->setPosition(picture.width / 2 + 18, backgroundHeight / 2 - 5);
    // Scales the avatar to 50 units wide: a picture 100 wide gets 0.5. The check avoids dividing
    // by zero for an empty picture.
    if (picture.width > 0) avatar->setScale(kAvatarWidth / picture.width);
    background->addChild(avatar);
    avatarWidth = avatar->getContentSize().width;
  }

  reef::Sprite* const diamond = pictureOrEmpty("diamond.png");
  diamond->setName("diamondIcon");
  diamond->setAnchorPoint(reef::Vec2(0, 0));
  diamond->setPosition(avatarWidth + 30, 35);
  diamond->setScale(0.3f);
  background->addChild(diamond);

  diamondLabel = numberLabel(player()->getDiamondString());
  if (diamondLabel) {
    const reef::Size icon = diamond->getContentSize();
    diamondLabel->setName("diamonds");
    diamondLabel->setAnchorPoint(reef::Vec2(0.0f, 0.3f));
    diamondLabel->setPosition(diamond->getPosition().x + icon.width / 2 + 10,
                              diamond->getPosition().y + icon.height / 10);
    background->addChild(diamondLabel);
    // Must follow setPosition, since show works out the free width from the label's x.
    show(diamondLabel, player()->getDiamondString());
  }

  reef::Sprite* const gold = pictureOrEmpty("ico_common_sycee.png");
  gold->setName("goldIcon");
  gold->setAnchorPoint(reef::Vec2(0, 0));
  gold->setPosition(avatarWidth + 30, 5);
  gold->setScale(0.4f);
  background->addChild(gold);

  goldLabel = numberLabel(player()->getGoldString());
  if (goldLabel) {
    const reef::Size icon = gold->getContentSize();
    goldLabel->setName("gold");
    goldLabel->setAnchorPoint(reef::Vec2(0.0f, 0.4f));
    goldLabel->setPosition(gold->getPosition().x + icon.width / 2 + 20, gold->getPosition().y + icon.height / 5);
    background->addChild(goldLabel);
    show(goldLabel, player()->getGoldString());
  }
  return true;
}

// The caller compares the price with the balance beforehand; here the amount is simply added with
// its sign reversed, so it must be positive to be a charge.
void PlayerInfoWidget::consumeGold(int64_t amount) {
  Player* const holder = player();
  holder->addGold(-amount);
  show(goldLabel, holder->getGoldString());
}

void PlayerInfoWidget::consumeDiamond(int64_t amount) {
  Player* const holder = player();
  holder->addDiamond(-amount);
  show(diamondLabel, holder->getDiamondString());
}

void PlayerInfoWidget::updateInfo() {
  Player* const holder = player();
  show(diamondLabel, holder->getDiamondString());
  show(goldLabel, holder->getGoldString());
}

void PlayerInfoWidget::show(reef::Label* label, const std::string& balance) {
  if (!label) return;
  label->setString(NumberText::grouped(balance));
  // Fitted after the text is set, because the width depends on the new digits. The room runs from
  // the label's left edge to the rim: at x = 100 it is 300 - 14 - 100 = 186.
  LabelFit::fitWidth(label, kPanelWidth - kRightMargin - label->getPosition().x, kNumberScale);
}
