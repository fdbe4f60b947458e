#pragma once
// File access for the game: read-only assets found through search paths under one asset
// root, and one writable folder for what the game stores.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Value.h"

namespace reef {

class Files {
 public:
  static Files& get();
  // Opens a file for reading only when it is a regular file: a FIFO would block the open
  // (and every later read) for ever, a device or folder is no game file. -1 with errno set
  // otherwise (EINVAL for a file that is not regular).
  static int openRegularFile(const std::string& path);

  // The folder holding the generated asset tree; "" means the working directory.
  void setAssetRoot(const std::string& dir);
  const std::string& assetRoot() const;

  // Replaces the whole list. Each entry is relative to the asset root (an absolute entry is
  // used as is); the root itself is always searched last.
  void setSearchPaths(const std::vector<std::string>& paths);
  const std::vector<std::string>& searchPaths() const;

  // First hit over the search paths, then the root; an existing absolute path as is;
  // "" if not found. Where an asset name was found is remembered until the root or the
  // search paths are set again or forgetLookups() is called; misses, absolute paths, and
  // everything while the writable folder shares the asset tree, are checked every time.
  std::string fullPath(const std::string& name) const;
  bool exists(const std::string& name) const;
  // For code that adds, removes or rewrites asset files on purpose (tests writing scratch trees).
  void forgetLookups();
  // Changes whenever a name may have come to mean another file; caches of what was read
  // from assets compare it to see that they must read again.
  uint64_t lookupGeneration() const { return generation_; }
  // False while the writable folder lies inside the asset tree (or holds it): then a name
  // may meet a file the game wrote, and every lookup goes to the file system.
  bool remembersLookups() const;

  bool readBytes(const std::string& name, std::string& out) const;     // false if missing/unreadable
  std::string readText(const std::string& name) const;                 // "" if missing
  bool readDictionary(const std::string& name, ValueDict& out) const;  // a property list file

  // Created (with its parents) if missing.
  void setWritableFolder(const std::string& dir);
  std::string writableFolder() const;  // ends with '/'
  // Refuses names that climb out of the folder (".." parts, absolute): "" and a log line.
  std::string writablePath(const std::string& relative) const;

 private:
  Files();
  std::string search(const std::string& name) const;
  void changed();

  std::string assetRoot_;
  std::vector<std::string> searchPaths_;
  std::string writableFolder_;
  // Asset name to the full path it was found at. The game runs on one thread.
  mutable std::unordered_map<std::string, std::string> lookups_;
  uint64_t generation_ = 1;
  mutable int remembers_ = -1;  // -1: not worked out since the last change
};

}  // namespace reef
