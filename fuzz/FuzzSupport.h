#pragma once
// Shared by the fuzz targets: logs go nowhere (a log line per input would be most of the
// time spent) and a scratch asset tree for parsers that read through reef's file access.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace fuzz {

inline void quietLogs() {
  reef::setLogSink([](reef::LogLevel, const std::string&, const std::string&) {});
}

inline std::string asText(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A per-process folder on a memory file system when there is one; the asset root and the
// writable folder both point at it.
inline const std::string& scratchRoot() {
  static const std::string root = [] {
    const std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string dir = base + "/fishfuzz-" + std::to_string(static_cast<long>(getpid()));
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    reef::Files::get().setAssetRoot(dir);
    reef::Files::get().setSearchPaths({});
    reef::Files::get().setWritableFolder(dir);
    std::atexit([] {
      std::error_code ignoredToo;
      std::filesystem::remove_all(std::string("/dev/shm/fishfuzz-") + std::to_string(static_cast<long>(getpid())),
                                  ignoredToo);
      std::filesystem::remove_all(std::string("/tmp/fishfuzz-") + std::to_string(static_cast<long>(getpid())),
                                  ignoredToo);
    });
    return dir;
  }();
  return root;
}

// Writes bytes to a file under the scratch root (folders made as needed).
inline void writeScratch(const std::string& relative, const uint8_t* data, size_t size) {
  const std::filesystem::path path = std::filesystem::path(scratchRoot()) / relative;
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();  // the harness itself is broken, not the input
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
}

}  // namespace fuzz
