/*
 * Builds one consistent copy of a SQLite store in memory and queries it there. Both files are read
 * into buffers until two rounds agree, then the page size is settled, the log's frames are
 * replayed over the image, and the result is handed to an in-memory connection that checks it and
 * reads the rows. The order matters: frames can only be found and placed once the page size is
 * known, and the header is patched last because the log may replace the first page.
 */
#include "engine/platform/StoreSnapshot.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/platform/Files.h"

namespace reef {
namespace {

constexpr size_t kHeaderSize = 100;
constexpr size_t kWalHeaderSize = 32;
constexpr size_t kFrameHeaderSize = 24;
// A store holds a few dozen short values; anything near this is not one of ours.
constexpr off_t kLargestFile = 64 << 20;

// Closes on every way out of the function that holds it; a negative descriptor, from a failed
// open, is left alone.
struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// Each byte is widened before its shift, so a high first byte does not land in the sign bit of an
// int. Bytes 00 00 10 00 give 4096.
uint32_t bigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The whole file; false with errno when it cannot be read. A missing file gives ENOENT.
bool readFile(const std::string& path, std::vector<unsigned char>& out) {
  const FdCloser file{Files::openRegularFile(path)};
  if (file.fd < 0) return false;
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return false;
  // Checked before the buffer is sized, so an oversized file costs no allocation.
  if (info.st_size > kLargestFile) {
    errno = EFBIG;
    return false;
  }
  out.resize(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::read(file.fd, out.data() + done, out.size() - done);
    // A signal interrupted the read before any data came; the same position is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;  // shrank while we read: keep what is there
    done += static_cast<size_t>(got);
  }
  out.resize(done);
  return true;
}

// The log's running checksum over 8-byte words, in the byte order its magic number names.
void checksum(const unsigned char* data, size_t size, bool bigEndian, uint32_t& s0, uint32_t& s1) {
  // The sums carry over from call to call and are meant to wrap at 32 bits. From 0 and 0, the
  // words 1, 2 give s0 = 1, s1 = 3, and then 3, 4 give s0 = 7, s1 = 14.
  for (size_t i = 0; i + 8 <= size; i += 8) {
    uint32_t x0 = 0;
    uint32_t x1 = 0;
    if (bigEndian) {
      x0 = bigEndian32(data + i);
      x1 = bigEndian32(data + i + 4);
    } else {
      std::memcpy(&x0, data + i, 4);
      std::memcpy(&x1, data + i + 4, 4);
    }
    s0 += x0 + s1;
    s1 += x1 + s0;
  }
}

// Lays the log's committed frames over the image. A torn or stale tail (wrong salt or
// checksum) ends the log, as it does for SQLite's own recovery.
void applyLog(const std::vector<unsigned char>& log, size_t pageSize, std::vector<unsigned char>& image) {
  if (log.size() < kWalHeaderSize) return;
  const uint32_t magic = bigEndian32(log.data());
  // The two valid magic numbers differ only in the lowest bit, which selects the checksum's byte
  // order.
  if ((magic & 0xFFFFFFFEu) != 0x377f0682u) return;
  const bool bigEndian = (magic & 1u) != 0;
  if (bigEndian32(log.data() + 8) != pageSize) return;
  uint32_t s0 = 0;
  uint32_t s1 = 0;
  // The sums left here also seed the first frame's checksum, so they must not be reset before the
  // loop.
  checksum(log.data(), 24, bigEndian, s0, s1);
  if (s0 != bigEndian32(log.data() + 24) || s1 != bigEndian32(log.data() + 28)) return;
  const unsigned char* const salt = log.data() + 16;

  // Frames wait here until their transaction's commit frame is reached; whatever is still waiting
  // when the loop ends is dropped.
  std::vector<std::pair<uint32_t, size_t>> pending;  // page number, offset of its data
  size_t committedPages = image.size() / pageSize;
  // Only a frame that fits whole is looked at. With 4096-byte pages frames start at 32, 4152 and
  // 8272.
  for (size_t at = kWalHeaderSize; at + kFrameHeaderSize + pageSize <= log.size(); at += kFrameHeaderSize + pageSize) {
    const unsigned char* const frame = log.data() + at;
    if (std::memcmp(frame + 8, salt, 8) != 0) break;
    // Covers the page number and commit size, then the page data; the salt and the stored sums
    // between them are left out.
    checksum(frame, 8, bigEndian, s0, s1);
    checksum(frame + kFrameHeaderSize, pageSize, bigEndian, s0, s1);
    if (s0 != bigEndian32(frame + 16) || s1 != bigEndian32(frame + 20)) break;
    const uint32_t page = bigEndian32(frame);
    if (page == 0) break;
    pending.emplace_back(page, at + kFrameHeaderSize);
    // Zero in every frame of a transaction but its last, which holds the database size in pages
    // after the commit.
    const uint32_t sizeAfterCommit = bigEndian32(frame + 4);
    if (sizeAfterCommit == 0) continue;
    committedPages = sizeAfterCommit;
    if (image.size() < committedPages * pageSize) image.resize(committedPages * pageSize, 0);
    // Goes in log order, so the later of two frames for one page wins. Page numbers start at 1:
    // page 3 of 4096 bytes is copied to offset 8192. Pages past the committed size are passed
    // over.
    for (const auto& [number, offset] : pending) {
      if (number <= committedPages) std::memcpy(image.data() + (number - 1) * pageSize, log.data() + offset, pageSize);
    }
    pending.clear();
    // Cuts the image when the transaction left the database with fewer pages.
    image.resize(committedPages * pageSize);
  }
}

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};

}  // namespace

// Rows are gathered apart and moved into `values` at the end, so any result but Ok leaves the
// caller's map as it was.
SnapshotResult readStoreSnapshot(const std::string& path, std::map<std::string, std::string>& values,
                                 std::string& why) {
  // A live writer may fold its log into the file between our two reads; only a pair of
  // reads that a second pair repeats exactly is one moment of the store.
  std::vector<unsigned char> image;
  std::vector<unsigned char> log;
  // At most 21 rounds with 20 pauses of 2 ms between them.
  for (int attempt = 0;; ++attempt) {
    if (!readFile(path, image)) {
      why = errno == EINVAL ? "not a regular file" : std::strerror(errno);
      return errno == ENOENT ? SnapshotResult::Missing : SnapshotResult::Unreadable;
    }
    if (!readFile(path + "-wal", log)) {
      if (errno != ENOENT) {
        why = std::string("its log cannot be read: ") + std::strerror(errno);
        return SnapshotResult::Unreadable;
      }
      // A missing log is normal. The buffer may still hold the previous round's bytes, because a
      // failed open leaves it untouched.
      log.clear();
    }
    std::vector<unsigned char> imageAgain;
    std::vector<unsigned char> logAgain;
    const bool same = readFile(path, imageAgain) && imageAgain == image &&
                      (readFile(path + "-wal", logAgain) || errno == ENOENT) && logAgain == log;
    if (same) break;
    if (attempt == 20) {
      why = "it keeps changing";
      return SnapshotResult::Unreadable;
    }
    ::usleep(2000);
  }
  if (image.empty() && log.size() < kWalHeaderSize) {
    values.clear();
    return SnapshotResult::Ok;  // created but never written
  }

  size_t pageSize = 0;
  if (image.size() >= kHeaderSize) {
    // The literal has 15 characters; the 16th byte compared is its terminating zero, which belongs
    // to the signature.
    if (std::memcmp(image.data(), "SQLite format 3", 16) != 0) {
      why = "not a database";
      return SnapshotResult::Damaged;
    }
    // Two bytes, high one first: 10 00 is 4096. The largest size, 65536, does not fit and is
    // stored as 1.
    pageSize = (size_t{image[16]} << 8) | image[17];
    if (pageSize == 1) pageSize = 65536;
  } else if (log.size() >= kWalHeaderSize) {
    pageSize = bigEndian32(log.data() + 8);
  }
  // A power of two has a single bit set, so n & (n - 1) is zero for 4096 but not for 5000.
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) {
    why = "no valid page size";
    return SnapshotResult::Damaged;
  }
  if (image.size() >= kHeaderSize && image[18] == 1 && image[19] == 1) {
    // A rollback-journal file: a live or hot journal means the pages may be half-written.
    struct stat info {};
    if (::stat((path + "-journal").c_str(), &info) == 0 && info.st_size > 0) {
      why = "a transaction is in progress";
      return SnapshotResult::Unreadable;
    }
  }
  // Drops a partial last page: 9000 bytes with 4096-byte pages become 8192.
  image.resize(image.size() / pageSize * pageSize);
  applyLog(log, pageSize, image);
  // Tested only now because the log may have supplied a first page the file lacked.
  if (image.size() < kHeaderSize) {
    why = "too short for a database";
    return SnapshotResult::Damaged;
  }
  // Read as a plain database in memory: no log, no shared memory.
  image[18] = 1;
  image[19] = 1;

  sqlite3* raw = nullptr;
  sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
  // Declared before the statements, so it is destroyed after they are finalized.
  const std::unique_ptr<sqlite3, DbCloser> db(raw);
  if (db == nullptr) {
    why = "out of memory";
    return SnapshotResult::Unreadable;
  }
  // Must come from SQLite's allocator: with FREEONCLOSE, SQLite takes the buffer over and frees
  // it, even when deserializing fails.
  unsigned char* const copy = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
  if (copy == nullptr) {
    why = "out of memory";
    return SnapshotResult::Unreadable;
  }
  std::memcpy(copy, image.data(), image.size());
  if (sqlite3_deserialize(db.get(), "main", copy, static_cast<sqlite3_int64>(image.size()),
                          static_cast<sqlite3_int64>(image.size()),
                          SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
    why = "not a database";
    return SnapshotResult::Damaged;
  }

  sqlite3_stmt* rawCheck = nullptr;
  sqlite3_prepare_v2(db.get(), "PRAGMA quick_check", -1, &rawCheck, nullptr);
  const std::unique_ptr<sqlite3_stmt, StmtFinalizer> check(rawCheck);
  const unsigned char* verdict = nullptr;
  // A sound database yields a single row reading "ok"; other text describes a problem. The null
  // test also covers a failed prepare.
  if (check == nullptr || sqlite3_step(check.get()) != SQLITE_ROW ||
      (verdict = sqlite3_column_text(check.get(), 0)) == nullptr ||
      std::strcmp(reinterpret_cast<const char*>(verdict), "ok") != 0) {
    why = "damaged pages";
    return SnapshotResult::Damaged;
  }

  sqlite3_stmt* rawRows = nullptr;
  sqlite3_prepare_v2(db.get(), "SELECT key, value FROM kv", -1, &rawRows, nullptr);
  const std::unique_ptr<sqlite3_stmt, StmtFinalizer> rows(rawRows);
  if (rows == nullptr) {
    why = "no value table";
    return SnapshotResult::Damaged;
  }
  std::map<std::string, std::string> loaded;
  int rc = 0;
  while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
    const unsigned char* key = sqlite3_column_text(rows.get(), 0);
    const unsigned char* value = sqlite3_column_text(rows.get(), 1);
    // Rows with a null key are skipped, a null value becomes an empty string, and a repeated key
    // keeps its last row.
    if (key == nullptr) continue;
    loaded[reinterpret_cast<const char*>(key)] = value != nullptr ? reinterpret_cast<const char*>(value) : "";
  }
  // Stepping ended on an error, so the rows gathered so far are discarded.
  if (rc != SQLITE_DONE) {
    why = sqlite3_errstr(rc);
    return SnapshotResult::Damaged;
  }
  values = std::move(loaded);
  return SnapshotResult::Ok;
}

}  // namespace reef
