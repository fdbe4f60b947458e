#pragma once
// Turns the readable tables of assets/tables/<name>.json into the scrambled files the game
// loads: checked against the table's key list, compacted, then passed through the game's
// own codec so that reader and writer share one definition of the scrambling.
#include <string>

#include "data/TableSchema.h"

namespace assetgen {
namespace data {

class TableWriter {
 public:
  TableWriter(std::string sources, std::string out);

  // Every table of TableSchema::all(); stops at nothing, so one run reports every bad
  // table. False if any failed, with the reasons in errors (one per line).
  bool writeAll(std::string& errors) const;

  // One table: the compact JSON text (UTF-8, key order and values as authored).
  static bool compact(const std::string& jsonText, const TableSchema& schema, std::string& compactText,
                      std::string& error);

 private:
  bool writeOne(const TableSchema& schema, std::string& error) const;

  std::string sources_;
  std::string out_;
};

}  // namespace data
}  // namespace assetgen
