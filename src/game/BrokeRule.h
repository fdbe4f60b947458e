#pragma once
// When the fishing screen tells a broke player why the held finger does nothing: once per
// hold, as soon as a shot falls due that the shown gold cannot pay, and gone the moment a
// shot can be paid again. Plain state, fed once per fire check; it decides, the bubble draws.
#include <cstdint>

class BrokeRule {
 public:
  enum class Change { None, Show, Hide };

  // A finger went down: this hold has not been told yet.
  void holdBegan() { toldThisHold = false; }
  // touching: a finger is held; fireDue: the fire interval has passed, so a shot would go
  // now; canPay: the shot's price can be paid.
  Change step(bool touching, bool fireDue, bool canPay);
  // The bubble went on its own (it only stays a short while).
  void expired() { shown = false; }
  bool isShown() const { return shown; }

  // The automatic fire's own test: the shown gold (held minus the bias) must exceed the price.
  static bool canPay(int64_t price, int64_t heldGold, int64_t bias);
  // Whether the minus button should pulse: the price is above the shown gold and a lower
  // level exists (at level 1 the minus button wraps round to the dearest level).
  static bool pulseMinus(int64_t price, int64_t heldGold, int64_t bias, int level);

 private:
  bool toldThisHold = false;
  bool shown = false;
};
