#pragma once
// The broke moment on the fishing screen: a short bubble above the cannon saying what to do
// when the held finger cannot pay for a shot, and a glow pulsing on the cannon's minus
// button while the price is above the shown gold. BrokeRule decides; this only draws.
// Takes no touches, so nothing under it is blocked.
#include <cstdint>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "game/BrokeRule.h"

class BrokeBubble : public reef::Node {
 public:
  static constexpr float kShownSeconds = 2.5f;

  // `minusButton` is the cannon's level-down button (may be null: then nothing pulses).
  static BrokeBubble* create(reef::Node* minusButton);
  bool init() override;

  void holdBegan() { rule.holdBegan(); }
  // Once per fire check, with what that check saw.
  void update(bool touching, bool fireDue, int64_t price, int64_t heldGold, int level);

  const BrokeRule& getRule() const { return rule; }
  bool isPulsing() const { return pulsing; }

  BrokeBubble() = default;

 private:
  void show();
  void hide();
  void setPulsing(bool on);

  BrokeRule rule;
  reef::Node* minusButton = nullptr;  // not owned: the cannon's
  reef::Node* bubble = nullptr;       // child; holds the picture and the text
  reef::Sprite* glow = nullptr;       // child
  bool pulsing = false;
};
