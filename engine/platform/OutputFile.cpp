/*
 * Sends a block of bytes to a destination chosen by what the target turns out to be. Standard
 * output is handled first, then links are resolved, and the kind of file found there picks between
 * writing in place and building a sibling that is renamed over it. Failure text comes from errno,
 * so each path keeps that value intact until the message is built.
 */
#include "engine/platform/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace reef {
namespace {

// The kernel may take fewer bytes than offered: of 10 bytes, if 4 go first, the next call offers 6
// from offset 4. Empty input succeeds without a call.
bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

std::string reason(const std::string& target) { return "cannot write " + target + ": " + std::strerror(errno); }

}  // namespace

bool OutputFile::write(const std::string& target, const std::string& bytes, std::string& error) {
  if (target == "-") {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
      error = "cannot write to standard output: " + std::string(std::strerror(errno));
      return false;
    }
    return true;
  }
  // Follow a link to the file it names; replacing the link itself would cut it.
  std::error_code ec;
  std::string path = target;
  if (std::filesystem::is_symlink(target, ec)) {
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
    if (!ec) path = resolved.string();
  }

  struct stat info {};
  // A failed stat, as for a new file, falls through to the replacement path below.
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    if (S_ISDIR(info.st_mode)) {
      error = "cannot write " + target + ": it is a folder";
      return false;
    }
    // A device, FIFO or socket: written through, never replaced.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      error = reason(target);
      return false;
    }
    const bool written = writeAll(fd, bytes);
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
      // A successful close may still change errno, so a write error is restored; otherwise close's
      // own error stands.
      errno = written ? errno : savedErrno;
      error = reason(target);
      return false;
    }
    return true;
  }

  // A regular file is replaced whole: a reader never sees half of it, a failed write
  // leaves the old one.
  const std::string partial = path + ".partial";
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = reason(target);
    return false;
  }
  // Syncing before the rename keeps the final name from pointing at data not yet on disk.
  const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
  const int savedErrno = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(partial.c_str(), path.c_str()) != 0) {
    if (!written) errno = savedErrno;
    // Built before the unlink, which could overwrite errno.
    error = reason(target);
    ::unlink(partial.c_str());
    return false;
  }
  return true;
}

}  // namespace reef
