#pragma once
// One store item from "configs/datas/shopmodel.frefile". The table lives in the
// class-wide map `models` (id -> item); `inst` is the access object.
#include <rapidjson/document.h>

#include <map>
#include <string>
#include <vector>

class ShopModel {
 public:
  static constexpr const char* kFileName = "configs/datas/shopmodel.frefile";
  static constexpr int kTypeGold = 1;
  static constexpr int kTypeDiamond = 3;

  static ShopModel* getInstance();
  // Appends copies of the items of that type, ascending id.
  void getAllModelsByType(std::vector<ShopModel>& list, int type) const;
  void getAllModels(std::vector<ShopModel>& list) const;
  void setJsonValue(const rapidjson::Value& row, const std::string& fileName = "shopmodel");
  // The localized currency sign ("rmb_char") followed by the price.
  std::string getRmbString() const;

  const std::string& getGold() const { return gold; }
  const std::string& getGoldCn() const { return goldCn; }
  const std::string& getName_zh() const { return name_zh; }
  int getRmb() const { return rmb; }
  int getId() const { return id; }
  int getType() const { return type; }
  const std::string& getPicture() const { return picture; }
  const std::string& getName_en() const { return name_en; }

  static std::map<int, ShopModel> models;
  static ShopModel inst;

  // Tests: reads the table again through the current file setup.
  static void reloadForTest();

 private:
  static bool load();

  std::string gold;
  std::string goldCn;
  std::string name_zh;
  int rmb = 0;
  int id = 0;
  int type = 0;
  std::string picture;
  std::string name_en;
};
