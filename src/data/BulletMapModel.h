#pragma once
// The bullet table by id, loaded on first use; a later row with the same id wins.
#include <map>

#include "data/BulletModel.h"

class BulletMapModel {
 public:
  static constexpr const char* kFileName = "configs/datas/bulletmodel.frefile";

  static BulletMapModel* getInstance();
  const std::map<int, BulletModel>& bullet_model_map() const;
  // A copy of the row, or a default row (empty picture name) for a missing id.
  BulletModel getBulletModel(int id) const;

  // Tests: reads the table again through the current file setup.
  static void reloadForTest();

 private:
  BulletMapModel() = default;
  bool load();
  std::map<int, BulletModel> bullet_model_map_;
};
