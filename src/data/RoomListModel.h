#pragma once
// The lobby's rooms in file order, loaded on first use.
#include <vector>

#include "data/RoomModel.h"

class RoomListModel {
 public:
  static constexpr const char* kFileName = "configs/datas/roommodel.frefile";

  static RoomListModel* getInstance();
  const std::vector<RoomModel>& room_model_list() const;

  // Tests: reads the table again through the current file setup.
  static void reloadForTest();

 private:
  RoomListModel() = default;
  bool load();
  std::vector<RoomModel> room_model_list_;
};
