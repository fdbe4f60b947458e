// The generated fish paths and formation files, read as the game's path store reads them
// (every coordinate times 3). A path that starts on screen shows fish popping in; one that
// never crosses the water wastes a spawn; a kinked joint snaps the fish's heading; a wave
// shorter than its formation lets ordinary fish flood in before the shape has crossed.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <unistd.h>

#include "services/StringUtil.h"

namespace {

const std::string kAssets = FISH_ASSETS_DIR;
constexpr double kWidth = 1136.0;
constexpr double kHeight = 640.0;

const char* const kFormations[] = {"lingxin", "rectangle",  "rectangle2", "rectangle3", "rhombus",
                                   "rhombus2", "shuangxian", "triangle",   "triangle2",  "snake",
                                   "snake2",  "snake3",     "snake4",     "snake5"};

struct Point {
  double x = 0.0;
  double y = 0.0;
};

std::vector<Point> pointsOf(const pugi::xml_node& path) {
  std::vector<Point> points;
  for (const pugi::xml_node& p : path.children()) {
    points.push_back({3.0 * p.attribute("x").as_float(), 3.0 * p.attribute("y").as_float()});
  }
  return points;
}

bool inWater(const Point& p) { return p.x > 0.0 && p.x < kWidth && p.y > 0.0 && p.y < kHeight; }

double polylineLength(const std::vector<Point>& points) {
  double sum = 0.0;
  for (size_t i = 1; i < points.size(); ++i) sum += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  return sum;
}

// The checks every path shares, ordinary or formation.
void expectCrossesTheWater(const std::vector<Point>& points) {
  ASSERT_GE(points.size(), 4u);
  EXPECT_EQ(points.size() % 3, 1u) << "pieces of three points after the first";
  EXPECT_FALSE(inWater(points.front())) << "starts on screen at " << points.front().x << "," << points.front().y;
  EXPECT_FALSE(inWater(points.back())) << "ends on screen at " << points.back().x << "," << points.back().y;
  EXPECT_TRUE(std::any_of(points.begin(), points.end(), inWater)) << "never enters the water";
  // At each joint the fish's heading out of one piece is its heading into the next.
  for (size_t j = 3; j + 1 < points.size(); j += 3) {
    const double ax = points[j].x - points[j - 1].x, ay = points[j].y - points[j - 1].y;
    const double bx = points[j + 1].x - points[j].x, by = points[j + 1].y - points[j].y;
    const double turn = std::fabs(std::atan2(ax * by - ay * bx, ax * bx + ay * by)) * 180.0 / 3.14159265358979;
    EXPECT_LT(turn, 10.0) << "kink of " << turn << " degrees at point " << j;
  }
}

std::set<int> fishTableIds() {
  std::ifstream in(kAssets + "/configs/datas/fishmodel.frefile", std::ios::binary);
  const std::string json =
      StringUtil::xorDecodeString(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  rapidjson::Document doc;
  doc.Parse(json.c_str(), json.size());
  std::set<int> ids;
  if (!doc.HasParseError() && doc.IsArray()) {
    for (const auto& row : doc.GetArray()) {
      if (row.IsObject() && row.HasMember("id") && row["id"].IsInt()) ids.insert(row["id"].GetInt());
    }
  }
  return ids;
}

TEST(DataPaths, OrdinaryPathsEnterFromOffScreenCrossTheWaterAndLeave) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file((kAssets + "/configs/fishpath.txt").c_str()));
  const pugi::xml_node root = doc.child("Paths");
  int count = 0;
  for (const pugi::xml_node& path : root.children()) {
    SCOPED_TRACE("path " + std::to_string(count));
    expectCrossesTheWater(pointsOf(path));
    ++count;
  }
  EXPECT_GE(count, 40);
}

TEST(DataPaths, FormationsNameKnownKindsAndLastUntilTheirShapeHasCrossed) {
  const std::set<int> kinds = fishTableIds();
  ASSERT_FALSE(kinds.empty());
  for (const char* name : kFormations) {
    SCOPED_TRACE(name);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((kAssets + "/configs/square/" + name + ".xml").c_str()));
    const pugi::xml_node root = doc.child("Paths");
    ASSERT_TRUE(root);
    // The wave lasts the total_time of the formation's last path; they must all agree.
    const double total = root.last_child().attribute("total_time").as_double();
    EXPECT_GE(total, 40.0);
    EXPECT_LE(total, 70.0);
    int fish = 0;
    for (const pugi::xml_node& path : root.children()) {
      const int kind = path.attribute("fish_id").as_int();
      const int numcount = path.attribute("numcount").as_int();
      const int speed = path.attribute("speed").as_int();
      const double start = path.attribute("start_time").as_double();
      const double between = path.attribute("between_time").as_double();
      const std::vector<Point> points = pointsOf(path);
      expectCrossesTheWater(points);
      EXPECT_EQ(kinds.count(kind), 1u) << "fish_id " << kind;
      EXPECT_GE(numcount, 1);
      EXPECT_GE(speed, 20);
      EXPECT_GE(start, 0.0);
      EXPECT_GE(between, 0.0);
      EXPECT_EQ(path.attribute("total_time").as_double(), total);
      // A fish shows 1 s after it is created, then swims the path at the path's speed.
      const double lastOff = 1.0 + start + between * (numcount - 1) + polylineLength(points) / speed;
      EXPECT_LE(lastOff, total) << "the last fish of fish_id " << kind << " is still swimming when the wave ends";
      fish += numcount;
    }
    EXPECT_GE(fish, 15) << "a formation is many fish";
  }
}

// Runs the generator's data stage again into fresh folders: a second run must give the
// bytes the build's tree holds.
TEST(DataPaths, TheDataStageWritesTheSameBytesEveryRun) {
  namespace fs = std::filesystem;
  const std::string generator = std::string(FISH_BINARY_DIR) + "/tools/assetgen/assetgen";
  ASSERT_TRUE(fs::exists(generator)) << generator;
  const fs::path out = fs::temp_directory_path() / ("fish_data_rerun_" + std::to_string(::getpid()));
  fs::remove_all(out);
  const std::string command = "\"" + generator + "\" --sources \"" + std::string(FISH_SOURCE_DIR) + "/assets\" --out \"" +
                              out.string() + "\" --only data > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(out)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), out).string();
    std::ifstream a(entry.path(), std::ios::binary);
    std::ifstream b(kAssets + "/" + relative, std::ios::binary);
    const std::string rerun((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    const std::string built((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rerun, built) << relative;
    ++files;
  }
  fs::remove_all(out);
  EXPECT_EQ(files, 7 + 2 + 1 + 14) << "tables, texts, the path file and the formations";
}

}  // namespace
