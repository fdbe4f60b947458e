#include "app/jniUtil.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>

#include "engine/Log.h"

namespace {
constexpr const char* kTag = "jniUtil";
}  // namespace

std::vector<std::string> androidPrintDirFileNames(const char* dir) {
  reef::logInfo(kTag, "no asset manager on this platform: \"%s\" lists nothing", dir != nullptr ? dir : "");
  return {};
}

std::vector<std::string> FileHelper::getFilesNameFromFolder(std::string dir) {
  std::vector<std::string> names;
  DIR* const folder = opendir(dir.c_str());
  if (folder == nullptr) {
    reef::logWarn(kTag, "cannot open directory: %s", dir.c_str());
    std::fprintf(stderr, "cannot open directory: %s\n", dir.c_str());
    return names;
  }
  // Each entry is looked at by its joined path, so no chdir is needed (the old way left a
  // nested folder's parent as the whole process's working directory).
  const std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  while (const dirent* const entry = readdir(folder)) {
    const std::string name = entry->d_name;
    struct stat info;
    if (stat((prefix + name).c_str(), &info) != 0) continue;
    if (!S_ISDIR(info.st_mode)) names.push_back(name);
  }
  closedir(folder);
  return names;
}
