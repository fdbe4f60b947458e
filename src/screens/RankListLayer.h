#pragma once
// The achievement window: how many of each of the six special fish kinds the player has
// caught, from 1020 down to 1015. Read-only apart from its close button; the counts are
// those at opening time.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/ListView.h"
#include "ui/CommonLayer.h"

namespace reef {
class NineSlice;
}  // namespace reef

class RankListLayer : public CommonLayer {
 public:
  // One list row: fish id and its catch count.
  using Row = std::pair<int, int>;
  static constexpr int kFirstFish = 1020;
  static constexpr int kLastFish = 1015;

  static RankListLayer* create();
  bool init() override;

  // Builds the list from a copy of the player's catch counts.
  void createListView();
  // The rows a rank list gives: one per entry, fish 1020 downwards, never below 1015; a
  // missing id counts 0.
  static std::vector<Row> rowsFor(const std::map<std::string, int>& ranks);

  // Registered with the list; the window is read-only.
  void listViewClick(reef::ListView* list, reef::ItemEvent event);
  void scrollViewCallBack(reef::ListView* list, reef::ScrollEvent event);

  reef::NineSlice* getInnerPanel() const { return innerPanel; }
  reef::ListView* getListView() const { return listView; }

  RankListLayer() = default;

 private:
  reef::NineSlice* innerPanel = nullptr;  // child; not owned
  reef::ListView* listView = nullptr;     // child of the inner panel
};
