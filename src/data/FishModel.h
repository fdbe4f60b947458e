#pragma once
// One fish kind from "configs/datas/fishmodel.frefile", with the draws the spawner and the
// catch rule make from it. A plain value: every sprite and spawner record holds a copy.
#include <rapidjson/document.h>

#include <string>

class FishModel {
 public:
  // Seconds until the next single spawn; 100000000 (never, in practice) for a 0_0 range.
  int getNextCreateTime() const;
  // Seconds until the next team spawn, with the same rule.
  int getNextTeamCreateTime() const;
  // Fish in one team; 0_0 gives 0.
  int getNextTeamNum() const;
  // Caught when defeatProbability > a draw in [0, 1).
  bool isKill() const;
  // The reward multiplier, uniform in [rateMin, rateMax].
  int getKillRate() const;

  // Every key optional; fileName only names the table in log lines.
  void setJsonValue(const rapidjson::Value& row, const std::string& fileName = "fishmodel");

  // Fields in table order. Range texts keep their text and their two bounds.
  double defeatRang = 0.0;
  std::string lessUseBullet;
  std::string appearInterval;
  int appearIntervalMin = 0;
  int appearIntervalMax = 0;
  double speed = 0.0;
  double defeatProbability = 0.0;
  int reslId = 0;
  std::string teamLimit;
  int teamLimitMin = 0;
  int teamLimitMax = 0;
  std::string appearTeamInterval;
  int appearTeamIntervalMin = 0;
  int appearTeamIntervalMax = 0;
  std::string intro;
  double version = 0.0;
  int id = 0;
  std::string rate;
  int rateMin = 0;
  int rateMax = 0;
  double explosion = 0.0;
  std::string name;
  double hitProbability = 0.0;
  std::string delivery;
  int Number = 0;
  std::string glodPicture;
};
