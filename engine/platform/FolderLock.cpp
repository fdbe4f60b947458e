/*
 * Holds an exclusive flock on a folder through one open descriptor, and reports a conflict at once
 * instead of waiting.
 */
#include "engine/platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace reef {

FolderLock::~FolderLock() { release(); }

FolderLock::Result FolderLock::acquire(const std::string& folder) {
  release();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Result::Unsupported;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved before close, which may overwrite errno and so blur a taken lock with an unsupported
    // one.
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? Result::TakenByAnother : Result::Unsupported;
  }
  fd_ = fd;
  return Result::Held;
}

void FolderLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor drops the lock
  fd_ = -1;
}

}  // namespace reef
