#pragma once
// The per-item parameters of the art tables, read once from JSON into plain lookups.
// Nested objects flatten into dotted keys ("body.width"); strings starting with '#' are
// colours; arrays of objects become lists of child sets ("fins"); arrays of numbers stay lists.
#include <rapidjson/document.h>

#include <map>
#include <string>
#include <vector>

#include "art/ArtColor.h"

namespace art {

class ParamSet {
 public:
  static ParamSet fromJson(const rapidjson::Value& obj);

  bool has(const std::string& key) const;
  double num(const std::string& key, double fallback) const;
  int whole(const std::string& key, int fallback) const;
  Rgba color(const std::string& key, const Rgba& fallback) const;
  std::string word(const std::string& key, const std::string& fallback) const;
  const std::vector<double>& numbers(const std::string& key) const;  // empty when absent
  const std::vector<ParamSet>& list(const std::string& key) const;   // empty when absent

 private:
  void read(const std::string& prefix, const rapidjson::Value& obj);

  std::map<std::string, double> numbers_;
  std::map<std::string, Rgba> colors_;
  std::map<std::string, std::string> words_;
  std::map<std::string, std::vector<double>> arrays_;
  std::map<std::string, std::vector<ParamSet>> lists_;
};

}  // namespace art
