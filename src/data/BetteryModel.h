#pragma once
// One cannon level from "configs/datas/betterymodel.frefile". The table itself lives in the
// class-wide map `models`; `inst` is the access object that getInstance() returns.
#include <rapidjson/document.h>

#include <map>
#include <string>
#include <vector>

// The name is kept on purpose (docs/architecture.md).
class BetteryModel {
 public:
  static constexpr const char* kFileName = "configs/datas/betterymodel.frefile";

  static BetteryModel* getInstance();
  // A copy of the row for this level; a missing level is added as a default row.
  BetteryModel getModel(int level);
  // Appends copies of all rows in ascending id order.
  void getAllModels(std::vector<BetteryModel>& list) const;
  void setJsonValue(const rapidjson::Value& row, const std::string& fileName = "betterymodel");

  int getId() const { return id; }
  const std::string& getReslId() const { return reslId; }  // barrel picture reslId + "_01.png"
  int getBulletId() const { return bulletId; }
  int getSkinId() const { return skinId; }

  static std::map<int, BetteryModel> models;
  static BetteryModel inst;

  // Tests: reads the table again through the current file setup.
  static void reloadForTest();

 private:
  static bool load();

  int id = 0;
  std::string reslId;
  int bulletId = 0;
  int skinId = 0;
};
