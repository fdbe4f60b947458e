#pragma once
// The authored parameter files of one asset family, in a fixed order so output never depends
// on the order the file system lists them in.
#include <filesystem>
#include <vector>

namespace assetgen {

// Every ".json" directly in `folder`, sorted by path; empty if there is none or no folder.
std::vector<std::filesystem::path> parameterFiles(const std::filesystem::path& folder);

}  // namespace assetgen
