/*
 * Runs the key-value store on real SQLite files in a temporary folder: values over a reopen or a
 * killed process, damaged files, locks held by another connection, files that can't be written,
 * and text that doesn't parse. What reached the disk is read back through a second Store or a raw
 * connection, because a store also answers from memory when its writes fail. One test puts a
 * counting file layer under SQLite, which has to be registered before the store opens. The fixture
 * gathers warnings, so tests can also check that trouble was reported.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Store.h"

namespace {

namespace fs = std::filesystem;

// Reads the bytes as they are. A file that can't be opened gives an empty string, so callers
// compare the content or check its size.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A second connection to the same file, as another process would hold it.
class RawDb {
 public:
  explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~RawDb() { sqlite3_close_v2(db_); }
  // Two copies would close the same connection twice.
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;
  int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  // Gives "<absent>" both when the key has no row and when the query can't be prepared, for
  // instance without the table. The text is copied out before the statement is finalized, since
  // SQLite's pointer ends with it.
  std::string value(const std::string& key) {
    sqlite3_stmt* stmt = nullptr;
    std::string out = "<absent>";
    if (sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(stmt) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

// The system's file layer with every sync counted by the thread that asked for it. Registered
// as the default while it lives, so connections opened meanwhile go through it.
class SyncCountingFiles {
 public:
  // The thread that builds this object counts as the caller, so it has to be built on the thread
  // that will use the store.
  SyncCountingFiles() : real_(sqlite3_vfs_find(nullptr)), caller_(std::this_thread::get_id()) {
    // Starts as a copy of the system layer, so the entries not replaced below keep working as they
    // did.
    vfs_ = *real_;
    vfs_.zName = "sync-counting";
    // SQLite allocates this many bytes for each open file. Our File comes first and the system's
    // own file state right behind it, where inner() looks for it.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    // The copied link belongs to the system layer's place in SQLite's list; registering sets our
    // own.
    vfs_.pNext = nullptr;
    vfs_.xOpen = &open;
    // Forwarded calls pass the system layer's own struct, not ours, because its functions may read
    // fields such as pAppData that we have replaced.
    vfs_.xDelete = [](sqlite3_vfs* v, const char* name, int dirSync) {
      return self(v).real_->xDelete(self(v).real_, name, dirSync);
    };
    vfs_.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
      return self(v).real_->xAccess(self(v).real_, name, flags, out);
    };
    vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int size, char* out) {
      return self(v).real_->xFullPathname(self(v).real_, name, size, out);
    };
    // Version 3 of the table promises the shared memory and fetch entries as well. Write-ahead
    // logging needs the shared memory ones. The entries are matched by position, so their order
    // must stay that of sqlite3_io_methods.
    methods_ = {
        3,
        [](sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); },
        [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) { return inner(f)->pMethods->xRead(inner(f), b, n, at); },
        [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
          return inner(f)->pMethods->xWrite(inner(f), b, n, at);
        },
        [](sqlite3_file* f, sqlite3_int64 size) { return inner(f)->pMethods->xTruncate(inner(f), size); },
        [](sqlite3_file* f, int flags) {
          // The counter is chosen by the thread that runs the sync, then the sync is really done,
          // so the store meets the same durability and delays as usual.
          SyncCountingFiles& files = *reinterpret_cast<File*>(f)->owner;
          (std::this_thread::get_id() == files.caller_ ? files.callerSyncs_ : files.otherSyncs_)++;
          return inner(f)->pMethods->xSync(inner(f), flags);
        },
        [](sqlite3_file* f, sqlite3_int64* size) { return inner(f)->pMethods->xFileSize(inner(f), size); },
        [](sqlite3_file* f, int level) { return inner(f)->pMethods->xLock(inner(f), level); },
        [](sqlite3_file* f, int level) { return inner(f)->pMethods->xUnlock(inner(f), level); },
        [](sqlite3_file* f, int* out) { return inner(f)->pMethods->xCheckReservedLock(inner(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return inner(f)->pMethods->xFileControl(inner(f), op, arg); },
        [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); },
        [](sqlite3_file* f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); },
        [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
          return inner(f)->pMethods->xShmMap(inner(f), region, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
          return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
        },
        [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); },
        [](sqlite3_file* f, int deleteFlag) { return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag); },
        [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
          return inner(f)->pMethods->xFetch(inner(f), at, n, out);
        },
        [](sqlite3_file* f, sqlite3_int64 at, void* p) { return inner(f)->pMethods->xUnfetch(inner(f), at, p); }};
    // The 1 makes this the default layer. It comes last, when both tables are filled, because a
    // connection may use them from here on.
    sqlite3_vfs_register(&vfs_, 1);
  }
  // Connections opened through this layer must be closed first, as they still point at its tables.
  // Declaring it before the stores sees to that, since locals are destroyed in reverse order.
  ~SyncCountingFiles() { sqlite3_vfs_unregister(&vfs_); }
  SyncCountingFiles(const SyncCountingFiles&) = delete;
  SyncCountingFiles& operator=(const SyncCountingFiles&) = delete;

  int callerSyncs() const { return callerSyncs_; }
  int otherSyncs() const { return otherSyncs_; }

 private:
  // SQLite hands back a pointer to base, so base must stay the first member for the casts to File
  // to hold.
  struct File {
    sqlite3_file base;
    SyncCountingFiles* owner;
  };
  static SyncCountingFiles& self(sqlite3_vfs* v) { return *static_cast<SyncCountingFiles*>(v->pAppData); }
  // One File past the start is the first byte of the system's part, inside the same block that
  // szOsFile sized.
  static sqlite3_file* inner(sqlite3_file* f) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(f) + 1);
  }
  static int open(sqlite3_vfs* v, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* const file = reinterpret_cast<File*>(f);
    // Null tells SQLite there is nothing to close, which must hold if the open below fails.
    file->base.pMethods = nullptr;
    file->owner = &self(v);
    const int rc = self(v).real_->xOpen(self(v).real_, name, inner(f), flags, outFlags);
    // Decided by the system file's methods, not by rc: SQLite closes a file whose methods are set
    // even when opening it failed, and that close has to reach the system layer.
    if (inner(f)->pMethods != nullptr) file->base.pMethods = &self(v).methods_;
    return rc;
  }

  sqlite3_vfs* const real_;
  const std::thread::id caller_;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods methods_{};
  // Atomic because a worker thread may add to a count while the test reads it.
  std::atomic<int> callerSyncs_{0};
  std::atomic<int> otherSyncs_{0};
};

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/reef_store_XXXXXX";
    // mkdtemp writes the unique name into the array itself, so the pattern can't be a string
    // constant.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    path = dir + "/fish.db";
    // Keeps warnings and worse only, so an empty list means nothing went wrong enough to report.
    reef::setLogSink([this](reef::LogLevel level, const std::string&, const std::string& line) {
      if (level >= reef::LogLevel::Warn) logged.push_back(line);
    });
  }
  void TearDown() override {
    // The sink holds this fixture's pointer, so it is taken out before the fixture goes away.
    reef::setLogSink({});
    std::error_code ignored;
    // The folder gets its owner rights back before removal. Errors go into a code that is ignored,
    // so a failed cleanup neither throws nor fails the test.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir, ignored);
  }
  // Names of the damaged databases set aside: those that begin with fish.db.corrupt-, in whatever
  // order the folder lists them.
  std::vector<std::string> asideFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("fish.db.corrupt-", 0) == 0) names.push_back(name);
    }
    return names;
  }

  std::string dir;
  std::string path;
  std::vector<std::string> logged;
};

TEST_F(StoreTest, TypedValuesSurviveAReopen) {
  {
    reef::Store store;
    ASSERT_TRUE(store.open(path));
    EXPECT_TRUE(store.isOpen());
    EXPECT_TRUE(store.isWritable());
    store.setString("PLAYER_GOLD_KEY", "scrambled=text\n");
    store.setBool("IS_SOUNDOFF", true);
    store.setInt("level", -42);
    store.setFloat("SOUNDEFFECT_VOLUME", 0.3f);
    store.setDouble("ratio", 0.1);
    store.setString("PLAYER_GOLD_KEY", "second");  // overwrite keeps one row
    EXPECT_TRUE(store.flush());
  }
  // The first store is gone by now, so these values can only come from the file.
  reef::Store store;
  ASSERT_TRUE(store.open(path));
  EXPECT_EQ(store.getString("PLAYER_GOLD_KEY"), "second");
  EXPECT_TRUE(store.getBool("IS_SOUNDOFF", false));
  EXPECT_EQ(store.getInt("level", 0), -42);
  EXPECT_EQ(store.getFloat("SOUNDEFFECT_VOLUME", 0.0f), 0.3f);  // exact, not near
  EXPECT_EQ(store.getDouble("ratio", 0.0), 0.1);
  EXPECT_EQ(store.getString("absent", "def"), "def");
  EXPECT_EQ(store.getInt("absent", 7), 7);
  EXPECT_TRUE(store.contains("level"));
  EXPECT_FALSE(store.contains("absent"));
}

TEST_F(StoreTest, ASetIsOnDiskBeforeTheProcessDies) {
  // Forked before any store exists, so no SQLite connection is carried from one process into the
  // other.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    reef::Store store;
    store.open(path);
    store.setString("PLAYER_DIAMOND_KEY", "1034");
    // The point after which the value has to survive: the kill follows at once and can't be
    // caught.
    store.flush();
    raise(SIGKILL);  // no close, no destructors
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // If the kill did not happen, the child leaves through _exit and this fails, so a normal exit
  // can't pass for a crash.
  ASSERT_TRUE(WIFSIGNALED(status));
  reef::Store store;
  ASSERT_TRUE(store.open(path));
  EXPECT_EQ(store.getString("PLAYER_DIAMOND_KEY"), "1034");
}

// A fold that empties the log makes the next write start it over, and SQLite syncs a new
// log's header: that sync must be the worker's, or every shot after a quiet moment waits
// for the disk.
TEST_F(StoreTest, ASetAfterAQuietMomentSyncsNothingOnTheCallersThread) {
  // Built before the store, so that the store's connections open through it and are closed before
  // it goes.
  const SyncCountingFiles syncs;
  reef::Store store;
  ASSERT_TRUE(store.open(path));
  for (int shot = 1; shot <= 3; ++shot) {
    SCOPED_TRACE(shot);
    // The quiet moment: the worker has folded the log and stopped syncing.
    int seen = -1;
    // Quiet means the worker's count did not move over a 60 ms sleep. Starting from -1 forces at
    // least one sleep, and 100 rounds cap the wait at about six seconds.
    for (int i = 0; i < 100 && syncs.otherSyncs() != seen; ++i) {
      seen = syncs.otherSyncs();
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    // Taken after the wait, so syncs made by opening the store or by earlier shots don't count.
    // The set and the flush together must add none on this thread.
    const int before = syncs.callerSyncs();
    store.setString("PLAYER_GOLD_KEY", std::to_string(shot));
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(syncs.callerSyncs(), before);
  }
  // Lies outside the measured part, so syncs made by closing don't matter.
  store.close();
  reef::Store reopened;
  ASSERT_TRUE(reopened.open(path));
  EXPECT_EQ(reopened.getString("PLAYER_GOLD_KEY"), "3");
}

TEST_F(StoreTest, GarbageFileIsMovedAsideAndAFreshStoreStarts) {
  const std::string garbage = "this is not a database, just some bytes \x01\x02\x03 repeated repeated repeated";
  std::ofstream(path, std::ios::binary) << garbage;
  reef::Store store;
  ASSERT_TRUE(store.open(path));
  EXPECT_TRUE(store.isWritable());
  EXPECT_EQ(store.getString("anything", "def"), "def");
  // The replacement must be usable at once, not just open: this value is read again after the
  // reopen at the end.
  store.setInt("level", 3);
  EXPECT_TRUE(store.flush());

  const std::vector<std::string> aside = asideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(slurp(fs::path(dir) / aside[0]), garbage);  // kept byte for byte
  EXPECT_FALSE(logged.empty());
  store.close();
  ASSERT_TRUE(store.open(path));
  EXPECT_EQ(store.getInt("level", 0), 3);
}

TEST_F(StoreTest, DamagedPagesAreMovedAsideToo) {
  {
    reef::Store store;
    ASSERT_TRUE(store.open(path));
    // 200 values of 100 characters are over 20,000 bytes, enough to spread over several pages and
    // pass the size check below.
    for (int i = 0; i < 200; ++i) store.setString("key" + std::to_string(i), std::string(100, 'v'));
  }
  {
    RawDb db(path);
    // Moves what is in the log into the main file and empties the log. Pages left there could hide
    // the damage done to the main file.
    ASSERT_EQ(db.exec("PRAGMA wal_checkpoint(TRUNCATE)"), SQLITE_OK);
  }
  // Overwrite the middle of the file: the header stays valid, the tree does not.
  std::string bytes = slurp(path);
  ASSERT_GT(bytes.size(), 8192u);
  // The first 4096 and the last 1024 bytes stay as they were, so the file still looks like a
  // database when its header is read.
  for (size_t i = 4096; i < bytes.size() - 1024; ++i) bytes[i] = static_cast<char>(0xA5);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

  reef::Store store;
  ASSERT_TRUE(store.open(path));
  // The default proves that the old rows are gone from the new store. They remain only in the file
  // set aside.
  EXPECT_EQ(store.getString("key1", "fresh"), "fresh");
  EXPECT_EQ(asideFiles().size(), 1u);
}

TEST_F(StoreTest, ExclusivelyLockedStoreIsNeverOverwritten) {
  {
    reef::Store store;
    ASSERT_TRUE(store.open(path));
    store.setString("PLAYER_GOLD_KEY", "held");
  }
  RawDb locker(path);
  // The update changes no value but makes the transaction a real write, so the exclusive lock is
  // in force while the store opens.
  ASSERT_EQ(locker.exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE kv SET value = value;"), SQLITE_OK);

  reef::Store store;
  EXPECT_TRUE(store.open(path)) << "the committed values are read past the lock";
  EXPECT_FALSE(store.isWritable());
  EXPECT_EQ(store.getString("PLAYER_GOLD_KEY"), "held");
  EXPECT_FALSE(logged.empty());
  store.setString("PLAYER_GOLD_KEY", "default");  // the game goes on in memory
  EXPECT_EQ(store.getString("PLAYER_GOLD_KEY"), "default");
  // False, since the value reached memory only. A caller learns from this that the change will not
  // outlive the store.
  EXPECT_FALSE(store.flush());
  store.close();

  ASSERT_EQ(locker.exec("COMMIT; PRAGMA locking_mode=NORMAL; SELECT 1;"), SQLITE_OK);
  // Neither the flush nor the close may have written the value from memory, even though the lock
  // is free now. A locked file is not a damaged one either, so nothing was moved aside.
  EXPECT_EQ(locker.value("PLAYER_GOLD_KEY"), "held");
  EXPECT_TRUE(asideFiles().empty());
}

TEST_F(StoreTest, FailedWriteKeepsTheValueInMemoryAndFlushRetriesIt) {
  reef::Store store;
  ASSERT_TRUE(store.open(path));
  store.setString("a", "1");
  RawDb writer(path);
  ASSERT_EQ(writer.exec("BEGIN IMMEDIATE"), SQLITE_OK);  // holds the write lock

  // The set fails on disk but not for the reader: the new value is returned at once, a warning is
  // logged, and the value waits for a later flush.
  store.setString("a", "2");
  EXPECT_EQ(store.getString("a"), "2");
  EXPECT_FALSE(logged.empty());
  EXPECT_FALSE(store.flush());

  ASSERT_EQ(writer.exec("COMMIT"), SQLITE_OK);
  // No new set is needed. The flush itself writes the value that failed before, and the other
  // connection then sees it.
  EXPECT_TRUE(store.flush());
  EXPECT_EQ(writer.value("a"), "2");
}

TEST_F(StoreTest, UnwritableFileIsOpenedReadOnly) {
  if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
  {
    reef::Store store;
    ASSERT_TRUE(store.open(path));
    store.setString("k", "kept");
  }
  {
    RawDb db(path);
    db.exec("PRAGMA journal_mode=DELETE");  // a read-only WAL file needs its -shm
  }
  // Done only after the first store and the raw connection are closed, as rights are checked when
  // a file is opened.
  fs::permissions(path, fs::perms::owner_read);
  reef::Store store;
  ASSERT_TRUE(store.open(path));
  EXPECT_FALSE(store.isWritable());
  EXPECT_EQ(store.getString("k"), "kept");
  store.setString("k", "changed");
  EXPECT_EQ(store.getString("k"), "changed");
  EXPECT_FALSE(store.flush());
  store.close();
  // The raw connection opens for writing again. It must still find the old value, as the change
  // lived only in the store's memory.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  RawDb db(path);
  EXPECT_EQ(db.value("k"), "kept");
}

TEST_F(StoreTest, BadStoredTextGivesTheDefault) {
  reef::Store store;
  ASSERT_TRUE(store.open(path));
  struct Case {
    const char* text;
  };
  // Text that starts well but goes on, like 12x, is refused whole and not read as 12. nan and
  // 1e999 matter for getDouble: the one is no number, the other is too large for a double.
  const Case cases[] = {{"abc"}, {""}, {"12x"}, {"nan"}, {"1e999"}};
  for (const Case& c : cases) {
    store.setString("v", c.text);
    // Cleared after the set, so the warning checked below comes from the reads.
    logged.clear();
    EXPECT_EQ(store.getInt("v", 5), 5) << c.text;
    EXPECT_EQ(store.getBool("v", true), true) << c.text;
    EXPECT_EQ(store.getDouble("v", 1.5), 1.5) << c.text;
    EXPECT_FALSE(logged.empty()) << c.text;
  }
  // Above 2147483647, so it has to be refused rather than cut down to some other int.
  store.setString("v", "99999999999");  // a number, but not an int
  EXPECT_EQ(store.getInt("v", 5), 5);
  store.setString("v", "1");
  EXPECT_TRUE(store.getBool("v", false));
  store.setString("v", "0");
  EXPECT_FALSE(store.getBool("v", true));
}

// Before open, set and get work on memory alone, so callers need no special case, and flush
// returns false because there is no file to write to.
TEST_F(StoreTest, UnopenedStoreWorksInMemory) {
  reef::Store store;
  EXPECT_FALSE(store.isOpen());
  store.setInt("x", 4);
  EXPECT_EQ(store.getInt("x", 0), 4);
  EXPECT_FALSE(store.flush());
  EXPECT_FALSE(store.open(""));
}

}  // namespace
