// The "data" stage: the scrambled game tables, the ordinary fish paths, the formation
// files and the localized text tables, all from the designer's sources in assets/.
#include <set>
#include <string>

#include "Generator.h"
#include "data/DataFiles.h"
#include "data/DataParams.h"
#include "data/FormationGenerator.h"
#include "data/OrdinaryPathGenerator.h"
#include "data/PathXml.h"
#include "data/TableWriter.h"
#include "data/TextTableWriter.h"
#include "engine/Log.h"

namespace assetgen {
namespace data {
namespace {

constexpr const char* kTag = "assetgen data";

bool writePaths(const Context& ctx, std::string& error) {
  const std::string source = ctx.sources + "/paths/ordinary.json";
  rapidjson::Document doc;
  if (!DataFiles::readJson(source, doc, error)) return false;
  OrdinaryPathGenerator generator;
  if (!generator.configure(DataParams(doc, source), error)) return false;
  PathXml xml;
  for (const auto& path : generator.generate()) xml.addPath(path);
  return DataFiles::write(ctx.out + "/configs/fishpath.txt", xml.document(), error);
}

// The kinds a formation may name: the ids of the authored fish table.
bool readFishIds(const Context& ctx, std::set<int>& ids, std::string& error) {
  const std::string source = ctx.sources + "/tables/fishmodel.json";
  rapidjson::Document doc;
  if (!DataFiles::readJson(source, doc, error)) return false;
  if (!doc.IsArray()) {
    error = source + ": not a JSON array";
    return false;
  }
  for (const auto& row : doc.GetArray()) {
    if (row.IsObject() && row.HasMember("id") && row["id"].IsInt()) ids.insert(row["id"].GetInt());
  }
  return true;
}

bool writeFormations(const Context& ctx, std::string& error) {
  std::set<int> fishIds;
  if (!readFishIds(ctx, fishIds, error)) return false;
  const std::string source = ctx.sources + "/paths/formations.json";
  rapidjson::Document doc;
  if (!DataFiles::readJson(source, doc, error)) return false;
  FormationGenerator generator;
  std::vector<std::pair<std::string, std::string>> documents;
  if (!generator.configure(DataParams(doc, source), fishIds, error) || !generator.generate(documents, error)) {
    if (error.rfind(source, 0) != 0) error = source + ": " + error;
    return false;
  }
  for (const auto& d : documents) {
    if (!DataFiles::write(ctx.out + "/configs/square/" + d.first + ".xml", d.second, error)) return false;
  }
  return true;
}

// Every part runs even after another failed, so one build reports every broken source.
bool generateData(const Context& ctx) {
  bool ok = true;
  std::string errors;
  if (!TableWriter(ctx.sources, ctx.out).writeAll(errors)) ok = false;
  if (!TextTableWriter(ctx.sources, ctx.out).writeAll(errors)) ok = false;
  std::string error;
  if (!writePaths(ctx, error)) {
    errors += error + "\n";
    ok = false;
  }
  error.clear();
  if (!writeFormations(ctx, error)) {
    errors += error + "\n";
    ok = false;
  }
  size_t start = 0;
  while (start < errors.size()) {
    const size_t end = errors.find('\n', start);
    reef::logError(kTag, "%s", errors.substr(start, end - start).c_str());
    start = end == std::string::npos ? errors.size() : end + 1;
  }
  return ok;
}

const Registration reg(Stage::Data, "data", generateData);

}  // namespace
}  // namespace data
}  // namespace assetgen
