/*
 * Draws the two hints for a player short of gold. update() feeds the rule, which answers with a
 * change to show or hide the bubble, while the pulse follows its own price test on every call. The
 * bubble also ends by itself and reports that to the rule, so that the two stay in step.
 */
#include "game/BrokeBubble.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/FadeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/TurnActions.h"
#include "engine/core/Language.h"
#include "engine/core/Object.h"
#include "engine/scene/Action.h"
#include "engine/scene/Label.h"
#include "player/Player.h"
#include "services/LanguageUtils.h"
#include "ui/CommonDialog.h"

namespace {
constexpr int kShowAction = 1;
constexpr int kPulseAction = 2;
constexpr float kTextMargin = 28.0f;
constexpr reef::Rgba kTextColour{255, 244, 214, 255};
}  // namespace

BrokeBubble* BrokeBubble::create(reef::Node* minusButton) {
  BrokeBubble* const made = reef::make<BrokeBubble>();
  // Stored after make() has returned, so the constructor cannot use it; setPulsing() reads it when
  // a pulse starts.
  if (made) made->minusButton = minusButton;
  return made;
}

bool BrokeBubble::init() {
  if (!reef::Node::init()) return false;
  // Built with the screen, hidden: the first broke moment loads nothing.
  reef::Sprite* const picture = reef::Sprite::createWithFile("efc_broke_bubble.png");
  // A plain node takes the place of a missing picture, so the text still has a parent to hang on.
  bubble = picture ? static_cast<reef::Node*>(picture) : reef::Node::create();
  bubble->setName("brokeBubble");
  bubble->setAnchorPoint(reef::Vec2(0.5f, 0.0f));
  bubble->setVisible(false);
  addChild(bubble);
  const reef::Size size = bubble->getContentSize();
  // The picture's tail takes its lowest fifth; the text sits in the body above it.
  if (reef::Label* const text = reef::Label::createWithSystemFont(CommonDialog::text("broke_tip"), "", 24,
                                                                  reef::Size(size.width - 2 * kTextMargin, 0),
                                                                  reef::TextAlign::Center, reef::TextVAlign::Center)) {
    if (LanguageUtils::getInstance()->getLocalLanguage() == reef::Language::Chinese)
      text->setLineBreakWithoutSpace(true);
    text->setName("brokeTip");
    text->setTextColor(kTextColour);
    // The body spans 0.2 to 1.0 of the height, and 0.6 is its middle.
    text->setPosition(size.width / 2, size.height * 0.6f);
    bubble->addChild(text);
  }

  glow = reef::Sprite::createWithFile("efc_minus_glow.png");
  if (glow) {
    glow->setName("minusPulse");
    glow->setBlendMode(reef::BlendMode::Additive);
    glow->setVisible(false);
    // A child of this node and not of bubble, so it can pulse while the bubble is hidden.
    addChild(glow);
  }
  return true;
}

void BrokeBubble::update(bool touching, bool fireDue, int64_t price, int64_t heldGold, int level) {
  const bool canPay = BrokeRule::canPay(price, heldGold, Player::kBalanceBias);
  switch (rule.step(touching, fireDue, canPay)) {
    case BrokeRule::Change::Show:
      show();
      break;
    case BrokeRule::Change::Hide:
      hide();
      break;
    case BrokeRule::Change::None:
      break;
  }
  // With the price equal to the shown gold a shot cannot be paid, yet the pulse stays off: it
  // needs the price to be higher.
  setPulsing(BrokeRule::pulseMinus(price, heldGold, Player::kBalanceBias, level));
}

void BrokeBubble::show() {
  bubble->stopActionByTag(kShowAction);
  bubble->setVisible(true);
  // Opacity and scale are set afresh because an earlier run ended faded out or was stopped midway.
  bubble->setOpacity(0);
  bubble->setScale(0.6f);
  reef::Action* const pop =
      reef::Spawn::create({reef::FadeIn::create(0.15f), reef::EaseBackOut::create(reef::ScaleTo::create(0.25f, 1.0f))});
  // The pop lasts as long as its longer part, 0.25; with 1.95 of waiting and 0.3 of fading that
  // makes 2.5 seconds.
  reef::Action* const life = reef::Sequence::create(
      {pop, reef::DelayTime::create(kShownSeconds - 0.55f), reef::FadeOut::create(0.3f), reef::CallFunc::create([this] {
         bubble->setVisible(false);
         // Without this the rule would still count the bubble as shown, and a later hold could not
         // bring it up until a shot had become payable.
         rule.expired();
       })});
  life->setTag(kShowAction);
  bubble->runAction(life);
}

void BrokeBubble::hide() {
  bubble->stopActionByTag(kShowAction);
  bubble->setVisible(false);
}

void BrokeBubble::setPulsing(bool on) {
  // update() calls this at every fire check; returning when nothing changes lets the running beat
  // go on instead of restarting.
  if (on == pulsing || !glow) return;
  pulsing = on;
  glow->stopActionByTag(kPulseAction);
  glow->setVisible(on);
  if (!on) return;
  if (minusButton) {
    const reef::Size size = minusButton->getContentSize();
    // The button and the glow have different parents, so the centre goes through world space. It
    // is taken once, as the pulse starts.
    const reef::Vec2 centre = minusButton->convertToWorldSpace(reef::Vec2(size.width / 2, size.height / 2));
    glow->setPosition(convertToNodeSpace(centre));
  }
  glow->setScale(0.85f);
  glow->setOpacity(255);
  reef::Action* const beat = reef::RepeatForever::create(reef::Sequence::create(
      {reef::Spawn::create({reef::ScaleTo::create(0.4f, 1.2f), reef::FadeTo::create(0.4f, 110)}),
       reef::Spawn::create({reef::ScaleTo::create(0.4f, 0.85f), reef::FadeTo::create(0.4f, 255)})}));
  beat->setTag(kPulseAction);
  glow->runAction(beat);
}
