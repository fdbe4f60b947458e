/*
 * Turns a scrambled table file into a JSON array of row objects and copies typed values out of
 * those rows. Loading reads and unscrambles the bytes, then hands the text to the parsing step,
 * which checks the shape before the caller's document receives anything. The field readers work on
 * one row at a time and change the caller's variable only on a type match. No state is kept
 * between calls.
 */
#include "data/TableReader.h"

#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "services/JsonText.h"
#include "services/StringUtil.h"

namespace {

const char* const kTag = "table";

// The order matters: the integer test comes before the fallback, so "number" in a log line means a
// fraction or an integer too large for 32 bits.
const char* typeName(const rapidjson::Value& v) {
  if (v.IsNull()) return "null";
  if (v.IsBool()) return "bool";
  if (v.IsObject()) return "object";
  if (v.IsArray()) return "array";
  if (v.IsString()) return "string";
  if (v.IsInt()) return "integer";
  return "number";
}

void logWrongType(const rapidjson::Value& value, const char* key, const char* wanted, const std::string& fileName) {
  reef::logWarn(kTag, "%s: \"%s\" holds %s, not %s; field left at its default",
                TableReader::shortName(fileName).c_str(), key, typeName(value), wanted);
}

}  // namespace

bool TableReader::loadTable(const std::string& fileName, rapidjson::Document& doc) {
  // Set before the read, so an early return still leaves an array that callers can loop over.
  doc.SetArray();
  std::string bytes;
  if (!reef::Files::get().readBytes(fileName, bytes) || bytes.empty()) {
    reef::logWarn(kTag, "%s: missing or empty; table left empty", shortName(fileName).c_str());
    return false;
  }
  return parseTable(StringUtil::xorDecodeString(bytes), fileName, doc);
}

bool TableReader::parseTable(const std::string& json, const std::string& fileName, rapidjson::Document& doc) {
  doc.SetArray();
  rapidjson::Document parsed;
  std::string error;
  if (!JsonText::parse(json, parsed, error)) {
    reef::logWarn(kTag, "%s: not JSON (%s); table left empty", shortName(fileName).c_str(), error.c_str());
    return false;
  }
  if (!parsed.IsArray()) {
    reef::logWarn(kTag, "%s: not a JSON array; table left empty", shortName(fileName).c_str());
    return false;
  }
  // One bad element rejects the whole table, so callers can use FindMember on each row unchecked.
  // An empty array passes and returns true.
  for (rapidjson::SizeType i = 0; i < parsed.Size(); ++i) {
    if (!parsed[i].IsObject()) {
      reef::logWarn(kTag, "%s: element %u is not an object; table left empty", shortName(fileName).c_str(), i);
      return false;
    }
  }
  // Swapping hands over the values together with the allocator that owns their memory, so they
  // outlive the local document.
  doc.Swap(parsed);
  return true;
}

void TableReader::readInt(const rapidjson::Value& row, const char* key, int& field, const std::string& fileName) {
  const auto it = row.FindMember(key);
  if (it == row.MemberEnd()) return;
  // JSON 3.0 is stored as a double and fails this test, whereas readDouble takes 3 as well as 3.0.
  if (it->value.IsInt()) {
    field = it->value.GetInt();
  } else {
    logWrongType(it->value, key, "an integer", fileName);
  }
}

void TableReader::readDouble(const rapidjson::Value& row, const char* key, double& field, const std::string& fileName) {
  const auto it = row.FindMember(key);
  if (it == row.MemberEnd()) return;
  if (it->value.IsNumber()) {
    field = it->value.GetDouble();
  } else {
    logWrongType(it->value, key, "a number", fileName);
  }
}

void TableReader::readString(const rapidjson::Value& row, const char* key, std::string& field,
                             const std::string& fileName) {
  const auto it = row.FindMember(key);
  if (it == row.MemberEnd()) return;
  if (it->value.IsString()) {
    // Passing the length keeps text after an embedded zero character.
    field.assign(it->value.GetString(), it->value.GetStringLength());
  } else {
    logWrongType(it->value, key, "a string", fileName);
  }
}

void TableReader::splitRange(const std::string& text, int& low, int& high) {
  int64_t wideLow = 0;
  int64_t wideHigh = 0;
  splitRange(text, wideLow, wideHigh);
  low = static_cast<int>(wideLow);
  high = static_cast<int>(wideHigh);
}

void TableReader::splitRange(const std::string& text, int64_t& low, int64_t& high) {
  low = 0;
  high = 0;
  std::vector<std::string> pieces;
  StringUtil::split(text, "_", pieces);
  // "10_25" gives 10 and 25; a lone "10" gives 0 and 0, not 10. Pieces after the second are
  // ignored.
  if (pieces.size() < 2) return;
  low = std::atoi(pieces[0].c_str());
  high = std::atoi(pieces[1].c_str());
}

std::string TableReader::shortName(const std::string& fileName) {
  const size_t slash = fileName.find_last_of('/');
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

void TableReader::logLoaded(const std::string& fileName, size_t rows) {
  reef::logInfo(kTag, "%s: %zu rows", shortName(fileName).c_str(), rows);
}
