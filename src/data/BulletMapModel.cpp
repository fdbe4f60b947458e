/*
 * Keeps the bullet table in memory, keyed by id, and answers lookups with copies so callers cannot
 * change the stored rows.
 */
#include "data/BulletMapModel.h"

#include "data/TableReader.h"

BulletMapModel* BulletMapModel::getInstance() {
  // The initializer runs once, so load() has finished or failed before a caller gets the pointer;
  // a failed load leaves an empty map.
  static BulletMapModel* instance = [] {
    static BulletMapModel model;
    model.load();
    return &model;
  }();
  return instance;
}

const std::map<int, BulletModel>& BulletMapModel::bullet_model_map() const { return bullet_model_map_; }

BulletModel BulletMapModel::getBulletModel(int id) const {
  // find() instead of operator[] keeps this const and leaves no default row behind for an unknown
  // id.
  const auto it = bullet_model_map_.find(id);
  return it != bullet_model_map_.end() ? it->second : BulletModel();
}

void BulletMapModel::reloadForTest() {
  BulletMapModel* model = getInstance();
  model->bullet_model_map_.clear();
  model->load();
}

bool BulletMapModel::load() {
  rapidjson::Document doc;
  if (!TableReader::loadTable(kFileName, doc)) return false;
  for (const rapidjson::Value& row : doc.GetArray()) {
    BulletModel model;
    model.setJsonValue(row, kFileName);
    bullet_model_map_[model.id] = model;
  }
  TableReader::logLoaded(kFileName, doc.Size());
  return true;
}
