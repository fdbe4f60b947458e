/*
 * Checks how the shared Files object turns asset names into paths, reads them, and confines writes
 * to one folder. Files is a singleton, so the fixture points it at a fresh temporary folder before
 * a test and clears the root, search paths and log sink afterwards. Tests lay out small trees with
 * write(), then ask for names and compare what comes back. Log lines are collected in logged, so a
 * refusal can be checked by its message as well as its result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a string literal.
    char pattern[] = "/tmp/reef_files_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    files.setAssetRoot(root);
    files.setSearchPaths({});
    // The sink captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    reef::setLogSink([this](reef::LogLevel, const std::string&, const std::string& line) { logged.push_back(line); });
  }
  void TearDown() override {
    reef::setLogSink({});
    files.setSearchPaths({});
    files.setAssetRoot("");
    std::error_code ignored;
    // The error_code overload reports failure through its argument instead of throwing out of
    // TearDown.
    fs::remove_all(root, ignored);
  }
  void write(const std::string& relative, const std::string& content) {
    const fs::path path = fs::path(root) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }

  reef::Files& files = reef::Files::get();
  std::string root;
  std::vector<std::string> logged;
};

TEST_F(FilesTest, SearchPathsInOrderThenTheRoot) {
  write("images/lobby/bg.png", "lobby");
  write("images/bg.png", "images");
  write("bg.png", "root");
  write("only_root.txt", "r");
  // One entry ends in a slash and the other does not; both forms have to work.
  files.setSearchPaths({"images/lobby/", "images"});
  EXPECT_EQ(files.readText("bg.png"), "lobby");
  EXPECT_EQ(files.fullPath("only_root.txt"), root + "/only_root.txt");

  files.setSearchPaths({"images"});  // replaces, not appends
  EXPECT_EQ(files.readText("bg.png"), "images");
  files.setSearchPaths({});
  EXPECT_EQ(files.readText("bg.png"), "root");
  EXPECT_EQ(files.fullPath("missing.png"), "");
  EXPECT_FALSE(files.exists("missing.png"));
  EXPECT_FALSE(files.exists("images"));  // a folder is not a file
}

TEST_F(FilesTest, AbsolutePathsAreUsedAsIs) {
  write("a/abs.txt", "abs");
  const std::string absolute = root + "/a/abs.txt";
  EXPECT_EQ(files.fullPath(absolute), absolute);
  EXPECT_EQ(files.fullPath(root + "/a/none.txt"), "");
  // Stored files are reached this way: never answered from memory.
  fs::remove(absolute);
  EXPECT_EQ(files.fullPath(absolute), "");
}

TEST_F(FilesTest, RememberedLookupsFollowChangesToTheTree) {
  write("a/bg.png", "a");
  write("b/bg.png", "b");
  files.setSearchPaths({"a", "b"});
  EXPECT_EQ(files.readText("bg.png"), "a");
  files.setSearchPaths({"b", "a"});
  EXPECT_EQ(files.readText("bg.png"), "b") << "a new search order";
  // The search paths are still b, a, but now relative to root/a. Neither root/a/b/bg.png nor
  // root/a/a/bg.png exists, so the lookup falls through to the new root itself and reads
  // root/a/bg.png.
  files.setAssetRoot(root + "/a");
  EXPECT_EQ(files.readText("bg.png"), "a") << "a new root";
  files.setAssetRoot(root);

  // Misses are not remembered: a file that appears later is found at once.
  EXPECT_FALSE(files.exists("late.txt"));
  write("a/late.txt", "late");
  EXPECT_EQ(files.readText("late.txt"), "late");

  // A file added ahead of a remembered one, or one taken away, once the tree is declared changed.
  write("b/late.txt", "ahead");
  // The previous read may have left a/late.txt remembered, and b comes first in the search order,
  // so the new file is only guaranteed to win after this call.
  files.forgetLookups();
  EXPECT_EQ(files.readText("late.txt"), "ahead");
  fs::remove(fs::path(root) / "a/late.txt");
  fs::remove(fs::path(root) / "b/late.txt");
  files.forgetLookups();
  EXPECT_FALSE(files.exists("late.txt"));
}

TEST_F(FilesTest, NothingIsRememberedWhileTheWritableFolderSharesTheTree) {
  // TearDown does not touch the writable folder, so the test saves it here and puts it back at the
  // end.
  const std::string saved = files.writableFolder();
  char pattern[] = "/tmp/reef_files_save_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string apart = pattern;
  files.setSearchPaths({"a", "b"});
  struct Case {
    const char* what;
    std::string folder;
    bool remembers;
  };
  // Remembering is allowed only when the writable folder and the asset tree cannot overlap, in
  // either direction. The dot case resolves to root/a, so comparing the raw strings would miss it.
  const Case cases[] = {
      {"inside a search path", root + "/a", false},
      {"inside the root", root + "/save", false},
      {"holding the root", fs::path(root).parent_path().string(), false},
      {"through a dot part", root + "/b/../a/./", false},
      {"apart", apart, true},
  };
  for (const Case& c : cases) {
    files.setWritableFolder(c.folder);
    EXPECT_EQ(files.remembersLookups(), c.remembers) << c.what;
  }

  // What the game stores ahead of an asset of the same name is seen as soon as it is written.
  write("b/scores.txt", "shipped");
  // root/a is the first search path. The shipped copy in b answers until a/scores.txt is written,
  // and then the stored one must win without a forgetLookups call.
  files.setWritableFolder(root + "/a");
  EXPECT_EQ(files.readText("scores.txt"), "shipped");
  write("a/scores.txt", "stored");
  EXPECT_EQ(files.readText("scores.txt"), "stored");

  files.setWritableFolder(saved);
  std::error_code ignored;
  fs::remove_all(apart, ignored);
}

TEST_F(FilesTest, ReadsBytesExactly) {
  // The explicit length of 6 keeps the bytes after the embedded NUL; without it the string would
  // end after the first letter.
  const std::string binary("a\0b\xff\n\r", 6);
  write("bin.dat", binary);
  std::string out = "stale";
  ASSERT_TRUE(files.readBytes("bin.dat", out));
  EXPECT_EQ(out, binary);
  // A failed read empties the output, and so does reading an empty file, so the return value is
  // what tells the two apart.
  EXPECT_FALSE(files.readBytes("nothing.dat", out));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(files.readText("nothing.dat"), "");
  write("empty.dat", "");
  EXPECT_TRUE(files.readBytes("empty.dat", out));
  EXPECT_TRUE(out.empty());
}

TEST_F(FilesTest, ReadsPropertyListsAsDictionaries) {
  write("animation/fish_1015.plist",
        "<plist><dict><key>frames</key><dict><key>a</key><dict/><key>b</key><dict/></dict></dict></plist>");
  write("broken.plist", "<plist><dict><key>frames</key>");
  reef::ValueDict dict;
  ASSERT_TRUE(files.readDictionary("animation/fish_1015.plist", dict));
  EXPECT_EQ(dict["frames"].asDict().size(), 2u);
  // The dictionary still holds the good result from before, so this also shows that a failed parse
  // clears it.
  EXPECT_FALSE(files.readDictionary("broken.plist", dict));
  EXPECT_TRUE(dict.empty());
  EXPECT_FALSE(logged.empty());
  EXPECT_FALSE(files.readDictionary("missing.plist", dict));
}

TEST_F(FilesTest, WritableFolderIsCreatedAndGuarded) {
  const std::string folder = root + "/save/deep";
  files.setWritableFolder(folder);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(files.writableFolder(), folder + "/");
  EXPECT_EQ(files.writablePath("fish.db"), folder + "/fish.db");
  EXPECT_EQ(files.writablePath("sub/x.png"), folder + "/sub/x.png");
  EXPECT_EQ(files.writablePath("a..b"), folder + "/a..b");  // dots inside a name are fine

  // These names climb out of the folder, are absolute, or name no file in it: a/.. comes back to
  // the folder itself. Each must give an empty path and exactly one log line.
  const char* const refused[] = {"../x", "a/../../x", "..", "/etc/passwd", "", "a/.."};
  for (const char* name : refused) {
    logged.clear();
    EXPECT_EQ(files.writablePath(name), "") << name;
    EXPECT_EQ(logged.size(), 1u) << name;
  }
}

TEST_F(FilesTest, ARelativeRootFindsWhatItFoundOnceAgain) {
  write("configs/square/triangle2.xml", "t2");
  write("configs/square/snake.xml", "s");
  const fs::path before = fs::current_path();
  // The working directory belongs to the whole process, so it is restored after the loop. From the
  // parent folder, the bare folder name is a valid relative root.
  fs::current_path(fs::path(root).parent_path());
  for (const std::string& relative :
       {fs::path(root).filename().string(), "./" + fs::path(root).filename().string() + "/"}) {
    files.setAssetRoot(relative);
    // A folder probed through one file, then its other files read by the found path.
    const std::string probe = files.fullPath("configs/square/triangle2.xml");
    ASSERT_FALSE(probe.empty()) << relative;
    const std::string folder = probe.substr(0, probe.find_last_of('/') + 1);
    // The found path goes back in as a name. If it is relative it already starts with the root,
    // and joining the root to it again would miss the file.
    EXPECT_EQ(files.readText(folder + "snake.xml"), "s") << relative;
  }
  fs::current_path(before);
}

}  // namespace
