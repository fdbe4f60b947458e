#pragma once
// The store: a full-screen window with a gold tab and a diamond tab of purchasable packs
// and a bottom bar with the player's balances, redrawn when a purchase result arrives
// while the store is on screen.
#include "services/Signal.h"
#include "ui/CommonLayer.h"

class BaseHttpObject;

namespace reef {
class Label;
class LayerSwitcher;
}  // namespace reef

class StoreLayer : public CommonLayer, public has_slots {
 public:
  static StoreLayer* create();
  bool init() override;
  void onEnter() override;
  void onExit() override;

  // Purchase results (50001) redraw the bottom bar; other records are ignored.
  void didGetHttpData(BaseHttpObject* record);
  void updatePlayerInfoView();

  reef::LayerSwitcher* getTabs() const { return tabs; }
  reef::Label* getGoldLabel() const { return goldLabel; }
  reef::Label* getDiamondLabel() const { return diamondLabel; }

  StoreLayer() = default;

 private:
  reef::LayerSwitcher* tabs = nullptr;  // child
  reef::Label* goldLabel = nullptr;     // child; not owned
  reef::Label* diamondLabel = nullptr;  // child; not owned
};
