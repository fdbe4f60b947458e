/*
 * Shows a net at a given point, gives it a contact body and lets it remove itself when its
 * animation ends. create() sets the position before init() attaches the body and starts the
 * animation.
 */
#include "combat/NetWidget.h"

#include <string>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/FadeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/TurnActions.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Body.h"
#include "game/ContactBody.h"

NetWidget* NetWidget::create(const reef::Vec2& position) {
  NetWidget* const net = reef::spawn<NetWidget>();
  net->setPosition(position);
  return net->init() ? net : nullptr;
}

bool NetWidget::init() {
  if (!reef::Control::init()) return false;
  static const std::string picture = "net_elementary_01.png";  // a storm opens dozens of nets a frame
  sprite = reef::Sprite::createWithFrameName(picture);
  if (!sprite) {
    reef::logWarn("NetWidget", "no net frame %s", picture.c_str());
    sprite = reef::Sprite::create();
  }
  // The body takes its size from the picture, so the sprite must exist first.
  setBody(createNetBody(sprite->getContentSize()));
  addChild(sprite);
  // The steps before the fade take 0.40 s and the longer half of the Spawn 0.25 s, which makes the
  // 0.65 s of kLifetime; change them together. RemoveSelf has to stay last.
  runAction(reef::Sequence::create({
      reef::ScaleTo::create(0.08f, 1.0f),
      reef::ScaleTo::create(0.09f, 0.9f),
      reef::ScaleTo::create(0.10f, 1.05f),
      reef::DelayTime::create(0.13f),
      reef::Spawn::create({reef::FadeOut::create(0.25f), reef::ScaleTo::create(0.2f, 0.1f)}),
      reef::RemoveSelf::create(),
  }));
  return true;
}
