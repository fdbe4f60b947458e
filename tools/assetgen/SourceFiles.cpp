/*
 * Lists one folder, not its subfolders, through error codes instead of exceptions; the extension
 * match is case-sensitive, so "A.JSON" is skipped.
 */
#include "SourceFiles.h"

#include <algorithm>

namespace assetgen {

std::vector<std::filesystem::path> parameterFiles(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".json") files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace assetgen
