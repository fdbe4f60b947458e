#pragma once
// Texts by integer id from an XML file: <Datas><any id="3">text</any>...</Datas>.
#include <map>
#include <string>

class XmlJsonConfig {
 public:
  // True when the file parsed and its entries were stored; a later entry with the same
  // id replaces an earlier one.
  bool init(const std::string& fileName);

  const std::map<int, std::string>& getConfigMap() const { return entries_; }
  // "" for an unknown id.
  std::string getText(int id) const;

 private:
  std::map<int, std::string> entries_;
};
