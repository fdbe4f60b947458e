#pragma once
// File access for the game: read-only assets found through search paths under one asset
// root, and one writable folder for what the game stores.
#include <string>
#include <vector>

#include "engine/Value.h"

namespace reef {

class Files {
 public:
  static Files& get();

  // The folder holding the generated asset tree; "" means the working directory.
  void setAssetRoot(const std::string& dir);
  const std::string& assetRoot() const;

  // Replaces the whole list. Each entry is relative to the asset root (an absolute entry is
  // used as is); the root itself is always searched last.
  void setSearchPaths(const std::vector<std::string>& paths);
  const std::vector<std::string>& searchPaths() const;

  // First hit over the search paths, then the root; an existing absolute path as is;
  // "" if not found.
  std::string fullPath(const std::string& name) const;
  bool exists(const std::string& name) const;

  bool readBytes(const std::string& name, std::string& out) const;  // false if missing/unreadable
  std::string readText(const std::string& name) const;              // "" if missing
  bool readDictionary(const std::string& name, ValueDict& out) const;  // a property list file

  // Created (with its parents) if missing.
  void setWritableFolder(const std::string& dir);
  std::string writableFolder() const;  // ends with '/'
  // Refuses names that climb out of the folder (".." parts, absolute): "" and a log line.
  std::string writablePath(const std::string& relative) const;

 private:
  Files();
  std::string assetRoot_;
  std::vector<std::string> searchPaths_;
  std::string writableFolder_;
};

}  // namespace reef
