// The "data" stage: the scrambled game tables and the localized text tables, from the
// designer's sources in assets/.
#include <string>

#include "Generator.h"
#include "data/DataFiles.h"
#include "data/TableWriter.h"
#include "data/TextTableWriter.h"
#include "engine/core/Log.h"

namespace assetgen {
namespace data {
namespace {

constexpr const char* kTag = "assetgen data";

// Every part runs even after another failed, so one build reports every broken source.
bool generateData(const Context& ctx) {
  bool ok = true;
  std::string errors;
  if (!TableWriter(ctx.sources, ctx.out).writeAll(errors)) ok = false;
  if (!TextTableWriter(ctx.sources, ctx.out).writeAll(errors)) ok = false;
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
