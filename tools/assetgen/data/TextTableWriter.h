#pragma once
// Copies the localized text tables to "configs/text.property.<language>" after checking
// that every line is one record, "key" = "value"; and that both languages carry the same
// keys. The game's reader has no escapes: a stray double quote would shift every later
// key onto a value, so it is refused here.
#include <map>
#include <string>

namespace assetgen {
namespace data {

class TextTableWriter {
 public:
  TextTableWriter(std::string sources, std::string out);

  bool writeAll(std::string& errors) const;

  // One file's records by key; false names the first bad line.
  static bool parse(const std::string& text, std::map<std::string, std::string>& records, std::string& error);

 private:
  std::string sources_;
  std::string out_;
};

}  // namespace data
}  // namespace assetgen
