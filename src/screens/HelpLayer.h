#pragma once
// The "fish_help" window: every row of the fish table, four to a grid row, with its
// picture and its reward multiplier text. Read-only apart from its close button.
#include <vector>

#include "data/FishModel.h"
#include "ui/CommonLayer.h"

namespace reef {
class ListView;
}  // namespace reef

class HelpLayer : public CommonLayer {
 public:
  static constexpr int kColumns = 4;

  // Over the fish table.
  static HelpLayer* create();
  // Over the given rows, in their order (the table itself, or a test's).
  static HelpLayer* createWithFish(const std::vector<FishModel>& fish);
  bool init() override;
  bool initWithFish(const std::vector<FishModel>& fish);

  reef::ListView* getListView() const { return listView; }

  HelpLayer() = default;

 private:
  void addGridRow(const std::vector<FishModel>& fish, std::size_t first);

  reef::ListView* listView = nullptr;  // child of the inner panel
};
