#pragma once
// The formation table in file order, loaded only when asked for.
#include <vector>

#include "data/FishCollectionModel.h"

class FishCollectionListModel {
 public:
  static constexpr const char* kFileName = "configs/datas/FishCollectModel.frefile";

  static FishCollectionListModel* getInstance();
  const std::vector<FishCollectionModel>& fish_collection_model_list() const;
  // A copy of a random row; a default row (logged) when the table is empty.
  FishCollectionModel getRandomFishCollectionModel() const;

  // Tests: reads the table again through the current file setup.
  static void reloadForTest();

 private:
  FishCollectionListModel() = default;
  bool load();
  std::vector<FishCollectionModel> fish_collection_model_list_;
};
