#pragma once
// The gold tab of the store: a horizontal row of cards, one per gold pack of the shop table
// but the last. A tap on a card (not the end of a drag) starts its real-money purchase.
// DiamondLayer is the same list over the diamond packs.
#include <functional>
#include <vector>

#include "data/ShopModel.h"
#include "engine/ui/ListView.h"
#include "ui/CommonLayer.h"

class GoldLayer : public CommonLayer {
 public:
  using PurchaseHandler = std::function<void(ShopModel&)>;

  static GoldLayer* create();
  bool init() override;

  void createListView();
  // Selection end (1) while not scrolling buys the selected item; selection start does nothing.
  void listViewClick(reef::ListView* list, reef::ItemEvent event);
  // Scrolling (4) sets the flag; any other scroll event clears it.
  void scrollViewCallBack(reef::ListView* list, reef::ScrollEvent event);

  // Replaces the purchase flow (tests); by default the host's payment service.
  void setPurchaseHandler(PurchaseHandler handler) { purchase = std::move(handler); }

  int getItemType() const { return itemType; }
  const std::vector<ShopModel>& getItems() const { return items; }
  bool isScrolling() const { return scrolling; }
  reef::ListView* getListView() const { return listView; }

  GoldLayer() : GoldLayer(ShopModel::kTypeGold) {}

 protected:
  explicit GoldLayer(int type) : itemType(type) {}

 private:
  const int itemType;
  std::vector<ShopModel> items;
  bool scrolling = false;
  reef::ListView* listView = nullptr;  // child; not owned
  PurchaseHandler purchase;
};
