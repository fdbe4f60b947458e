#include "combat/BulletWidget.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Body.h"
#include "engine/scene/Engine.h"
#include "game/ContactBody.h"

namespace {
constexpr float kPi = 3.1415927f;
uint64_t lastSerial = 0;
}  // namespace

BulletWidget* BulletWidget::create(const reef::Vec2& position, float direction, const BulletModel& row) {
  BulletWidget* const bullet = reef::spawn<BulletWidget>();
  bullet->setPosition(position);
  const double radians = static_cast<double>(direction) / 180.0 * M_PI;
  bullet->velocity =
      reef::Vec2(static_cast<float>(std::cos(radians) * kSpeed), static_cast<float>(std::sin(radians) * kSpeed));
  bullet->direction = direction;
  bullet->model = row;
  bullet->serial = ++lastSerial;
  return bullet->init() ? bullet : nullptr;
}

bool BulletWidget::init() {
  if (!reef::Control::init()) return false;
  const std::string frame = model.reslId + ".png";
  sprite = reef::Sprite::createWithFrameName(frame);
  if (!sprite) {
    // Keep flying without a picture rather than lose a shot that was paid for.
    reef::logWarn("BulletWidget", "no bullet frame %s", frame.c_str());
    sprite = reef::Sprite::create();
  }
  setBody(createContactBody(reef::Size(kBoxSide, kBoxSide), kBulletGroup));
  setRotation(90.0f - direction);
  addChild(sprite);
  scheduleUpdate();
  return true;
}

void BulletWidget::update(float /*dt*/) {
  const reef::Size win = reef::Engine::get().getWinSize();
  const reef::Vec2& at = getPosition();
  const float nx = at.x + velocity.x;
  const float ny = at.y + velocity.y;
  const bool bouncedX = nx <= 0 || nx >= win.width;
  const bool bouncedY = ny <= 0 || ny >= win.height;
  if (bouncedX) velocity.x = -velocity.x;
  if (bouncedY) velocity.y = -velocity.y;
  // The heading changes only at a bounce; two hundred shots in flight need not ask atan
  // every frame for the same angle.
  if (!headingKnown || bouncedX || bouncedY) {
    const float slope = std::atan(velocity.y / velocity.x);
    const float a = velocity.x >= 0 ? slope * 180.0f / kPi : (slope - kPi) * 180.0f / kPi;
    heading = 90.0f - a;
    headingKnown = true;
  }
  setRotation(heading);
  // Beyond the edge is fine: the reflected velocity brings it back next frame.
  setPosition(nx, ny);
}
