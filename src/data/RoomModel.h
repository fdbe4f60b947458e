#pragma once
// One lobby room from "configs/datas/roommodel.frefile". A plain value: the fishing
// screen keeps its own copy of the chosen room.
#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

class RoomModel {
 public:
  // The localized "lobby_room_limit" text, then ">lower" when there is no upper limit
  // (-1), else "lower-upper".
  std::string getLimitString() const;

  void setJsonValue(const rapidjson::Value& row, const std::string& fileName = "roommodel");

  int roomId = 0;
  std::string name;
  std::string nameCn;
  int rate = 0;  // multiplies every price and payout in the room
  int state = 0;
  std::string picture;
  std::string goldenLimit;     // "lower_upper" as read
  int64_t goldenLimitMin = 0;  // lower gold limit
  int64_t goldenLimitMax = 0;  // upper gold limit; -1: none
  double lessProfitRate = 0.0;
  double normalProfitRate = 0.0;
  double maxProfitRate = 0.0;
  std::vector<int> betterys;
  std::vector<int> fishId;  // the kinds that spawn outside formation waves
  std::vector<int> fishCollectIds;
};
