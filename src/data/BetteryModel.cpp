/*
 * Reads a JSON table into a class-wide map on the first getInstance() call and hands out copies of
 * its rows. The map is static, so lookups through other objects find no table rows until
 * getInstance() or reloadForTest() has run.
 */
#include "data/BetteryModel.h"

#include "data/TableReader.h"

std::map<int, BetteryModel> BetteryModel::models;
BetteryModel BetteryModel::inst;

namespace {
bool loaded = false;
}  // namespace

BetteryModel* BetteryModel::getInstance() {
  if (!loaded) {
    // Set before load(), so a table that fails to load is not tried again on later calls.
    loaded = true;
    load();
  }
  return &inst;
}

// operator[] inserts, so asking for an unknown level also makes getAllModels() return one more
// row, whose own id is 0.
BetteryModel BetteryModel::getModel(int level) { return models[level]; }

void BetteryModel::getAllModels(std::vector<BetteryModel>& list) const {
  for (const auto& entry : models) list.push_back(entry.second);
}

void BetteryModel::setJsonValue(const rapidjson::Value& row, const std::string& fileName) {
  TableReader::readInt(row, "id", id, fileName);
  TableReader::readString(row, "reslId", reslId, fileName);
  TableReader::readInt(row, "bulletId", bulletId, fileName);
  TableReader::readInt(row, "skinId", skinId, fileName);
}

void BetteryModel::reloadForTest() {
  models.clear();
  loaded = true;
  load();
}

bool BetteryModel::load() {
  rapidjson::Document doc;
  if (!TableReader::loadTable(kFileName, doc)) return false;
  for (rapidjson::SizeType i = 0; i < doc.Size(); ++i) {
    BetteryModel model;
    model.setJsonValue(doc[i], kFileName);
    // A repeated id overwrites the earlier row, while the count logged below still includes both.
    models[model.id] = model;
  }
  TableReader::logLoaded(kFileName, doc.Size());
  return true;
}
