#include "data/RoomListModel.h"

#include "data/TableReader.h"

RoomListModel* RoomListModel::getInstance() {
  static RoomListModel* instance = [] {
    static RoomListModel model;
    model.load();
    return &model;
  }();
  return instance;
}

const std::vector<RoomModel>& RoomListModel::room_model_list() const { return room_model_list_; }

void RoomListModel::reloadForTest() {
  RoomListModel* model = getInstance();
  model->room_model_list_.clear();
  model->load();
}

bool RoomListModel::load() {
  rapidjson::Document doc;
  if (!TableReader::loadTable(kFileName, doc)) return false;
  for (const rapidjson::Value& row : doc.GetArray()) {
    RoomModel room;
    room.setJsonValue(row, kFileName);
    room_model_list_.push_back(std::move(room));
  }
  TableReader::logLoaded(kFileName, room_model_list_.size());
  return true;
}
