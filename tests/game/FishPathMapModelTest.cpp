/*
 * Checks how XML on disk becomes the paths fish swim, using a scratch folder as the asset root. A
 * test writes its files first and then calls reload(), because the model is a singleton that would
 * otherwise go on showing what it loaded before. Two maps come out of it: ordinary paths from
 * configs/fishpath.txt, numbered from 0 in file order, and formations from configs/square, keyed
 * by file name without its extension. Random picks are drawn under a fixed seed, and broken or
 * absent input is checked for what the caller then receives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "ScratchDir.h"
#include "data/FishPathMapModel.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"

namespace {

namespace fs = std::filesystem;

class FishPathMapModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    reef::Files::get().setAssetRoot(scratch.str());
    // TearDown leaves the search paths alone, so clearing them here is what keeps the "hd" folder
    // of one test out of the next.
    reef::Files::get().setSearchPaths({});
    reef::setLogSink([](reef::LogLevel, const std::string&, const std::string&) {});
  }
  void TearDown() override {
    reef::setLogSink({});
    reef::Files::get().setAssetRoot("");
  }
  void write(const std::string& relative, const std::string& text) {
    const fs::path path = scratch.path() / relative;
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // reload() reads it. Truncating lets a test replace a file that writeAllFormations() already
    // wrote.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  // One small formation per file, named after it, so the loaded set shows which were read.
  void writeAllFormations() {
    // Each file gets a fish_id of its own, which lets a test tell from a drawn list which
    // formation it came from.
    int kind = 1;
    for (const std::string& name : FishPathMapModel::formationFileNames()) {
      write("configs/square/" + name,
            "<Paths><Path fish_id=\"" + std::to_string(kind++) +
                "\" numcount=\"3\" speed=\"90\" start_time=\"1.5\" between_time=\"0.25\" total_time=\"40\">"
                "<P x=\"0\" y=\"0\"/><P x=\"10\" y=\"0\"/></Path></Paths>");
    }
  }
  FishPathMapModel* reload() {
    FishPathMapModel::reloadForTest();
    return FishPathMapModel::getInstance();
  }
  gametest::ScratchDir scratch{"fish_paths"};
};

TEST_F(FishPathMapModelTest, PointsAreScaledAndMeasured) {
  write("configs/fishpath.txt",
        "<?xml version=\"1.0\"?><Paths>"
        "<a><p x=\"0\" y=\"0\"/><p x=\"10\" y=\"0\"/><p x=\"10\" y=\"10\"/></a>"
        "<b><p x=\"5\" y=\"7\"/></b>"
        "<c><p y=\"2\"/><p x=\"4\"/></c>"
        "<d><p x=\"1\" y=\"1\"/><p x=\"1\" y=\"1\"/><p x=\"1\" y=\"1\"/></d>"
        "</Paths>");
  const auto& paths = reload()->fish_path_model_map();
  ASSERT_EQ(paths.size(), 4u);

  // Coordinates are tripled on loading: (10, 0) becomes (30, 0), and the two legs of 30 add up to
  // 60. Progress is the share of that length covered so far, so the corner stands at 30 / 60 =
  // 0.5.
  const FishPathModel& a = paths.at(0);
  ASSERT_EQ(a.points.size(), 3u);
  EXPECT_FLOAT_EQ(a.points.at(1).x, 30.0f);
  EXPECT_FLOAT_EQ(a.points.at(2).y, 30.0f);
  EXPECT_DOUBLE_EQ(a.length, 60.0);
  EXPECT_DOUBLE_EQ(a.points.at(0).progress, 0.0);
  EXPECT_DOUBLE_EQ(a.points.at(1).progress, 0.5);
  EXPECT_DOUBLE_EQ(a.points.at(2).progress, 1.0);

  // A single point has no length to divide by; its progress must still come out as 0.
  const FishPathModel& b = paths.at(1);
  EXPECT_DOUBLE_EQ(b.length, 0.0);
  EXPECT_DOUBLE_EQ(b.points.at(0).progress, 0.0);

  const FishPathModel& c = paths.at(2);  // absent attributes read as 0
  EXPECT_FLOAT_EQ(c.points.at(0).x, 0.0f);
  EXPECT_FLOAT_EQ(c.points.at(0).y, 6.0f);
  EXPECT_DOUBLE_EQ(c.length, std::sqrt(12.0 * 12.0 + 6.0 * 6.0));

  const FishPathModel& d = paths.at(3);  // coincident points: finite, rising progress
  EXPECT_DOUBLE_EQ(d.length, 0.0);
  EXPECT_DOUBLE_EQ(d.points.at(1).progress, 0.5);
  EXPECT_DOUBLE_EQ(d.points.at(2).progress, 1.0);
}

TEST_F(FishPathMapModelTest, RandomPathAndFallback) {
  write("configs/fishpath.txt", "<Paths><a><p x=\"1\"/></a><b><p x=\"2\"/></b><c><p x=\"3\"/></c></Paths>");
  FishPathMapModel* model = reload();
  reef::Random::seed(8);
  std::set<float> seen;
  // With three paths, the chance that 200 even draws miss a given one is (2/3)^200, practically
  // nil. The x values 1, 2 and 3 show up tripled.
  for (int i = 0; i < 200; ++i) seen.insert(model->getNextFishPathModel().points.at(0).x);
  EXPECT_EQ(seen, (std::set<float>{3.0f, 6.0f, 9.0f}));

  write("configs/fishpath.txt", "<Paths><a>");  // broken: no ordinary path
  model = reload();
  EXPECT_TRUE(model->fish_path_model_map().empty());
  // With no path loaded, a caller still gets a usable two-point diagonal instead of an empty path.
  const FishPathModel fallback = model->getNextFishPathModel();
  ASSERT_EQ(fallback.points.size(), 2u);
  EXPECT_FLOAT_EQ(fallback.points.at(0).x, 0.0f);
  EXPECT_FLOAT_EQ(fallback.points.at(1).x, 1000.0f);
  EXPECT_FLOAT_EQ(fallback.points.at(1).y, 1000.0f);
  EXPECT_DOUBLE_EQ(fallback.points.at(1).progress, 1.0);
  EXPECT_GT(fallback.length, 0.0);
}

TEST_F(FishPathMapModelTest, FormationsCarryTheirAttributesUnderTheirNames) {
  writeAllFormations();
  // Replaces the file written above. Its id 12 must differ from the ids of the other formations,
  // or the draw at the end would find fewer than 14 kinds.
  write("configs/square/snake3.xml",
        "<Paths><Path fish_id=\"12\" speed=\"80\" start_time=\"2.5\" between_time=\"0.5\" total_time=\"45\">"
        "<P x=\"0\" y=\"0\"/><P x=\"0\" y=\"20\"/></Path><Path fish_id=\"13\"/></Paths>");
  FishPathMapModel* model = reload();
  const auto& formations = model->fish_collect_path_model_map();
  ASSERT_EQ(formations.size(), 14u);
  ASSERT_EQ(formations.count("snake2"), 1u);
  const std::vector<FishPathModel>& snake3 = formations.at("snake3");
  ASSERT_EQ(snake3.size(), 2u);
  EXPECT_EQ(snake3[0].fish_id, 12);
  EXPECT_EQ(snake3[0].numcount, 0);  // absent: no fish follow it
  EXPECT_EQ(snake3[0].speed, 80);
  EXPECT_DOUBLE_EQ(snake3[0].start_time, 2.5);
  EXPECT_DOUBLE_EQ(snake3[0].between_time, 0.5);
  EXPECT_DOUBLE_EQ(snake3[0].total_time, 45.0);
  // Formation points are tripled like ordinary ones: 20 becomes 60.
  EXPECT_DOUBLE_EQ(snake3[0].length, 60.0);
  EXPECT_EQ(snake3[1].fish_id, 13);
  // A Path element without points is kept as an entry with an empty point map, so code that walks
  // a formation has to expect one.
  EXPECT_TRUE(snake3[1].points.empty());
  EXPECT_EQ(formations.at("lingxin")[0].numcount, 3);

  reef::Random::seed(4);
  std::set<int> kinds;
  for (int i = 0; i < 500; ++i) {
    const std::vector<FishPathModel> list = model->getNextFishPathModelList();
    ASSERT_FALSE(list.empty());
    kinds.insert(list[0].fish_id);
  }
  EXPECT_EQ(kinds.size(), 14u);  // every formation can come up
}

TEST_F(FishPathMapModelTest, ABrokenFormationStopsTheRest) {
  writeAllFormations();
  // Formations load in a fixed order. The four named below come before this file and stay in the
  // map; those after it are missing even though their own files are well formed.
  write("configs/square/rhombus.xml", "<Paths><Path>");
  const auto& formations = reload()->fish_collect_path_model_map();
  EXPECT_EQ(formations.size(), 4u);
  for (const char* name : {"lingxin", "rectangle", "rectangle2", "rectangle3"}) {
    EXPECT_EQ(formations.count(name), 1u) << name;
  }
}

TEST_F(FishPathMapModelTest, NoFormationsGiveAnEmptyList) {
  FishPathMapModel* model = reload();
  EXPECT_TRUE(model->fish_collect_path_model_map().empty());
  EXPECT_TRUE(model->getNextFishPathModelList().empty());
}

TEST_F(FishPathMapModelTest, FormationFolderFollowsTheSearchPaths) {
  // The folder is where triangle2.xml is found; every formation is read from there.
  writeAllFormations();
  // The first rename turns configs/square into hd/square, and the second moves it down to
  // hd/configs/square. Nothing is left directly under the asset root, so the formations can be
  // found only through the search path.
  fs::rename(scratch.path() / "configs", scratch.path() / "hd");
  fs::create_directories(scratch.path() / "hd" / "configs");
  fs::rename(scratch.path() / "hd" / "square", scratch.path() / "hd" / "configs" / "square");
  reef::Files::get().setSearchPaths({"hd"});
  EXPECT_EQ(reload()->fish_collect_path_model_map().size(), 14u);
  pugi::xml_document doc;
  EXPECT_EQ(FishPathMapModel::loadXmlByFileName(doc, "configs/square/none.xml").status, pugi::status_file_not_found);
  EXPECT_TRUE(FishPathMapModel::loadXmlByFileName(doc, "configs/square/snake.xml"));
}

TEST_F(FishPathMapModelTest, FormationsLoadUnderARelativeAssetRoot) {
  // "--assets build/assets": the folder found for triangle2.xml was joined to the root a
  // second time, so no formation loaded and every tide ended as it began.
  writeAllFormations();
  // Names the same scratch folder as seen from the working directory, which therefore must not
  // change before the reload.
  const fs::path relative = fs::relative(scratch.path(), fs::current_path());
  ASSERT_FALSE(relative.is_absolute());
  reef::Files::get().setAssetRoot(relative.string());
  EXPECT_EQ(reload()->fish_collect_path_model_map().size(), 14u);
}

}  // namespace
