#pragma once
// One bullet kind from "configs/datas/bulletmodel.frefile".
#include <rapidjson/document.h>

#include <string>

class BulletModel {
 public:
  void setJsonValue(const rapidjson::Value& row, const std::string& fileName = "bulletmodel");

  int id = 0;
  double speed = 0.0;  // the flight speed is fixed elsewhere; kept as read
  double rang = 0.0;
  std::string reslId;  // sprite frame reslId + ".png"
  std::string netId;
};
