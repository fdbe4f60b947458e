// The "paths" stage: the ordinary fish paths and the formation files, laid out from the
// designer's sources in assets/paths. It runs after the art, because every path end lies
// off screen by the reach of the fish that swim it, read from the fish sheets.
#include <set>
#include <string>

#include "Generator.h"
#include "data/DataFiles.h"
#include "data/DataParams.h"
#include "data/FishSizes.h"
#include "data/FormationGenerator.h"
#include "data/OrdinaryPathGenerator.h"
#include "data/PathXml.h"
#include "engine/core/Log.h"

namespace assetgen {
namespace data {
namespace {

constexpr const char* kTag = "assetgen paths";

bool writePaths(const Context& ctx, const FishSizes& sizes, std::string& error) {
  const std::string source = ctx.sources + "/paths/ordinary.json";
  rapidjson::Document doc;
  if (!DataFiles::readJson(source, doc, error)) return false;
  OrdinaryPathGenerator generator;
  if (!generator.configure(DataParams(doc, source), error)) return false;
  // Any kind may take any ordinary path.
  generator.setFishReach(sizes.largestReach() + 2.0);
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

bool writeFormations(const Context& ctx, const FishSizes& sizes, std::string& error) {
  std::set<int> fishIds;
  if (!readFishIds(ctx, fishIds, error)) return false;
  const std::string source = ctx.sources + "/paths/formations.json";
  rapidjson::Document doc;
  if (!DataFiles::readJson(source, doc, error)) return false;
  FormationGenerator generator;
  std::vector<std::pair<std::string, std::string>> documents;
  if (!generator.configure(DataParams(doc, source), fishIds, error) || !generator.generate(sizes, documents, error)) {
    if (error.rfind(source, 0) != 0) error = source + ": " + error;
    return false;
  }
  for (const auto& d : documents) {
    if (!DataFiles::write(ctx.out + "/configs/square/" + d.first + ".xml", d.second, error)) return false;
  }
  return true;
}

bool generatePaths(const Context& ctx) {
  std::string error;
  FishSizes sizes;
  bool ok = sizes.load(ctx.sources, ctx.out, error) && writePaths(ctx, sizes, error);
  if (ok) ok = writeFormations(ctx, sizes, error);
  if (!ok) reef::logError(kTag, "%s", error.c_str());
  return ok;
}

const Registration reg(Stage::Paths, "paths", generatePaths);

}  // namespace
}  // namespace data
}  // namespace assetgen
