/*
 * Loads the fish table once into a vector that other code reads by reference.
 */
#include "data/FishListModel.h"

#include "data/TableReader.h"

FishListModel* FishListModel::getInstance() {
  static FishListModel* instance = [] {
    static FishListModel model;
    model.load();
    return &model;
  }();
  return instance;
}

const std::vector<FishModel>& FishListModel::fish_model_list() const { return fish_model_list_; }

void FishListModel::reloadForTest() {
  FishListModel* model = getInstance();
  // Needed because load() appends. It also invalidates references to single rows taken earlier,
  // though the reference to the vector itself stays good.
  model->fish_model_list_.clear();
  model->load();
}

bool FishListModel::load() {
  rapidjson::Document doc;
  if (!TableReader::loadTable(kFileName, doc)) return false;
  for (const rapidjson::Value& row : doc.GetArray()) {
    FishModel model;
    model.setJsonValue(row, kFileName);
    fish_model_list_.push_back(std::move(model));
  }
  TableReader::logLoaded(kFileName, fish_model_list_.size());
  return true;
}
