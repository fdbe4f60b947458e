/*
 * Builds the cannon from nested sprites, keeps its level and turns a target point into a flying
 * bullet. The level buttons go through set_cannon_level(), which changes the barrel picture and
 * the price together. fire() checks the target, turns the barrel, converts the rotation to a
 * flight direction, places the bullet at the muzzle and hands it to the current scene. Two angle
 * conventions meet here: rotations run clockwise from up, flight directions counter-clockwise from
 * the right.
 */
#include "combat/CannonWidget.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "combat/BulletWidget.h"
#include "data/BetteryModel.h"
#include "data/BulletMapModel.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/PushButton.h"
#include "game/GameScene.h"
#include "services/AudioManager.h"

namespace {
constexpr const char* kTag = "CannonWidget";
constexpr float kPi = 3.1415927f;

// Null when the button cannot be created; init() then builds the cannon without it.
reef::PushButton* levelButton(const char* normal, const char* pressed) {
  reef::PushButton* const button = reef::PushButton::create(normal, pressed, pressed);
  if (!button) return nullptr;
  button->setNineSliceEnabled(false);
  button->setContentSize(button->getNormalPictureSize());
  button->setAnchorPoint(reef::Vec2(0.5f, 0.0f));
  return button;
}

// The empty sprite stands in for a missing picture, so the members and the layout code can use the
// result without a null check.
reef::Sprite* pictureOrEmpty(const char* name) {
  reef::Sprite* const sprite = reef::Sprite::createWithFile(name);
  return sprite ? sprite : reef::Sprite::create();
}
}  // namespace

CannonWidget* CannonWidget::create() { return reef::make<CannonWidget>(); }

bool CannonWidget::init() {
  if (!reef::Control::init()) return false;

  base = pictureOrEmpty("cannon_dizuo_01.png");
  base->setAnchorPoint(reef::Vec2(0.5f, 0.0f));
  base->setPosition(0, 0);
  addChild(base);
  const float bw = base->getContentSize().width;

  level = kMinLevel;

  if (reef::PushButton* const down = levelButton("cannon_sub_normal_01.png", "cannon_sub_pressed_01.png")) {
    down->setName("levelDown");
    down->setPosition(5, 0);
    // Steps down with a wrap while staying in 1..10: level 5 gives 13 % 10 + 1 = 4, and level 1
    // gives 9 % 10 + 1 = 10.
    down->setClickHandler([this](reef::PushButton*) { set_cannon_level((level + 8) % 10 + 1); });
    base->addChild(down);
  }
  if (reef::PushButton* const up = levelButton("cannon_plus_normal_01.png", "cannon_plus_pressed_01.png")) {
    up->setName("levelUp");
    up->setPosition(bw - 5, 0);
    // Level 9 gives 10, and level 10 gives 0 + 1 = 1.
    up->setClickHandler([this](reef::PushButton*) { set_cannon_level(level % 10 + 1); });
    base->addChild(up);
  }

  char barrelName[32];
  std::snprintf(barrelName, sizeof barrelName, "connon_%02d_01.png", level);
  barrel = pictureOrEmpty(barrelName);
  barrel->setName("barrel");
  barrel->setAnchorPoint(reef::Vec2(0.5f, 0.0f));
  barrel->setPosition(bw / 2, kPivotHeight);
  base->addChild(barrel, 1);

  reef::Sprite* const plate = pictureOrEmpty("cannon_level_bg.png");
  plate->setName("levelPlate");
  plate->setAnchorPoint(reef::Vec2(0.5f, 0.0f));
  plate->setPosition(bw / 2, 0);
  base->addChild(plate);

  // The "1" stays until set_cannon_level() first runs, as init() does not work out a price.
  priceLabel = reef::Label::createWithBitmapFont("fonts/title3.fnt", "1", reef::TextAlign::Left);
  if (priceLabel) {
    priceLabel->setName("price");
    const reef::Size ps = plate->getContentSize();
    priceLabel->setPosition(ps.width / 2, ps.height / 2);
    plate->addChild(priceLabel);
  }
  return true;
}

void CannonWidget::set_cannon_level(int value) {
  level = value;
  const std::string picture = BetteryModel::getInstance()->getModel(level).getReslId() + "_01.png";
  if (reef::Texture* const texture = reef::TextureCache::get().load(picture)) {
    barrel->setTexture(texture);
    // The visible rectangle follows the new picture's size, since barrels of different levels need
    // not be equally large.
    const reef::Size s = texture->getContentSize();
    barrel->setTextureRect(reef::Rect(0, 0, s.width, s.height));
  } else {
    reef::logWarn(kTag, "no barrel picture %s for level %d", picture.c_str(), level);
  }
  // Only the scene that is alive has a room: asking getInstance() here would build one.
  int rate = 0;
  // With no live scene the rate stays 0 and the plate shows 0. At level 3 in a room of rate 10 it
  // shows 30.
  if (GameScene* const scene = GameScene::current()) rate = scene->getRoomModel()->rate;
  if (priceLabel) priceLabel->setString(std::to_string(level * rate));
}

// The arctangent cannot tell left from right, so half a turn is taken off for targets on the left.
// From (0, 0), the target (10, 10) returns 45, while (-10, 10) gives a = -45 - 180 = -225 and
// returns 315. Straight up divides by zero, but the infinite slope still gives a clean 0.
float CannonWidget::getRotateAngle(const reef::Vec2& target) const {
  const reef::Vec2& at = getPosition();
  const float dx = target.x - at.x;
  const float dy = target.y - at.y;
  const float slope = std::atan(dy / dx);
  const float a = dx >= 0 ? slope * 180.0f / kPi : (slope - kPi) * 180.0f / kPi;
  return 90.0f - a;
}

bool CannonWidget::canAimAt(const reef::Vec2& target) const { return std::isfinite(getRotateAngle(target)); }

void CannonWidget::rotateCannon(const reef::Vec2& target) {
  const float angle = getRotateAngle(target);
  // A NaN rotation makes the barrel vanish; the last good one is the best guess.
  if (std::isfinite(angle)) barrel->setRotation(angle);
}

// Turns clockwise-from-up into counter-clockwise-from-right: 0 gives 450 % 360 = 90, 90 gives 0,
// and 315 gives 135. The fraction is cut before the subtraction, so 30.7 gives 60.
int CannonWidget::directionForRotation(float rotation) {
  // Converting a NaN or huge float to int is undefined: such a rotation has no direction.
  if (!(rotation > -3600.0f && rotation < 3600.0f)) return 90;
  // Truncated, then a non-negative remainder: rotations run from -90 up to 360.
  const int whole = static_cast<int>(rotation);
  return ((450 - whole) % 360 + 360) % 360;
}

bool CannonWidget::fire(const reef::Vec2& target) {
  if (!canAimAt(target)) {
    reef::logWarn(kTag, "no direction to (%g, %g): nothing fired", static_cast<double>(target.x),
                  static_cast<double>(target.y));
    return false;
  }
  // Sound and turn come before the bullet is built, so a failure further down still leaves both
  // done. A target without direction has already returned and uses up no sound.
  AudioManager::getInstance()->playSound(kShotSounds[shotsFired++ % std::size(kShotSounds)]);
  rotateCannon(target);
  // The bullet flies in whole degrees, while the barrel keeps the fractional angle.
  const int d = directionForRotation(getRotateAngle(target));

  // Starts the bullet 10 points beyond the barrel's tip, measured from the pivot. A barrel 100
  // high pointing straight up puts it 110 + 45 = 155 above the cannon's position.
  const double h = static_cast<double>(barrel->getContentSize().height) + 10.0;
  const double radians = d * 3.141593 / 180.0;
  const reef::Vec2& at = getPosition();
  const reef::Vec2 muzzle(static_cast<float>(at.x + h * std::cos(radians)),
                          static_cast<float>(at.y + h * std::sin(radians) + kPivotHeight));

  const int bulletId = BetteryModel::getInstance()->getModel(level).getBulletId();
  const BulletModel row = BulletMapModel::getInstance()->getBulletModel(bulletId);
  BulletWidget* const bullet = BulletWidget::create(muzzle, static_cast<float>(d), row);
  if (!bullet) {
    reef::logError(kTag, "bullet %d could not be built", bulletId);
    return false;
  }
  // This is the cannon's level, not the room's rate that set_cannon_level() multiplies by.
  bullet->setRate(level);
  GameScene* const scene = GameScene::current();
  if (!scene) {
    reef::logWarn(kTag, "no fishing screen to fire into");
    return false;
  }
  scene->addChild(bullet, kBulletZ);
  return true;
}
