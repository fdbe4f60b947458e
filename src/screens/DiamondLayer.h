#pragma once
// The diamond tab of the store: GoldLayer's card row over the diamond packs.
#include "screens/GoldLayer.h"

class DiamondLayer : public GoldLayer {
 public:
  static DiamondLayer* create();

  DiamondLayer() : GoldLayer(ShopModel::kTypeDiamond) {}
};
