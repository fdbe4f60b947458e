#pragma once
// The fish table, in file order, loaded on first use.
#include <string>
#include <vector>

#include "data/FishModel.h"

class FishListModel {
 public:
  static constexpr const char* kFileName = "configs/datas/fishmodel.frefile";

  static FishListModel* getInstance();
  // Rows keep their file order; rows with equal ids all stay. The name is kept on purpose
  // (docs/architecture.md).
  const std::vector<FishModel>& fish_model_list() const;

  // Tests: reads the table again through the current file setup.
  static void reloadForTest();

 private:
  FishListModel() = default;
  bool load();
  std::vector<FishModel> fish_model_list_;
};
