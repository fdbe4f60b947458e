/*
 * Covers fish kinds from the table file down to the random draws made from a single row. The table
 * tests write a scratch file, reload the list singleton, and check the rows together with the log
 * lines of that load. The model tests skip the file and parse a JSON literal straight into a
 * model, then check its ranges, spawn times, team sizes, catch odds and multipliers. Draws come
 * from a shared generator, which the random tests seed to be repeatable. The last test reads the
 * generated assets, if there are any.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "data/FishListModel.h"
#include "data/FishModel.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "services/StringUtil.h"

namespace {

namespace fs = std::filesystem;

// The parse result is not checked, so the literal must be a valid JSON object.
FishModel fromJson(const char* json) {
  rapidjson::Document doc;
  doc.Parse(json);
  FishModel model;
  model.setJsonValue(doc);
  return model;
}

class FishTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    reef::Files::get().setAssetRoot(scratch.str());
    reef::Files::get().setSearchPaths({});
    // The sink captures this, so TearDown has to remove it before the fixture goes away.
    reef::setLogSink([this](reef::LogLevel, const std::string&, const std::string& line) { logged.push_back(line); });
  }
  void TearDown() override {
    reef::setLogSink({});
    reef::Files::get().setAssetRoot("");
  }
  void writeTable(const std::string& json) { writeRaw(StringUtil::xorEncodeString(json)); }
  // Writes the bytes untouched, which lets a test store content that is not validly encoded;
  // writeTable() encodes first.
  void writeRaw(const std::string& bytes) {
    const fs::path path = scratch.path() / FishListModel::kFileName;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  // Both the file name and the text must occur in the same line. An empty text is found in every
  // string, so loggedAbout("") asks only whether some line names the file.
  bool loggedAbout(const std::string& what) const {
    for (const std::string& line : logged) {
      if (line.find("fishmodel.frefile") != std::string::npos && line.find(what) != std::string::npos) return true;
    }
    return false;
  }
  const std::vector<FishModel>& reload() {
    // Drops the lines of earlier loads, so that later log checks speak of this reload alone.
    logged.clear();
    FishListModel::reloadForTest();
    return FishListModel::getInstance()->fish_model_list();
  }

  gametest::ScratchDir scratch{"fish_table"};
  std::vector<std::string> logged;
};

TEST_F(FishTableTest, ReadsEveryFieldInFileOrder) {
  writeTable(R"([
    {"id": 7, "reslId": 1015, "name": "Lantern", "intro": "glows", "speed": 85.5, "defeatProbability": 0.25,
     "rate": "10_20", "Number": 3, "glodPicture": "gold_coin", "appearInterval": "3_7",
     "appearTeamInterval": "20_30", "teamLimit": "2_4", "defeatRang": 200, "hitProbability": 1.0,
     "explosion": 2.5, "version": 1.1, "lessUseBullet": "1", "delivery": "d"},
    {"id": 7, "reslId": 1000},
    {}
  ])");
  const std::vector<FishModel>& list = reload();
  ASSERT_EQ(list.size(), 3u);  // rows with equal ids all stay
  const FishModel& f = list[0];
  EXPECT_EQ(f.id, 7);
  EXPECT_EQ(f.reslId, 1015);
  EXPECT_EQ(f.name, "Lantern");
  EXPECT_EQ(f.intro, "glows");
  EXPECT_DOUBLE_EQ(f.speed, 85.5);
  EXPECT_DOUBLE_EQ(f.defeatProbability, 0.25);
  EXPECT_EQ(f.rate, "10_20");
  EXPECT_EQ(f.rateMin, 10);
  // The text "10_20" is kept as it is in rate and also split into the two bounds.
  EXPECT_EQ(f.rateMax, 20);
  EXPECT_EQ(f.Number, 3);
  EXPECT_EQ(f.glodPicture, "gold_coin");
  EXPECT_EQ(f.appearIntervalMin, 3);
  EXPECT_EQ(f.appearIntervalMax, 7);
  EXPECT_EQ(f.appearTeamIntervalMin, 20);
  EXPECT_EQ(f.appearTeamIntervalMax, 30);
  EXPECT_EQ(f.teamLimitMin, 2);
  EXPECT_EQ(f.teamLimitMax, 4);
  EXPECT_DOUBLE_EQ(f.defeatRang, 200.0);  // an integer is a valid number
  EXPECT_DOUBLE_EQ(f.explosion, 2.5);
  EXPECT_DOUBLE_EQ(f.version, 1.1);
  EXPECT_EQ(f.lessUseBullet, "1");
  EXPECT_EQ(f.delivery, "d");
  EXPECT_EQ(list[1].reslId, 1000);
  // An empty object still counts as a row, with its fields left at their defaults.
  EXPECT_EQ(list[2].id, 0);
  EXPECT_EQ(list[2].name, "");
  EXPECT_TRUE(loggedAbout("3 rows"));
}

TEST_F(FishTableTest, BrokenFilesGiveAnEmptyTableAndALogLine) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // One bad element spoils the whole table: in the mixed array the valid first row is dropped
  // along with the string.
  const Case cases[] = {
      {"empty file", ""},
      {"not base64 at all", "%%%%"},
      {"not JSON", StringUtil::xorEncodeString("[{\"id\": 1,")},
      {"an object, not an array", StringUtil::xorEncodeString("{\"id\": 1}")},
      {"an array of numbers", StringUtil::xorEncodeString("[1, 2]")},
      {"objects mixed with a string", StringUtil::xorEncodeString("[{\"id\": 1}, \"x\"]")},
      {"unscrambled JSON", "[{\"id\": 1}]"},
  };
  for (const Case& c : cases) {
    // A good one-row table is loaded before every broken one, so an empty result shows that the
    // failed load cleared the old rows and did not merely find none.
    writeTable("[{\"id\": 99}]");
    ASSERT_EQ(reload().size(), 1u);
    writeRaw(c.bytes);
    EXPECT_TRUE(reload().empty()) << c.name;
    EXPECT_FALSE(logged.empty()) << c.name;
    EXPECT_TRUE(loggedAbout("")) << c.name;  // the line names the file
  }
  // The file itself is gone now, which is logged as missing and not as broken content.
  fs::remove(scratch.path() / FishListModel::kFileName);
  EXPECT_TRUE(reload().empty());
  EXPECT_TRUE(loggedAbout("missing"));
}

// A key of the wrong type costs only itself. The row stays in the table, and defeatProbability is
// still read after six unusable keys.
TEST_F(FishTableTest, WrongTypedKeysStayAtTheirDefaults) {
  writeTable(R"([{"id": "7", "reslId": 1.5, "speed": "fast", "rate": 5, "name": 3, "Number": 3000000000,
                 "defeatProbability": 0.5}])");
  const std::vector<FishModel>& list = reload();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, 0);
  EXPECT_EQ(list[0].reslId, 0);
  EXPECT_DOUBLE_EQ(list[0].speed, 0.0);
  EXPECT_EQ(list[0].rate, "");
  EXPECT_EQ(list[0].rateMax, 0);
  EXPECT_EQ(list[0].name, "");
  // 3000000000 is above the signed 32-bit limit of 2147483647, so the field keeps 0 and not a
  // wrapped value.
  EXPECT_EQ(list[0].Number, 0);  // does not fit 32 bits
  EXPECT_DOUBLE_EQ(list[0].defeatProbability, 0.5);
  EXPECT_TRUE(loggedAbout("\"id\""));
  EXPECT_TRUE(loggedAbout("\"Number\""));
}

TEST(FishModelTest, RangeTexts) {
  struct Case {
    const char* json;
    int low, high;
  };
  const Case cases[] = {
      {R"({"appearInterval": "3_7"})", 3, 7}, {R"({"appearInterval": "5"})", 0, 0},  // one piece leaves both bounds 0
      {R"({"appearInterval": "0_0"})", 0, 0}, {R"({"appearInterval": "4_x_9"})", 4, 0}, {R"({})", 0, 0},
  };
  for (const Case& c : cases) {
    const FishModel model = fromJson(c.json);
    EXPECT_EQ(model.appearIntervalMin, c.low) << c.json;
    EXPECT_EQ(model.appearIntervalMax, c.high) << c.json;
  }
}

// Bounds of 0 and 0 mean "never" for both timers, expressed as a wait of 100000000. A missing key
// and a one-piece text such as "5" end up there too, because both leave the bounds at 0. Team size
// has no such rule and simply draws 0.
TEST(FishModelTest, SpawnTimesAndTeamSize) {
  reef::Random::seed(5);
  EXPECT_EQ(fromJson(R"({"appearInterval": "0_0"})").getNextCreateTime(), 100000000);
  EXPECT_EQ(fromJson(R"({})").getNextCreateTime(), 100000000);
  EXPECT_EQ(fromJson(R"({"appearInterval": "5"})").getNextCreateTime(), 100000000);
  EXPECT_EQ(fromJson(R"({})").getNextTeamCreateTime(), 100000000);
  EXPECT_EQ(fromJson(R"({})").getNextTeamNum(), 0);  // no special case for 0_0

  const FishModel fish = fromJson(R"({"appearInterval": "3_7", "appearTeamInterval": "0_2", "teamLimit": "2_4"})");
  std::set<int> single, team, size;
  // 500 draws over at most five values are ample to hit each one, so the exact sets below prove
  // that both ends of a range are included and nothing lies outside it.
  for (int i = 0; i < 500; ++i) {
    single.insert(fish.getNextCreateTime());
    team.insert(fish.getNextTeamCreateTime());
    size.insert(fish.getNextTeamNum());
  }
  EXPECT_EQ(single, (std::set<int>{3, 4, 5, 6, 7}));
  EXPECT_EQ(team, (std::set<int>{0, 1, 2}));  // 0_2 is a real range, not "never"
  EXPECT_EQ(size, (std::set<int>{2, 3, 4}));
}

TEST(FishModelTest, CatchDrawAndMultiplier) {
  reef::Random::seed(17);
  struct Case {
    double probability;
    double low, high;  // the share of catches expected
  };
  // Probabilities 0 and 1 must be exact, with no stray catch or miss. For 0.25 the standard
  // deviation over 10000 draws is about 0.0043, so a margin of 0.03 is roughly seven of them.
  const Case cases[] = {{0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, {0.25, 0.22, 0.28}};
  for (const Case& c : cases) {
    FishModel fish;
    fish.defeatProbability = c.probability;
    int caught = 0;
    for (int i = 0; i < 10000; ++i) caught += fish.isKill() ? 1 : 0;
    EXPECT_GE(caught / 10000.0, c.low) << c.probability;
    EXPECT_LE(caught / 10000.0, c.high) << c.probability;
  }
  const FishModel fish = fromJson(R"({"rate": "10_12"})");
  std::set<int> rates;
  for (int i = 0; i < 300; ++i) rates.insert(fish.getKillRate());
  EXPECT_EQ(rates, (std::set<int>{10, 11, 12}));
  // Equal bounds are a valid range with a single value.
  EXPECT_EQ(fromJson(R"({"rate": "10_10"})").getKillRate(), 10);
}

TEST(FishModelTest, SeededDrawsRepeat) {
  const FishModel fish = fromJson(R"({"appearInterval": "1_100", "rate": "1_50", "defeatProbability": 0.5})");
  auto run = [&fish] {
    // Seeding inside the lambda gives both runs the same starting state. The three kinds of draw
    // are interleaved, so a method that took its numbers from another source would make the
    // sequences differ.
    reef::Random::seed(2024);
    std::vector<int> draws;
    for (int i = 0; i < 20; ++i) {
      draws.push_back(fish.getNextCreateTime());
      draws.push_back(fish.getKillRate());
      draws.push_back(fish.isKill() ? 1 : 0);
    }
    return draws;
  };
  EXPECT_EQ(run(), run());
}

TEST(FishModelTest, GeneratedTableDecodes) {
  const std::string path = std::string(FISH_ASSETS_DIR) + "/" + FishListModel::kFileName;
  // The generated table is a build product that may be absent, and then there is nothing to check.
  if (!fs::exists(path)) GTEST_SKIP() << "assets not generated in this build";
  reef::Files::get().setAssetRoot(FISH_ASSETS_DIR);
  FishListModel::reloadForTest();
  const std::vector<FishModel>& list = FishListModel::getInstance()->fish_model_list();
  // Reset before the first assertion, because a failing ASSERT leaves the test at once and no
  // fixture would restore the root. The rows are already in memory, so the list stays readable.
  reef::Files::get().setAssetRoot("");
  ASSERT_FALSE(list.empty());
  for (const FishModel& fish : list) {
    EXPECT_GE(fish.reslId, 1000) << fish.id;
    // getKillRate() draws between these bounds, so a reversed pair in the data would give it no
    // proper range.
    EXPECT_LE(fish.rateMin, fish.rateMax) << fish.id;
  }
}

}  // namespace
