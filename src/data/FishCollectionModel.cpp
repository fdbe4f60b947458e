/*
 * Fills one formation row from JSON and leaves appearInterval as text, without splitting it into
 * bounds. The table name comes in as source, since a parameter called fileName would hide the
 * field.
 */
#include "data/FishCollectionModel.h"

#include "data/TableReader.h"

void FishCollectionModel::setJsonValue(const rapidjson::Value& row, const std::string& source) {
  TableReader::readInt(row, "id", id, source);
  TableReader::readInt(row, "fishstaytime", fishstaytime, source);
  TableReader::readDouble(row, "startOffsetY", startOffsetY, source);
  TableReader::readString(row, "fishGroup", fishGroup, source);
  TableReader::readDouble(row, "startOffsetX", startOffsetX, source);
  TableReader::readString(row, "appearInterval", appearInterval, source);
  TableReader::readString(row, "fileName", fileName, source);
  TableReader::readInt(row, "type", type, source);
}
