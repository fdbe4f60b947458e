// Every table loader over one unscrambled table: the rows go through each row type, as a
// table file renamed or damaged by hand would. The scrambled file form is fed through
// loadTable too, so the codec and the reader meet as they do in the game.
#include <rapidjson/document.h>

#include "FuzzSupport.h"
#include "data/BetteryModel.h"
#include "data/BulletModel.h"
#include "data/FishCollectionModel.h"
#include "data/FishModel.h"
#include "data/OnlineModel.h"
#include "data/RoomModel.h"
#include "data/ShopModel.h"
#include "data/TableReader.h"
#include "services/StringUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (fuzz::quietLogs(), fuzz::scratchRoot(), true);
  (void)ready;
  const std::string json = fuzz::asText(data, size);

  rapidjson::Document doc;
  if (TableReader::parseTable(json, "fuzz.frefile", doc)) {
    for (const rapidjson::Value& row : doc.GetArray()) {
      BetteryModel().setJsonValue(row);
      BulletModel().setJsonValue(row);
      FishCollectionModel().setJsonValue(row);
      FishModel fish;
      fish.setJsonValue(row);
      (void)fish.getNextCreateTime();
      (void)fish.getNextTeamCreateTime();
      (void)fish.getNextTeamNum();
      (void)fish.getKillRate();
      OnlineModel().setJsonValue(row);
      RoomModel().setJsonValue(row);
      ShopModel().setJsonValue(row);
    }
  }

  const std::string scrambled = StringUtil::xorEncodeString(json);
  fuzz::writeScratch("table.frefile", reinterpret_cast<const uint8_t*>(scrambled.data()), scrambled.size());
  rapidjson::Document fromFile;
  TableReader::loadTable("table.frefile", fromFile);
  return 0;
}
