/*
 * Holds the shop's items in a static map by id and copies them out, either all together or
 * filtered by type. getInstance() triggers the one load; the list getters read the shared map, not
 * the object they are called on.
 */
#include "data/ShopModel.h"

#include "data/TableReader.h"
#include "services/StringUtil.h"
#include "services/TextUtils.h"

std::map<int, ShopModel> ShopModel::models;
ShopModel ShopModel::inst;

namespace {
// Local to this file, so it stays apart from the flags of the same name used by other tables.
bool loaded = false;
}  // namespace

ShopModel* ShopModel::getInstance() {
  if (!loaded) {
    loaded = true;
    load();
  }
  return &inst;
}

void ShopModel::getAllModelsByType(std::vector<ShopModel>& list, int type) const {
  for (const auto& entry : models) {
    // Matches are appended in ascending id order after whatever the caller's list already holds.
    if (entry.second.type == type) list.push_back(entry.second);
  }
}

void ShopModel::getAllModels(std::vector<ShopModel>& list) const {
  for (const auto& entry : models) list.push_back(entry.second);
}

void ShopModel::setJsonValue(const rapidjson::Value& row, const std::string& fileName) {
  TableReader::readString(row, "gold", gold, fileName);
  TableReader::readString(row, "goldCn", goldCn, fileName);
  TableReader::readString(row, "name_zh", name_zh, fileName);
  TableReader::readInt(row, "rmb", rmb, fileName);
  TableReader::readInt(row, "id", id, fileName);
  TableReader::readInt(row, "type", type, fileName);
  TableReader::readString(row, "picture", picture, fileName);
  TableReader::readString(row, "name_en", name_en, fileName);
}

std::string ShopModel::getRmbString() const {
  const std::string sign = TextUtils::getInstance()->getLocalString("configs/text.property", "rmb_char", true);
  // The sign comes first and the price follows as a whole number, so 6 shows as the sign and then
  // 6.
  return StringUtil::Format("%s%d", sign.c_str(), rmb);
}

void ShopModel::reloadForTest() {
  models.clear();
  loaded = true;
  load();
}

bool ShopModel::load() {
  rapidjson::Document doc;
  if (!TableReader::loadTable(kFileName, doc)) return false;
  for (rapidjson::SizeType i = 0; i < doc.Size(); ++i) {
    ShopModel item;
    item.setJsonValue(doc[i], kFileName);
    // Of two rows with one id the later is kept.
    models[item.id] = item;
  }
  TableReader::logLoaded(kFileName, doc.Size());
  return true;
}
