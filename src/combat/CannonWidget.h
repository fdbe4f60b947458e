#pragma once
// The player's cannon at the bottom centre of the fishing screen: base, a barrel that turns
// toward the finger, level buttons 1..10 that wrap, and a plate with the price of a shot.
// It only turns and launches; the scene decides when to fire and takes the gold.
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Control.h"

class CannonWidget : public reef::Control {
 public:
  static constexpr int kMinLevel = 1;
  static constexpr int kMaxLevel = 10;
  // With the nets, under the cannon's plate and price.
  static constexpr int kBulletZ = 2;
  static constexpr float kPivotHeight = 45.0f;  // the barrel turns about this point above the base
  // Three slightly different shots played in turn: the one sound heard most never drills.
  static constexpr const char* kShotSounds[] = {"audio/shoot.mp3", "audio/shoot_2.mp3", "audio/shoot_3.mp3"};

  static CannonWidget* create();
  bool init() override;

  int getLevel() const { return level; }
  // Refreshes the barrel picture and the price (level x the current room's rate). The
  // name is kept on purpose (docs/architecture.md).
  void set_cannon_level(int value);
  // Engine rotation (degrees clockwise from up) that points from the cannon's position at
  // `target`, both in the parent's space. Not a number when the target gives no direction:
  // the cannon's own position, or coordinates beyond a float's range on both axes.
  float getRotateAngle(const reef::Vec2& target) const;
  // Whether `target` gives a direction to turn and fire in.
  bool canAimAt(const reef::Vec2& target) const;
  // Turns the barrel; a target that gives no direction keeps the last good rotation.
  void rotateCannon(const reef::Vec2& target);
  // Turns and launches one bullet into the current game scene; takes no gold. False, with
  // nothing launched, when the target gives no direction or no bullet could be built.
  bool fire(const reef::Vec2& target);

  // The whole-degree flight direction (counter-clockwise from the right) for a finite
  // rotation; 90 (straight up) for any other.
  static int directionForRotation(float rotation);

  reef::Sprite* getBarrel() const { return barrel; }
  reef::Label* getPriceLabel() const { return priceLabel; }

  CannonWidget() = default;

 private:
  reef::Sprite* base = nullptr;       // child of the widget
  reef::Sprite* barrel = nullptr;     // child of the base
  reef::Label* priceLabel = nullptr;  // child of the plate
  int level = kMinLevel;
  unsigned shotsFired = 0;  // picks the shot's sound
};
