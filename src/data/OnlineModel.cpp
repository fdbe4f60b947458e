/*
 * Keeps the online-reward steps in a static map filled by the first getInstance() call, and gives
 * out copies in ascending id order.
 */
#include "data/OnlineModel.h"

#include "data/TableReader.h"

std::map<int, OnlineModel> OnlineModel::models;
OnlineModel OnlineModel::inst;

namespace {
bool loaded = false;
}  // namespace

OnlineModel* OnlineModel::getInstance() {
  if (!loaded) {
    // Marks the attempt, not its success, so a failed read is not repeated.
    loaded = true;
    load();
  }
  return &inst;
}

// Looking up an unknown id makes the map grow, so walking past the last step changes what
// getAllModels() returns.
OnlineModel OnlineModel::getModel(int id) { return models[id]; }

void OnlineModel::getAllModels(std::vector<OnlineModel>& list) const {
  for (const auto& entry : models) list.push_back(entry.second);
}

void OnlineModel::setJsonValue(const rapidjson::Value& row, const std::string& fileName) {
  TableReader::readInt(row, "min", min, fileName);
  TableReader::readInt(row, "id", id, fileName);
  TableReader::readInt(row, "state", state, fileName);
  TableReader::readInt(row, "gold", gold, fileName);
}

void OnlineModel::reloadForTest() {
  models.clear();
  // Keeps the next getInstance() from loading a second time.
  loaded = true;
  load();
}

bool OnlineModel::load() {
  rapidjson::Document doc;
  if (!TableReader::loadTable(kFileName, doc)) return false;
  for (rapidjson::SizeType i = 0; i < doc.Size(); ++i) {
    OnlineModel step;
    step.setJsonValue(doc[i], kFileName);
    models[step.id] = step;
  }
  TableReader::logLoaded(kFileName, doc.Size());
  return true;
}
