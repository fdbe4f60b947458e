#pragma once
// A folder of the test's own under /tmp, made fresh when the fixture is built and gone, with
// everything written into it, when the fixture goes. Declared before the members that use
// it, so it outlives them.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace gametest {

class ScratchDir {
 public:
  // The folder is "/tmp/<prefix>_XXXXXX" with the X's made unique.
  explicit ScratchDir(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "_XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) {
      text_ = pattern;
      path_ = pattern;
    }
  }
  ~ScratchDir() {
    if (!ok()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // False when no folder could be made; path() and str() are empty then.
  bool ok() const { return !text_.empty(); }
  const std::filesystem::path& path() const { return path_; }
  const std::string& str() const { return text_; }

 private:
  std::string text_;
  std::filesystem::path path_;
};

}  // namespace gametest
