#pragma once
// The panel at the bottom left of the fishing screen: avatar, diamonds and gold. Every price
// and payout on that screen passes through here, so the stored balance and the shown number
// change together. Nothing here checks affordability; the callers do.
#include <cstdint>
#include <string>

#include "engine/scene/Label.h"
#include "engine/ui/Control.h"

class PlayerInfoWidget : public reef::Control {
 public:
  static PlayerInfoWidget* create();
  bool init() override;

  // Takes `amount` from the held gold (a negative amount credits it) and redraws.
  void consumeGold(int64_t amount);
  void consumeDiamond(int64_t amount);
  // Redraws both numbers after the balances changed elsewhere (a purchase).
  void updateInfo();

  reef::Label* getGoldLabel() const { return goldLabel; }
  reef::Label* getDiamondLabel() const { return diamondLabel; }

  PlayerInfoWidget() = default;

 private:
  // Grouped, and shrunk to stay inside the panel up to the largest balance.
  static void show(reef::Label* label, const std::string& balance);

  reef::Label* goldLabel = nullptr;  // children of the background
  reef::Label* diamondLabel = nullptr;
};
