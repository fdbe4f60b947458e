#pragma once
// One online-reward step from "configs/datas/onlinemodel.frefile". Steps live in the
// class-wide map `models` (id -> step, ids 0, 1, 2, ...); `inst` is the access object.
#include <rapidjson/document.h>

#include <map>
#include <string>
#include <vector>

class OnlineModel {
 public:
  static constexpr const char* kFileName = "configs/datas/onlinemodel.frefile";

  static OnlineModel* getInstance();
  // A copy of the step; a missing id is added as a zero step.
  OnlineModel getModel(int id);
  void getAllModels(std::vector<OnlineModel>& list) const;
  void setJsonValue(const rapidjson::Value& row, const std::string& fileName = "onlinemodel");

  int getMin() const { return min; }  // online seconds the step needs
  int getId() const { return id; }
  int getState() const { return state; }
  int getGold() const { return gold; }

  static std::map<int, OnlineModel> models;
  static OnlineModel inst;

  // Tests: reads the table again through the current file setup.
  static void reloadForTest();

 private:
  static bool load();

  int min = 0;
  int id = 0;
  int state = 0;
  int gold = 0;
};
