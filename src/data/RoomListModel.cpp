/*
 * Loads the lobby's rooms in file order and drops those whose rate would break the room's prices.
 * Users of the list can therefore count on a rate of at least 1.
 */
#include "data/RoomListModel.h"

#include "data/TableReader.h"
#include "engine/core/Log.h"

namespace {
constexpr const char* kTag = "table";
}  // namespace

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
    // The rate multiplies every price and payout: at 0 shots are free, below it every shot
    // pays the player.
    if (room.rate < 1) {
      reef::logWarn(kTag, "%s: room %d has rate %d, not 1 or more; row left out",
                    TableReader::shortName(kFileName).c_str(), room.roomId, room.rate);
      // Skips just this room; the rows after it are still read.
      continue;
    }
    room_model_list_.push_back(std::move(room));
  }
  // Counts the rooms kept, not the rows in the file: 5 rows with one of rate 0 are logged as 4.
  TableReader::logLoaded(kFileName, room_model_list_.size());
  return true;
}
