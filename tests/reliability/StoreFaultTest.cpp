// Store faults under the real player: a full disk, a read-only folder, a corrupt file and a
// store locked by another process. Each must log, keep the game going on what it holds in
// memory, and never replace stored data it could not read.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Store.h"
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
    reef::setLogSink([this](reef::LogLevel, const std::string&, const std::string& line) { logged.push_back(line); });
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
  bool loggedAbout(const std::string& what) const {
    for (const std::string& line : logged) {
      if (line.find(what) != std::string::npos) return true;
    }
    return false;
  }
  std::string storedGold() const {
    return StringUtil::xorDecodeString(reef::Store::get().getString(Player::kGoldKey, ""));
  }

  std::string dir;
  bool mounted = false;
  std::vector<std::string> logged;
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
  logged.clear();
  for (int i = 1; i <= 200; ++i) player.setGold(5000 + i);  // enough to outgrow the WAL's free pages
  EXPECT_EQ(player.getGold(), 5200);
  EXPECT_EQ(player.getGoldString(), "4176");
  EXPECT_TRUE(loggedAbout("failed")) << "a write that did not reach the disk says so";

  fs::remove(dir + "/filler");
  EXPECT_TRUE(reef::Store::get().flush());
  reef::Store::get().close();
  ASSERT_TRUE(reef::Store::get().open(file));
  EXPECT_EQ(Player().getGold(), 5200);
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

  logged.clear();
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

  logged.clear();
  reef::Store::get().open(file);
  Player player;
  EXPECT_EQ(player.getGold(), 123456) << "the locked store is still read";
  player.setGold(654321);
  EXPECT_EQ(player.getGold(), 654321);
  EXPECT_FALSE(logged.empty()) << "the lock shows in the log";

  const char go = 'g';
  ASSERT_EQ(write(release[1], &go, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);

  if (reef::Store::get().isWritable()) {
    EXPECT_TRUE(reef::Store::get().flush());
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
