#pragma once
// One flying bullet: 20 points per frame along its direction, bouncing off the window's
// edges, until the scene's contact handler turns it into a net.
#include <cstdint>

#include "data/BulletModel.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Control.h"

class BulletWidget : public reef::Control {
 public:
  static constexpr float kSpeed = 20.0f;  // design points per frame, whatever the frame rate
  static constexpr float kBoxSide = 20.0f;

  // `direction` in degrees counter-clockwise from the right. nullptr if init fails.
  static BulletWidget* create(const reef::Vec2& position, float direction, const BulletModel& row);

  bool init() override;
  // Ignores dt on purpose: the speed is per frame.
  void update(float dt) override;

  void setRate(int value) { rate = value; }
  int getRate() const { return rate; }
  const BulletModel& getModel() const { return model; }
  const reef::Vec2& getVelocity() const { return velocity; }
  // Given at creation; no later bullet has the same one.
  uint64_t getSerial() const { return serial; }

  BulletWidget() = default;

 private:
  reef::Sprite* sprite = nullptr;  // child
  reef::Vec2 velocity;
  float heading = 0.0f;  // the turn that faces the velocity, once worked out
  bool headingKnown = false;
  float direction = 0.0f;
  int rate = 1;
  BulletModel model;
  uint64_t serial = 0;
};
