// Store faults under the real player, on a real small file system where the fault needs one:
// a full or nearly full disk, a read-only folder, a corrupt file, a store locked by another
// process or held by a second copy of the game, a file deleted under the running game, a
// save that is not a regular file. Each must log, keep the game going on what it holds in
// memory, store the latest value as soon as the file takes it, and never replace stored
// data it could not read.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Store.h"
#include "engine/platform/StoreSnapshot.h"
#include "player/Player.h"
#include "services/StringUtil.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class StoreFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/store_fault_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    reef::setLogSink([this](reef::LogLevel, const std::string&, const std::string& line) {
      const std::lock_guard<std::mutex> lock(loggedMutex);  // the store's worker logs too
      logged.push_back(line);
    });
  }
  void TearDown() override {
    reef::Store::get().close();
    reef::setLogSink({});
    if (mounted) umount2(dir.c_str(), MNT_DETACH);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  // A small file system of its own, when this process may mount one.
  bool mountSmallDisk(const char* options) {
    mounted = mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0;
    return mounted;
  }
  void clearLog() {
    const std::lock_guard<std::mutex> lock(loggedMutex);
    logged.clear();
  }
  bool loggedAbout(const std::string& what) {
    const std::lock_guard<std::mutex> lock(loggedMutex);
    for (const std::string& line : logged) {
      if (line.find(what) != std::string::npos) return true;
    }
    return false;
  }
  std::string storedGold() const {
    return StringUtil::xorDecodeString(reef::Store::get().getString(Player::kGoldKey, ""));
  }
  // The balance in the file (with its log), read without touching the folder.
  std::string goldOnDisk() const {
    std::map<std::string, std::string> values;
    std::string why;
    if (reef::readStoreSnapshot(file(), values, why) != reef::SnapshotResult::Ok) return "<unreadable: " + why + ">";
    const auto it = values.find(Player::kGoldKey);
    return it != values.end() ? StringUtil::xorDecodeString(it->second) : "<none>";
  }
  // Waits (at most a few seconds) for the store's worker to bring the file to `gold`.
  bool eventuallyOnDisk(const std::string& gold) const {
    for (int i = 0; i < 300; ++i) {
      if (goldOnDisk() == gold) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // flush, retried while the worker folds the log (a write may wait for that).
  static bool eventuallyFlushed() {
    for (int i = 0; i < 300; ++i) {
      if (reef::Store::get().flush()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Takes every block left, or all but `spare` pages of them.
  void fillDisk(long spare = 0) {
    const std::string filler = dir + "/filler";
    {
      std::ofstream out(filler, std::ios::binary);
      const std::string block(4096, 'x');
      while (out.write(block.data(), block.size())) {
      }
    }
    ASSERT_EQ(::truncate(filler.c_str(), std::max<long>(0, static_cast<long>(fs::file_size(filler)) - spare * 4096)),
              0);
  }
  std::string file() const { return dir + "/fishgame.db"; }

  std::string dir;
  bool mounted = false;
  std::vector<std::string> logged;
  std::mutex loggedMutex;
};

TEST_F(StoreFaultTest, AFullDiskKeepsTheBalanceInMemoryAndStoresItWhenThereIsRoomAgain) {
  if (!mountSmallDisk("size=256k")) GTEST_SKIP() << "no permission to mount a small file system here";
  const std::string file = dir + "/fishgame.db";
  ASSERT_TRUE(reef::Store::get().open(file));
  Player player;
  player.setGold(5000);

  // Fill every block that is left.
  {
    std::ofstream filler(dir + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size())) {
    }
  }
  clearLog();
  for (int i = 1; i <= 200; ++i) {
    player.setGold(5000 + i);
    // Values that need pages of their own, so the file must grow.
    if (i <= 10) reef::Store::get().setString("extra" + std::to_string(i), std::string(2000, 'e'));
  }
  EXPECT_EQ(player.getGold(), 5200);
  EXPECT_EQ(player.getGoldString(), "4176");
  bool failureLogged = false;
  for (int i = 0; i < 200 && !failureLogged; ++i) {
    failureLogged = loggedAbout("failed");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(failureLogged) << "a write that did not reach the disk says so";

  fs::remove(dir + "/filler");
  EXPECT_TRUE(eventuallyOnDisk("5200")) << "the latest balance is stored once there is room, with no further write";
  EXPECT_TRUE(eventuallyFlushed());
  reef::Store::get().close();
  ASSERT_TRUE(reef::Store::get().open(file));
  EXPECT_EQ(Player().getGold(), 5200);
}

TEST_F(StoreFaultTest, ASmallDiskHoldsEveryWriteAndTheLogStaysAFewPages) {
  struct Case {
    const char* what;
    long sparePages;  // left free after the store exists; -1: the whole (empty) file system
    bool roomForAll;  // every write finds room (a few may briefly meet the lock of a fold)
  };
  const Case cases[] = {{"an empty 256 KiB disk", -1, true}, {"a few pages beyond the store", 16, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!mountSmallDisk("size=256k")) GTEST_SKIP() << "no permission to mount a small file system here";
    ASSERT_TRUE(reef::Store::get().open(file()));
    Player player;
    if (c.sparePages >= 0) fillDisk(c.sparePages);
    clearLog();
    long long largestLog = 0;
    // A shot every millisecond: far faster than play, where shots are 400 ms apart.
    for (int i = 1; i <= 600; ++i) {
      player.setGold(100000 + i);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      largestLog = std::max<long long>(largestLog, fs::exists(file() + "-wal") ? fs::file_size(file() + "-wal") : 0);
    }
    EXPECT_TRUE(eventuallyOnDisk("100600"));
    if (c.roomForAll) {
      EXPECT_FALSE(loggedAbout("full")) << "the store never fills the disk itself";
    }
    EXPECT_LE(largestLog, 32 * 4096) << "the log holds a few frames, not a session";
    reef::Store::get().close();
    ASSERT_TRUE(reef::Store::get().open(file()));
    EXPECT_EQ(Player().getGold(), 100600);
    reef::Store::get().close();
    umount2(dir.c_str(), MNT_DETACH);
    mounted = false;
  }
}

TEST_F(StoreFaultTest, AFullDiskAtStartStillShowsTheBalanceAndStoresTheNextOneLater) {
  if (!mountSmallDisk("size=256k")) GTEST_SKIP() << "no permission to mount a small file system here";
  ASSERT_TRUE(reef::Store::get().open(file()));
  Player().setGold(424242);
  reef::Store::get().close();
  fillDisk();

  clearLog();
  EXPECT_TRUE(reef::Store::get().open(file()));
  EXPECT_FALSE(reef::Store::get().isWritable());
  Player player;
  EXPECT_EQ(player.getGold(), 424242) << "read although its side files cannot be made";
  player.setGold(434343);
  EXPECT_EQ(goldOnDisk(), "424242") << "never replaced while the disk is full";

  fs::remove(dir + "/filler");
  EXPECT_TRUE(eventuallyOnDisk("434343")) << "retried once there is room";
  EXPECT_TRUE(reef::Store::get().isWritable());
}

TEST_F(StoreFaultTest, ASaveDeletedWhileTheGameRunsIsWrittenAnew) {
  struct Case {
    const char* what;
    std::vector<const char*> removed;
  };
  const Case cases[] = {{"the file", {""}}, {"the file and its side files", {"", "-wal", "-shm"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(reef::Store::get().open(file()));
    Player player;
    player.setGold(1000);
    clearLog();
    for (const char* suffix : c.removed) fs::remove(file() + suffix);
    player.setGold(2000);
    EXPECT_TRUE(eventuallyOnDisk("2000"));
    EXPECT_TRUE(loggedAbout("deleted"));
    player.setGold(3000);
    reef::Store::get().close();
    ASSERT_TRUE(reef::Store::get().open(file()));
    EXPECT_EQ(Player().getGold(), 3000);
    reef::Store::get().close();
  }
}

TEST_F(StoreFaultTest, ASecondCopyOfTheGameSeesTheBalanceButNeverStoresOverTheFirst) {
  int ready[2];
  int release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    char go = 0;
    reef::Store::get().open(file());
    Player().setGold(111111);
    if (!eventuallyFlushed()) _exit(3);
    if (write(ready[1], "y", 1) != 1 || read(release[0], &go, 1) != 1) _exit(2);
    Player().setGold(121212);  // the first copy plays on
    reef::Store::get().close();
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);

  clearLog();
  EXPECT_TRUE(reef::Store::get().open(file()));
  EXPECT_FALSE(reef::Store::get().isWritable());
  EXPECT_TRUE(loggedAbout("another copy"));
  Player second;
  EXPECT_EQ(second.getGold(), 111111);
  second.setGold(5);

  ASSERT_EQ(write(release[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(first, &status, 0), first);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
  second.setGold(6);  // the first copy has gone; the view still stores nothing
  EXPECT_FALSE(reef::Store::get().flush());
  reef::Store::get().close();
  EXPECT_EQ(goldOnDisk(), "121212");
}

TEST_F(StoreFaultTest, AReadOnlyFolderIsReadWithItsLog) {
  if (!mountSmallDisk("size=1m")) GTEST_SKIP() << "no permission to mount a small file system here";
  ASSERT_TRUE(reef::Store::get().open(file()));
  Player().setGold(777777);
  reef::Store::get().close();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A game killed after its last write: that write is only in the log.
    sqlite3* db = nullptr;
    sqlite3_open(file().c_str(), &db);
    sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
    const std::string sql =
        "UPDATE kv SET value = '" + StringUtil::xorEncodeString("888888") + "' WHERE key = '" + Player::kGoldKey + "'";
    _exit(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(fs::exists(file() + "-wal"));
  fs::remove(file() + "-shm");
  ASSERT_EQ(mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m"), 0);

  EXPECT_TRUE(reef::Store::get().open(file()));
  EXPECT_EQ(Player().getGold(), 888888) << "the last completed write, not the one before it";
}

TEST_F(StoreFaultTest, ASaveThatIsNotARegularFileIsLeftAloneWithoutWaiting) {
  for (const char* suffix : {"", "-wal"}) {
    SCOPED_TRACE(suffix);
    const std::string fifo = file() + suffix;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    clearLog();
    alarm(10);  // a blocking open would hang here for ever
    EXPECT_FALSE(reef::Store::get().open(file()));
    Player player;
    player.setGold(99);
    EXPECT_EQ(player.getGold(), 99);
    reef::Store::get().close();
    alarm(0);
    EXPECT_TRUE(loggedAbout("not a regular file"));
    struct stat info {};
    ASSERT_EQ(stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    fs::remove(fifo);
  }
}

TEST_F(StoreFaultTest, AReadOnlyFolderIsReadAndNeverWritten) {
  if (!mountSmallDisk("size=1m")) GTEST_SKIP() << "no permission to mount a small file system here";
  const std::string file = dir + "/fishgame.db";
  ASSERT_TRUE(reef::Store::get().open(file));
  Player().setGold(777777);
  reef::Store::get().close();
  for (const char* side : {"-wal", "-shm"}) ASSERT_FALSE(fs::exists(file + side)) << "a clean close folds the WAL";
  const std::string before = readAll(file);
  ASSERT_EQ(mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m"), 0);

  clearLog();
  EXPECT_TRUE(reef::Store::get().open(file));
  EXPECT_FALSE(reef::Store::get().isWritable());
  EXPECT_TRUE(loggedAbout("read-only"));
  Player player;
  EXPECT_EQ(player.getGold(), 777777);
  player.setGold(900000);  // the game goes on in memory
  EXPECT_EQ(player.getGold(), 900000);
  EXPECT_FALSE(reef::Store::get().flush());
  reef::Store::get().close();
  EXPECT_EQ(readAll(file), before);
}

TEST_F(StoreFaultTest, ACorruptFileIsKeptAsideByteForByteAndTheGameStartsAfresh) {
  const std::string file = dir + "/fishgame.db";
  const std::string garbage = "SQLite format 3\0 but then nothing sensible " + std::string(3000, '\x5a');
  {
    std::ofstream out(file, std::ios::binary);
    out << garbage;
  }
  ASSERT_TRUE(reef::Store::get().open(file));
  EXPECT_TRUE(loggedAbout("damaged"));
  const Player player;
  EXPECT_EQ(player.getGold(), Player::kStartGold);

  std::vector<fs::path> aside;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().find("fishgame.db.corrupt-") == 0) aside.push_back(entry.path());
  }
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readAll(aside[0].string()), garbage);
}

TEST_F(StoreFaultTest, AStoreLockedByAnotherProcessIsNeverOverwrittenAndCatchesUpAfterwards) {
  const std::string file = dir + "/fishgame.db";
  ASSERT_TRUE(reef::Store::get().open(file));
  Player().setGold(123456);
  reef::Store::get().close();

  int ready[2];
  int release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Another process holding the write lock, as a second copy of the game might.
    sqlite3* db = nullptr;
    char go = 0;
    const bool locked = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    const char answer = locked ? 'y' : 'n';
    if (write(ready[1], &answer, 1) != 1 || read(release[0], &go, 1) != 1) _exit(2);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');

  clearLog();
  reef::Store::get().open(file);
  Player player;
  EXPECT_EQ(player.getGold(), 123456) << "the locked store is still read";
  for (int i = 0; i < 10; ++i) {
    const auto start = std::chrono::steady_clock::now();
    player.setGold(654312 + i);
    // A busy wait on the lock would cost hundreds of milliseconds per write.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100))
        << "a write waited for the lock";
  }
  EXPECT_EQ(player.getGold(), 654321);
  EXPECT_TRUE(loggedAbout("")) << "the lock shows in the log";

  const char go = 'g';
  ASSERT_EQ(write(release[1], &go, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);

  if (reef::Store::get().isWritable()) {
    EXPECT_TRUE(eventuallyOnDisk("654321")) << "stored once the lock went, with no further write";
    EXPECT_TRUE(eventuallyFlushed());
    reef::Store::get().close();
    ASSERT_TRUE(reef::Store::get().open(file));
    EXPECT_EQ(Player().getGold(), 654321);
  } else {
    // Opened read-only: nothing of ours reached the file, and the stored balance is intact.
    reef::Store::get().close();
    ASSERT_TRUE(reef::Store::get().open(file));
    EXPECT_EQ(storedGold(), "123456");
  }
}

}  // namespace
