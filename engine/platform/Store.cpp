#include "engine/platform/Store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/Platform.h"
#include "engine/platform/StoreSnapshot.h"

namespace reef {
namespace {

const char* const kTag = "store";
// The log is folded back after every burst of writes, so it holds a few frames; past this
// it is truncated (SQLite also cuts it back to this size whenever it starts over). Writes
// faster than the disk syncs (a burst no frame of play comes near) may pass it for a moment:
// they are never made to wait, and a write the disk refuses is kept and retried.
constexpr int kLogFrameLimit = 8;
constexpr int kLogLimitBytes = kLogFrameLimit * (4096 + 24) + 32;
// The worker may wait for the frame's short appends; the frame never waits for anyone.
constexpr int kWorkerBusyTimeoutMs = 100;
constexpr std::chrono::milliseconds kFirstRetry{20};
constexpr std::chrono::milliseconds kLastRetry{2000};
// How often an idle store checks that its file is still there.
constexpr std::chrono::milliseconds kIdleCheck{500};
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHaveWorker = false;  // upkeep runs after each write instead
#else
constexpr bool kHaveWorker = true;
#endif

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;
using Values = std::map<std::string, std::string>;

enum class OpenOutcome { Ok, Corrupt, Unavailable };

OpenOutcome classify(int rc) {
  const int primary = rc & 0xFF;
  if (primary == SQLITE_OK || primary == SQLITE_ROW || primary == SQLITE_DONE) return OpenOutcome::Ok;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return OpenOutcome::Corrupt;
  return OpenOutcome::Unavailable;
}

bool fileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// Something other than a regular file under one of the store's names: a FIFO would block
// every open, and a device or folder must never be replaced.
bool notARegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// Runs one statement; the first result column of the first row goes to firstValue.
int exec(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  const StmtHandle stmt(raw);
  if (rc != SQLITE_OK) return rc;
  bool first = true;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    if (first && firstValue != nullptr) {
      const unsigned char* text = sqlite3_column_text(stmt.get(), 0);
      *firstValue = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    first = false;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int loadAll(sqlite3* db, Values& out) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &raw, nullptr);
  const StmtHandle stmt(raw);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    const unsigned char* key = sqlite3_column_text(stmt.get(), 0);
    const unsigned char* value = sqlite3_column_text(stmt.get(), 1);
    if (key == nullptr) continue;
    out[reinterpret_cast<const char*>(key)] = value != nullptr ? reinterpret_cast<const char*>(value) : "";
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int openConnection(const std::string& path, int busyTimeoutMs, DbHandle& out) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  out.reset(raw);  // closed by the handle even when the open failed
  if (rc != SQLITE_OK) return rc;
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, busyTimeoutMs);
  // Only the worker checkpoints; a commit never turns into one.
  sqlite3_wal_autocheckpoint(raw, 0);
  char limit[64];
  std::snprintf(limit, sizeof limit, "PRAGMA journal_size_limit=%d", kLogLimitBytes);
  return exec(raw, limit);
}

}  // namespace

struct Store::Impl {
  // Writable: every set goes to the file. Waiting: the file cannot be written now (full
  // disk, read-only folder, no file yet); sets are kept and the worker retries opening.
  // ViewOnly: never written (another copy holds the folder, or the file can't be read).
  enum class Mode { Closed, Writable, Waiting, ViewOnly };

  std::string path;
  std::string folder;
  FolderLock folderLock;
  bool available = false;  // the file's values were read

  // Guards everything below that the worker touches. `values` is changed only by the
  // caller's thread under it, so that thread reads it without.
  std::mutex mutex;
  Values values;
  std::set<std::string> unsaved;  // keys whose latest value is not in the file yet
  std::atomic<Mode> mode{Mode::Closed};
  DbHandle db;  // the caller's connection: the appends
  StmtHandle upsert;
  DbHandle upkeep;  // the worker's connection: checkpoints
  dev_t device = 0;
  ino_t inode = 0;
  int failedWrites = 0;  // since the last time everything was stored

  std::thread worker;
  std::condition_variable wake;
  bool stopping = false;
  bool woken = false;         // the caller's thread wrote or found something unsaved
  bool appended = false;      // the log has frames to fold back
  bool startingOver = false;  // the worker is writing the first frame of a folded log
  bool truncateDue = false;   // a write failed for want of room

  ~Impl() { reset(); }

  void reset() {
    stopWorker();
    if (mode == Mode::Writable && !unsaved.empty()) writeUnsaved();
    upsert.reset();
    upkeep.reset();
    db.reset();  // the last connection folds the log into the file and removes it
    folderLock.release();
    mode = Mode::Closed;
    available = false;
    values.clear();
    unsaved.clear();
    failedWrites = 0;
    woken = appended = truncateDue = startingOver = false;
  }

  void startWorker() {
    if (!kHaveWorker || worker.joinable()) return;
    stopping = false;
    worker = std::thread([this] { run(); });
  }

  void stopWorker() {
    if (!worker.joinable()) return;
    {
      const std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
    }
    wake.notify_one();
    worker.join();
  }

  // Opens both connections for writing and reads the table into `loaded`.
  int openWritable(Values& loaded) {
    upsert.reset();
    upkeep.reset();
    db.reset();
    int rc = openConnection(path, 0, db);
    if (rc != SQLITE_OK) return rc;
    std::string journal;
    if ((rc = exec(db.get(), "PRAGMA journal_mode=WAL", &journal)) != SQLITE_OK) return rc;
    if ((rc = exec(db.get(), "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return rc;
    if ((rc = exec(db.get(), "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)")) !=
        SQLITE_OK)
      return rc;
    std::string check;
    if ((rc = exec(db.get(), "PRAGMA quick_check", &check)) != SQLITE_OK) return rc;
    if (check != "ok") return SQLITE_CORRUPT;
    if ((rc = loadAll(db.get(), loaded)) != SQLITE_OK) return rc;
    if (sqlite3_db_readonly(db.get(), "main") != 0) return SQLITE_READONLY;

    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db.get(),
                            "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                            -1, &stmt, nullptr);
    upsert.reset(stmt);
    if (rc != SQLITE_OK) return rc;
    if (kHaveWorker) {
      // A connection finds the log only when it first reads; until then it cannot fold it.
      if ((rc = openConnection(path, kWorkerBusyTimeoutMs, upkeep)) != SQLITE_OK) return rc;
      if ((rc = exec(upkeep.get(), "SELECT count(*) FROM sqlite_schema")) != SQLITE_OK) return rc;
    }

    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
      device = info.st_dev;
      inode = info.st_ino;
    }
    return SQLITE_OK;
  }

  // openWritable, moving a damaged file aside once.
  int openWritableOrFresh(Values& loaded) {
    int rc = openWritable(loaded);
    if (classify(rc) != OpenOutcome::Corrupt) return rc;
    upsert.reset();
    upkeep.reset();
    db.reset();
    if (!moveAside()) return SQLITE_CANTOPEN;
    loaded.clear();
    return openWritable(loaded);
  }

  bool moveAside() {
    const std::string stamp = ".corrupt-" + std::to_string(Clock::epochSeconds());
    std::string aside = path + stamp;
    for (int n = 1; fileExists(aside); ++n) aside = path + stamp + "-" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
      logError(kTag, "cannot move damaged store %s aside: %s", path.c_str(), std::strerror(errno));
      return false;
    }
    // The journal files belong to the damaged file; keep them beside it, never reuse them.
    for (const char* suffix : {"-wal", "-shm"}) {
      const std::string side = path + suffix;
      if (fileExists(side)) std::rename(side.c_str(), (aside + suffix).c_str());
    }
    logError(kTag, "store %s is damaged; kept as %s, starting a fresh store", path.c_str(), aside.c_str());
    return true;
  }

  // One append to the log: the only file work a set does on the caller's thread. The
  // platform hears of each commit (the browser mirrors the folder to its storage).
  int append(const std::string& key, const std::string& value) {
    sqlite3_stmt* stmt = upsert.get();
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) return rc;
    Platform::writableFolderChanged();
    return SQLITE_OK;
  }

  // Called with the mutex held, in Writable mode.
  bool writeKey(const std::string& key) {
    const int rc = append(key, values[key]);
    if (rc == SQLITE_OK) {
      unsaved.erase(key);
      appended = true;
      if (unsaved.empty() && failedWrites > 0) {
        logInfo(kTag, "store %s caught up: the latest values are stored (%d writes had failed)", path.c_str(),
                failedWrites);
        failedWrites = 0;
      }
      return true;
    }
    unsaved.insert(key);
    // A lock (ours while the log is truncated, or another process's) just waits for the
    // retry; anything else (a full disk) also has the log folded and truncated.
    const int primary = rc & 0xFF;
    if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED) truncateDue = true;
    if (failedWrites++ == 0) {
      logWarn(kTag, "write of \"%s\" failed: %s; the latest values are kept and stored as soon as the file takes them",
              key.c_str(), sqlite3_errstr(rc));
    }
    return false;
  }

  // Called with the mutex held. True when nothing is left unsaved.
  bool writeUnsaved() {
    if (mode != Mode::Writable || startingOver) return false;
    const std::set<std::string> keys = unsaved;
    for (const std::string& key : keys) {
      if (!writeKey(key)) return false;
    }
    return true;
  }

  void set(const std::string& key, std::string value) {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      auto it = values.find(key);
      if (it != values.end() && it->second == value && unsaved.count(key) == 0) return;
      if (it == values.end()) it = values.emplace(key, std::string()).first;
      it->second = std::move(value);
      const Mode now = mode;
      if (now == Mode::Writable && !startingOver) {
        writeKey(key);
      } else if (now == Mode::Waiting || startingOver) {
        unsaved.insert(key);  // stored by the worker as soon as it can
      }
      woken = true;
    }
    if (kHaveWorker) {
      wake.notify_one();
    } else {
      std::unique_lock<std::mutex> lock(mutex);
      maintain(lock);
    }
  }

  bool flush() {
    bool stored = false;
    {
      const std::lock_guard<std::mutex> lock(mutex);
      stored = writeUnsaved();
      woken = woken || !stored;
    }
    if (!stored && kHaveWorker) wake.notify_one();
    return stored;
  }

  // --- upkeep, on the worker (or after each write where there are no threads) ---

  void run() {
    std::unique_lock<std::mutex> lock(mutex);
    std::chrono::milliseconds retry = kFirstRetry;
    while (!stopping) {
      const bool behind = mode == Mode::Waiting || !unsaved.empty();
      wake.wait_for(lock, behind ? retry : kIdleCheck, [this] { return stopping || woken; });
      if (stopping) break;
      woken = false;
      const bool caughtUp = maintain(lock);
      retry = caughtUp ? kFirstRetry : std::min(retry * 2, kLastRetry);
    }
  }

  // True when everything is stored afterwards.
  bool maintain(std::unique_lock<std::mutex>& lock) {
    if (mode == Mode::Waiting) return reopen(lock);
    if (mode != Mode::Writable) return true;
    if (fileIsGone()) return rebuild(lock);
    // Truncating takes the write lock; only a failed write needs it (SQLite cuts a long log
    // back to the limit by itself when it starts over).
    const bool truncate = truncateDue;
    if (appended || truncate) {
      appended = truncateDue = false;
      sqlite3* const connection = kHaveWorker ? upkeep.get() : db.get();
      lock.unlock();  // the frame's appends go on while the pages are copied and synced
      bool whole = false;
      const bool folded = checkpoint(connection, truncate, whole);
      lock.lock();
      if (stopping || mode != Mode::Writable) return true;
      if (folded && whole && kHaveWorker && !truncate) {
        startLogOver(lock);
        if (stopping) return true;  // what the sets left waiting is stored as the store closes
      }
      if (!folded) {
        appended = true;  // again at the next round
        // A connection whose write failed (a full disk) keeps failing until it is reopened.
        if (kHaveWorker && openConnection(path, kWorkerBusyTimeoutMs, upkeep) == SQLITE_OK) {
          exec(upkeep.get(), "SELECT count(*) FROM sqlite_schema");
        }
      }
    }
    return writeUnsaved();
  }

  // False when the log could not be folded (a lock is not a failure). `whole`: every frame
  // of the log is in the file now.
  bool checkpoint(sqlite3* connection, bool truncate, bool& whole) {
    int logFrames = 0;
    int folded = 0;
    const int rc = sqlite3_wal_checkpoint_v2(
        connection, nullptr, truncate ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE, &logFrames, &folded);
    whole = rc == SQLITE_OK && folded == logFrames;
    if (rc == SQLITE_OK || (rc & 0xFF) == SQLITE_BUSY) return true;
    logDebug(kTag, "checkpoint of %s: %s", path.c_str(), sqlite3_errstr(rc));
    return false;
  }

  // The write after a whole fold starts the log over, and SQLite syncs the new log's header
  // before its first frame: the worker writes that frame itself (the file's own user
  // version, unchanged), so the frame's next set stays a plain append. Sets meanwhile wait
  // in `unsaved` rather than meet the worker's write lock.
  void startLogOver(std::unique_lock<std::mutex>& lock) {
    startingOver = true;
    lock.unlock();
    std::string version;
    int rc = exec(upkeep.get(), "PRAGMA user_version", &version);
    if (rc == SQLITE_OK) {
      const std::string rewrite = "PRAGMA user_version=" + std::to_string(std::strtol(version.c_str(), nullptr, 10));
      rc = exec(upkeep.get(), rewrite.c_str());
    }
    if (rc != SQLITE_OK) logDebug(kTag, "starting the log of %s over: %s", path.c_str(), sqlite3_errstr(rc));
    lock.lock();
    startingOver = false;
  }

  bool fileIsGone() const {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return errno == ENOENT;
    return info.st_dev != device || info.st_ino != inode;
  }

  // The file was deleted or replaced under the open connection: what the game holds is the
  // truth of this session, so it goes into a new file at the same place.
  bool rebuild(std::unique_lock<std::mutex>& lock) {
    logWarn(kTag, "store %s was deleted or replaced while the game ran; writing the %zu current values to a new file",
            path.c_str(), values.size());
    for (const auto& entry : values) unsaved.insert(entry.first);
    mode = Mode::Waiting;
    return reopen(lock);
  }

  // Waiting: try again to open the file for writing; on success store what changed. While
  // waiting the caller's thread leaves the connections alone, so they are closed and opened
  // (which may sync, or wait for another process) without holding it up.
  bool reopen(std::unique_lock<std::mutex>& lock) {
    Values loaded;
    lock.unlock();
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    const int rc = openWritableOrFresh(loaded);
    if (rc != SQLITE_OK) {
      upsert.reset();
      upkeep.reset();
      db.reset();
    }
    lock.lock();
    if (rc != SQLITE_OK) {
      logDebug(kTag, "store %s still cannot be written: %s", path.c_str(), sqlite3_errstr(rc));
      return false;
    }
    mode = Mode::Writable;
    logInfo(kTag, "store %s can be written again; storing %zu changed values", path.c_str(), unsaved.size());
    return writeUnsaved();
  }

  bool open(const std::string& filePath);

  const std::string* find(const std::string& key) const {
    const auto it = values.find(key);
    return it != values.end() ? &it->second : nullptr;
  }
};

bool Store::Impl::open(const std::string& filePath) {
  path = filePath;
  if (filePath.empty()) {
    logError(kTag, "no store file given; values stay in memory only");
    return false;
  }
  const std::filesystem::path parent = std::filesystem::path(filePath).parent_path();
  folder = parent.empty() ? std::string(".") : parent.string();
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);

  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    if (notARegularFile(filePath + suffix)) {
      logError(kTag, "store %s%s is not a regular file; values stay in memory and nothing is stored", filePath.c_str(),
               suffix);
      mode = Mode::ViewOnly;
      return false;
    }
  }

  std::string why;
  if (folderLock.acquire(folder) == FolderLock::Result::TakenByAnother) {
    mode = Mode::ViewOnly;
    const SnapshotResult read = readStoreSnapshot(filePath, values, why);
    logWarn(kTag, "another copy of the game is using %s; this copy shows its stored values (%zu) and stores nothing",
            folder.c_str(), values.size());
    available = read == SnapshotResult::Ok;
    return available;
  }

  Values loaded;
  const int rc = openWritableOrFresh(loaded);
  if (rc == SQLITE_OK) {
    values = std::move(loaded);
    mode = Mode::Writable;
    available = true;
    startWorker();
    logInfo(kTag, "store %s: %zu values", filePath.c_str(), values.size());
    return true;
  }
  upsert.reset();
  upkeep.reset();
  db.reset();

  // The data may be fine: read it (with its log) without writing anything, and keep trying.
  switch (readStoreSnapshot(filePath, values, why)) {
    case SnapshotResult::Ok:
      mode = Mode::Waiting;
      available = true;
      logWarn(kTag,
              "store %s is read-only for now (%s); read %zu values, changes are kept and stored once it can be written",
              filePath.c_str(), sqlite3_errstr(rc), values.size());
      break;
    case SnapshotResult::Missing:
      mode = Mode::Waiting;
      logWarn(kTag, "store %s cannot be created (%s); values are kept in memory and stored once it can be",
              filePath.c_str(), sqlite3_errstr(rc));
      break;
    case SnapshotResult::Damaged:
    case SnapshotResult::Unreadable:
      mode = Mode::ViewOnly;
      values.clear();
      logError(kTag, "store %s cannot be opened (%s) nor read (%s); values stay in memory only", filePath.c_str(),
               sqlite3_errstr(rc), why.c_str());
      break;
  }
  startWorker();
  return available;
}

Store& Store::get() {
  static Store store;
  return store;
}

Store::Store() : impl_(std::make_unique<Impl>()) {}

Store::~Store() = default;

bool Store::open(const std::string& filePath) {
  impl_->reset();
  return impl_->open(filePath);
}

void Store::close() { impl_->reset(); }

bool Store::isOpen() const { return impl_->available; }

bool Store::isWritable() const { return impl_->mode == Impl::Mode::Writable; }

const std::string& Store::filePath() const { return impl_->path; }

bool Store::contains(const std::string& key) const { return impl_->find(key) != nullptr; }

std::string Store::getString(const std::string& key, const std::string& def) const {
  const std::string* value = impl_->find(key);
  return value != nullptr ? *value : def;
}

bool Store::getBool(const std::string& key, bool def) const {
  const std::string* value = impl_->find(key);
  if (value == nullptr) return def;
  if (*value == "true" || *value == "1") return true;
  if (*value == "false" || *value == "0") return false;
  logWarn(kTag, "\"%s\" holds \"%s\", not a flag; using the default", key.c_str(), value->c_str());
  return def;
}

int Store::getInt(const std::string& key, int def) const {
  const std::string* value = impl_->find(key);
  if (value == nullptr) return def;
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(value->c_str(), &end, 10);
  if (value->empty() || *end != '\0' || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) {
    logWarn(kTag, "\"%s\" holds \"%s\", not an int; using the default", key.c_str(), value->c_str());
    return def;
  }
  return static_cast<int>(parsed);
}

double Store::getDouble(const std::string& key, double def) const {
  const std::string* value = impl_->find(key);
  if (value == nullptr) return def;
  char* end = nullptr;
  const double parsed = std::strtod(value->c_str(), &end);
  if (value->empty() || *end != '\0' || !std::isfinite(parsed)) {
    logWarn(kTag, "\"%s\" holds \"%s\", not a number; using the default", key.c_str(), value->c_str());
    return def;
  }
  return parsed;
}

float Store::getFloat(const std::string& key, float def) const {
  const double parsed = getDouble(key, static_cast<double>(def));
  return static_cast<float>(parsed);
}

void Store::setString(const std::string& key, const std::string& value) { impl_->set(key, value); }

void Store::setBool(const std::string& key, bool value) { impl_->set(key, value ? "true" : "false"); }

void Store::setInt(const std::string& key, int value) { impl_->set(key, std::to_string(value)); }

void Store::setFloat(const std::string& key, float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  impl_->set(key, text);
}

void Store::setDouble(const std::string& key, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  impl_->set(key, text);
}

bool Store::flush() { return impl_->flush(); }

}  // namespace reef
