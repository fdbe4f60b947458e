#pragma once
// The key list of one game table: which keys a row must carry and what each holds. The game
// reads every key as optional and silently zeroes a missing or mistyped one, so the data
// stage is where a misspelt key or a "3-7" range has to be caught.
#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace assetgen {
namespace data {

enum class FieldKind {
  Integer,    // JSON integer within 32 bits
  Number,     // any JSON number
  Text,       // any string
  Range,      // "lo_hi", 0 <= lo <= hi
  GoldRange,  // "lo_hi" with lo <= hi, or "lo_-1" for no upper limit
  IdList,     // "1|2|3": integers joined by "|"
};

struct TableField {
  const char* key;
  FieldKind kind;
};

class TableSchema {
 public:
  TableSchema(std::string name, std::vector<TableField> fields);

  // Every table the game loads from "configs/datas/<name>.frefile".
  static const std::vector<TableSchema>& all();

  const std::string& name() const { return name_; }
  // rows must be an array of objects, each with exactly this table's keys and kinds.
  bool check(const rapidjson::Value& rows, std::string& error) const;

 private:
  bool checkField(const TableField& field, const rapidjson::Value& value, std::string& why) const;

  std::string name_;
  std::vector<TableField> fields_;
};

}  // namespace data
}  // namespace assetgen
