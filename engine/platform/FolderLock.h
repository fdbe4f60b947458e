#pragma once
// An advisory lock on a folder, held while the object lives: one copy of the game per save
// folder. Released by the kernel when the process dies, so a killed game never leaves a
// stale lock behind.
#include <string>

namespace reef {

class FolderLock {
 public:
  enum class Result { Held, TakenByAnother, Unsupported };

  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Unsupported: the folder cannot be opened or the file system has no locks; the caller
  // goes on without one.
  Result acquire(const std::string& folder);
  void release();

 private:
  int fd_ = -1;
};

}  // namespace reef
