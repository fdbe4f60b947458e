/*
 * A plain value for one formation row, with zeros and empty texts as its state until
 * setJsonValue() fills it.
 */
#pragma once
// One row of "configs/datas/FishCollectModel.frefile".
#include <rapidjson/document.h>

#include <string>

struct FishCollectionModel {
  void setJsonValue(const rapidjson::Value& row, const std::string& source = "FishCollectModel");

  int id = 0;
  int fishstaytime = 0;
  double startOffsetY = 0.0;
  std::string fishGroup;
  double startOffsetX = 0.0;
  std::string appearInterval;
  std::string fileName;
  int type = 0;
};
