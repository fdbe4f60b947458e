/*
 * Runs each table through one chain: writeAll() takes the schemas in order, writeOne() reads the
 * source and hands it to compact(), which parses, checks and reserializes it, and the result is
 * XOR-encoded and written. A table that fails before the last step writes nothing, while the
 * others still go through.
 */
#include "data/TableWriter.h"

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "data/DataFiles.h"
#include "services/StringUtil.h"

namespace assetgen {
namespace data {

TableWriter::TableWriter(std::string sources, std::string out) : sources_(std::move(sources)), out_(std::move(out)) {}

bool TableWriter::compact(const std::string& jsonText, const TableSchema& schema, std::string& compactText,
                          std::string& error) {
  rapidjson::Document doc;
  // Full precision makes each parsed double the nearest one to its text; the default parse can be
  // off in the last digits, and the writer would then put a changed number in the file.
  doc.Parse<rapidjson::kParseFullPrecisionFlag>(jsonText.c_str(), jsonText.size());
  if (doc.HasParseError()) {
    error = schema.name() + ": JSON error at byte " + std::to_string(doc.GetErrorOffset()) + ": " +
            rapidjson::GetParseError_En(doc.GetParseError());
    return false;
  }
  if (!schema.check(doc, error)) return false;
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  if (!doc.Accept(writer)) {
    error = schema.name() + ": a value cannot be written back as JSON";
    return false;
  }
  compactText.assign(buffer.GetString(), buffer.GetSize());
  // The game's reader stops at the first zero character, so one in a text would cut the table.
  if (compactText.find("\\u0000") != std::string::npos) {
    error = schema.name() + ": a text holds a zero character";
    return false;
  }
  return true;
}

bool TableWriter::writeOne(const TableSchema& schema, std::string& error) const {
  const std::string source = sources_ + "/tables/" + schema.name() + ".json";
  std::string text;
  if (!DataFiles::read(source, text, error)) return false;
  std::string compactText;
  if (!compact(text, schema, compactText, error)) {
    error = source + ": " + error;
    return false;
  }
  return DataFiles::write(out_ + "/configs/datas/" + schema.name() + ".frefile",
                          StringUtil::xorEncodeString(compactText), error);
}

bool TableWriter::writeAll(std::string& errors) const {
  bool ok = true;
  for (const TableSchema& schema : TableSchema::all()) {
    std::string error;
    if (!writeOne(schema, error)) {
      errors += error + "\n";
      ok = false;
    }
  }
  return ok;
}

}  // namespace data
}  // namespace assetgen
