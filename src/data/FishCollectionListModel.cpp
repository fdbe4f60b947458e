/*
 * Holds the formation rows in a vector and draws one at random by position, not by id. The first
 * getInstance() call loads the table, and both accessors then work from that list.
 */
#include "data/FishCollectionListModel.h"

#include "data/TableReader.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

FishCollectionListModel* FishCollectionListModel::getInstance() {
  static FishCollectionListModel* instance = [] {
    static FishCollectionListModel model;
    model.load();
    return &model;
  }();
  return instance;
}

const std::vector<FishCollectionModel>& FishCollectionListModel::fish_collection_model_list() const {
  return fish_collection_model_list_;
}

FishCollectionModel FishCollectionListModel::getRandomFishCollectionModel() const {
  // Without this check an empty table would give the draw below an upper bound of -1.
  if (fish_collection_model_list_.empty()) {
    reef::logWarn("table", "%s: no rows to draw from", TableReader::shortName(kFileName).c_str());
    return FishCollectionModel();
  }
  // Both ends can be drawn, hence the - 1: with 3 rows the index is 0, 1 or 2.
  const int index = reef::Random::between(0, static_cast<int>(fish_collection_model_list_.size()) - 1);
  return fish_collection_model_list_[static_cast<size_t>(index)];
}

void FishCollectionListModel::reloadForTest() {
  FishCollectionListModel* model = getInstance();
  // load() appends, so the old rows must go first or they would appear twice.
  model->fish_collection_model_list_.clear();
  model->load();
}

bool FishCollectionListModel::load() {
  rapidjson::Document doc;
  if (!TableReader::loadTable(kFileName, doc)) return false;
  for (const rapidjson::Value& row : doc.GetArray()) {
    FishCollectionModel model;
    model.setJsonValue(row, kFileName);
    fish_collection_model_list_.push_back(std::move(model));
  }
  TableReader::logLoaded(kFileName, fish_collection_model_list_.size());
  return true;
}
