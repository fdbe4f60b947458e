/*
 * Fills one bullet kind from a JSON row, field by field, handing the file name to each read.
 */
#include "data/BulletModel.h"

#include "data/TableReader.h"

void BulletModel::setJsonValue(const rapidjson::Value& row, const std::string& fileName) {
  TableReader::readInt(row, "id", id, fileName);
  TableReader::readDouble(row, "speed", speed, fileName);
  TableReader::readDouble(row, "rang", rang, fileName);
  TableReader::readString(row, "reslId", reslId, fileName);
  TableReader::readString(row, "netId", netId, fileName);
}
