/*
 * Decides whether a parsed JSON table matches a fixed list of keys and kinds. TableSchema::all()
 * holds the lists; check() walks the rows, looks up each listed key and hands its value to
 * checkField(), which tests the JSON type and, for the structured strings, calls checkRange() or
 * checkIdList(). Both split the string and pass the pieces to parseInt(). The first mismatch ends
 * the check: the helpers give only the reason, and check() puts table, row and key in front.
 */
#include "data/TableSchema.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace assetgen {
namespace data {
namespace {

// A whole decimal integer within 32 bits, nothing around it.
bool parseInt(const std::string& text, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so an older error would otherwise refuse
  // a good number.
  errno = 0;
  value = std::strtol(text.c_str(), &end, 10);
  // strtol skips leading spaces and takes a plus sign, hence the look at the first character: " 5"
  // and "+5" fail. A lone "-" fails too, as nothing is converted and end stays on it. The INT
  // limits matter where long has 64 bits.
  return errno == 0 && *end == '\0' && value >= INT_MIN && value <= INT_MAX &&
         (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-');
}

// An empty string gives one empty piece, and doubled or outer separators give empty pieces as
// well, "1||2" becoming "1", "" and "2", so the callers' parseInt() refuses them.
std::vector<std::string> splitAt(const std::string& text, char separator) {
  std::vector<std::string> pieces(1);
  for (const char c : text) {
    if (c == separator) {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  return pieces;
}

bool checkRange(const std::string& text, bool openTop, std::string& why) {
  const std::vector<std::string> pieces = splitAt(text, '_');
  long lo = 0;
  long hi = 0;
  if (pieces.size() != 2 || !parseInt(pieces[0], lo) || !parseInt(pieces[1], hi)) {
    why = "\"" + text + "\" is not two integers joined by \"_\"";
    return false;
  }
  // A negative lower bound fails for both kinds. "5_-1" passes only with openTop, "5_5" passes
  // either way and "7_3" fails either way.
  if (lo < 0 || (hi < lo && !(openTop && hi == -1))) {
    why = "\"" + text + "\" has its bounds out of order";
    return false;
  }
  return true;
}

bool checkIdList(const std::string& text, std::string& why) {
  // An empty string is refused: it splits into one empty piece, which is no integer. Repeated ids
  // pass.
  for (const std::string& piece : splitAt(text, '|')) {
    long id = 0;
    if (!parseInt(piece, id) || id < 0) {
      why = "\"" + text + "\" is not integers joined by \"|\"";
      return false;
    }
  }
  return true;
}

}  // namespace

TableSchema::TableSchema(std::string name, std::vector<TableField> fields)
    : name_(std::move(name)), fields_(std::move(fields)) {}

const std::vector<TableSchema>& TableSchema::all() {
  using K = FieldKind;
  // Built once, on first use, so the returned reference stays valid for later callers. The order
  // here is the order in which TableWriter::writeAll() handles the tables.
  static const std::vector<TableSchema> tables = {
      {"fishmodel",
       {{"defeatRang", K::Number},
        {"lessUseBullet", K::Text},
        {"appearInterval", K::Range},
        {"speed", K::Number},
        {"defeatProbability", K::Number},
        {"reslId", K::Integer},
        {"teamLimit", K::Range},
        {"appearTeamInterval", K::Range},
        {"intro", K::Text},
        {"version", K::Number},
        {"id", K::Integer},
        {"rate", K::Range},
        {"explosion", K::Number},
        {"name", K::Text},
        {"hitProbability", K::Number},
        {"delivery", K::Text},
        {"Number", K::Integer},
        {"glodPicture", K::Text}}},
      {"bulletmodel",
       {{"id", K::Integer}, {"speed", K::Number}, {"rang", K::Number}, {"reslId", K::Text}, {"netId", K::Text}}},
      {"betterymodel", {{"id", K::Integer}, {"reslId", K::Text}, {"bulletId", K::Integer}, {"skinId", K::Integer}}},
      {"FishCollectModel",
       {{"id", K::Integer},
        {"fishstaytime", K::Integer},
        {"startOffsetY", K::Number},
        {"fishGroup", K::IdList},
        {"startOffsetX", K::Number},
        {"appearInterval", K::Range},
        {"fileName", K::Text},
        {"type", K::Integer}}},
      {"roommodel",
       {{"roomId", K::Integer},
        {"name", K::Text},
        {"nameCn", K::Text},
        {"rate", K::Integer},
        {"state", K::Integer},
        {"picture", K::Text},
        {"goldenLimit", K::GoldRange},
        {"lessProfitRate", K::Number},
        {"normalProfitRate", K::Number},
        {"maxProfitRate", K::Number},
        {"betterys", K::IdList},
        {"fishId", K::IdList},
        {"fishCollectIds", K::IdList}}},
      {"shopmodel",
       {{"gold", K::Text},
        {"goldCn", K::Text},
        {"name_zh", K::Text},
        {"rmb", K::Integer},
        {"id", K::Integer},
        {"type", K::Integer},
        {"picture", K::Text},
        {"name_en", K::Text}}},
      {"onlinemodel", {{"min", K::Integer}, {"id", K::Integer}, {"state", K::Integer}, {"gold", K::Integer}}},
  };
  return tables;
}

bool TableSchema::checkField(const TableField& field, const rapidjson::Value& value, std::string& why) const {
  switch (field.kind) {
    case FieldKind::Integer:
      // IsInt() looks at how the number was parsed, so 3.0 fails although its value is whole, and
      // 2147483648 fails as too large.
      if (value.IsInt()) return true;
      why = "must be an integer";
      return false;
    case FieldKind::Number:
      if (value.IsNumber()) return true;
      why = "must be a number";
      return false;
    case FieldKind::Text:
    case FieldKind::Range:
    case FieldKind::GoldRange:
    case FieldKind::IdList:
      break;
  }
  if (!value.IsString()) {
    why = "must be a string";
    return false;
  }
  const std::string text(value.GetString(), value.GetStringLength());
  if (field.kind == FieldKind::Range) return checkRange(text, false, why);
  if (field.kind == FieldKind::GoldRange) return checkRange(text, true, why);
  if (field.kind == FieldKind::IdList) return checkIdList(text, why);
  return true;
}

bool TableSchema::check(const rapidjson::Value& rows, std::string& error) const {
  // Size() and FindMember() may only be called on an array and an object, so both type tests must
  // come first. An array without rows passes.
  if (!rows.IsArray()) {
    error = name_ + ": the table must be a JSON array of rows";
    return false;
  }
  for (rapidjson::SizeType i = 0; i < rows.Size(); ++i) {
    const rapidjson::Value& row = rows[i];
    const std::string where = name_ + " row " + std::to_string(i);
    if (!row.IsObject()) {
      error = where + ": not a JSON object";
      return false;
    }
    for (const TableField& field : fields_) {
      const auto it = row.FindMember(field.key);
      if (it == row.MemberEnd()) {
        error = where + ": \"" + field.key + "\" is missing";
        return false;
      }
      std::string why;
      if (!checkField(field, it->value, why)) {
        error = where + ": \"" + field.key + "\" " + why;
        return false;
      }
    }
    // The loop above finds missing keys; this one finds extra ones. A misspelt key is reported as
    // missing before this loop is reached.
    for (auto m = row.MemberBegin(); m != row.MemberEnd(); ++m) {
      const char* key = m->name.GetString();
      bool known = false;
      for (const TableField& field : fields_) known = known || std::strcmp(field.key, key) == 0;
      if (!known) {
        error = where + ": \"" + key + "\" is not a key of this table";
        return false;
      }
    }
  }
  return true;
}

}  // namespace data
}  // namespace assetgen
