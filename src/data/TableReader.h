#pragma once
// The shared steps of every ".frefile" table: read the scrambled file, unscramble it,
// parse it as a JSON array of objects; and typed field reads that leave a field at its
// default when the key is absent or holds another JSON type (logged with the file name).
#include <rapidjson/document.h>

#include <cstdint>
#include <string>

class TableReader {
 public:
  // True with doc holding an array whose every element is an object. False (logged, doc
  // left as an empty array) for a missing/empty file or any other shape.
  static bool loadTable(const std::string& fileName, rapidjson::Document& doc);
  // The same over text that is already unscrambled.
  static bool parseTable(const std::string& json, const std::string& fileName, rapidjson::Document& doc);

  // "integer": a JSON integer that fits 32 bits.
  static void readInt(const rapidjson::Value& row, const char* key, int& field, const std::string& fileName);
  // "number": any JSON number, as a double.
  static void readDouble(const rapidjson::Value& row, const char* key, double& field, const std::string& fileName);
  static void readString(const rapidjson::Value& row, const char* key, std::string& field, const std::string& fileName);

  // "a_b" range text: both bounds only when split gives at least two pieces, else both 0.
  static void splitRange(const std::string& text, int& low, int& high);
  static void splitRange(const std::string& text, int64_t& low, int64_t& high);

  // The short name used in log lines: "configs/datas/fishmodel.frefile" -> "fishmodel.frefile".
  static std::string shortName(const std::string& fileName);
  // The Info line every loader logs once: "<file>: <n> rows".
  static void logLoaded(const std::string& fileName, size_t rows);
};
