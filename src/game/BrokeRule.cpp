/*
 * Turns what a fire check saw into a change of the bubble, using two flags: what is on screen, and
 * what this hold was told.
 */
#include "game/BrokeRule.h"

BrokeRule::Change BrokeRule::step(bool touching, bool fireDue, bool canPay) {
  // Needs no touch: gold that arrives after the finger lifts still takes the bubble down.
  if (shown && canPay) {
    shown = false;
    return Change::Hide;
  }
  if (!shown && !toldThisHold && touching && fireDue && !canPay) {
    shown = true;
    toldThisHold = true;
    return Change::Show;
  }
  return Change::None;
}

bool BrokeRule::canPay(int64_t price, int64_t heldGold, int64_t bias) { return price + bias < heldGold; }

bool BrokeRule::pulseMinus(int64_t price, int64_t heldGold, int64_t bias, int level) {
  return level > 1 && price > heldGold - bias;
}
