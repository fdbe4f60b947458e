// The generated fish paths and formation files, read as the game's path store reads them
// (every coordinate times 3). A path that starts on screen shows fish popping in; one that
// never crosses the water wastes a spawn; a kinked joint snaps the fish's heading; a wave
// shorter than its formation lets ordinary fish flood in before the shape has crossed.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "services/StringUtil.h"

namespace {

const std::string kAssets = FISH_ASSETS_DIR;
constexpr double kWidth = 1136.0;
constexpr double kHeight = 640.0;
// What any allowed screen shows: 20:9 frames are 1423 points wide, 4:3 ones 720 high.
constexpr double kWidestWidth = 1423.0;
constexpr double kTallestHeight = 720.0;

const char* const kFormations[] = {"lingxin",  "rectangle",  "rectangle2", "rectangle3", "rhombus",
                                   "rhombus2", "shuangxian", "triangle",   "triangle2",  "snake",
                                   "snake2",   "snake3",     "snake4",     "snake5"};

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

// Whether a fish at p reaching `reach` around it shows on some screen.
bool seen(const Point& p, double reach) {
  const double dx = p.x < 0.0 ? -p.x : std::max(0.0, p.x - kWidestWidth);
  const double dy = p.y < 0.0 ? -p.y : std::max(0.0, p.y - kTallestHeight);
  return std::hypot(dx, dy) < reach;
}

// Seconds after a fish starts on the path until it was last seen, walked as the game walks
// it: pieces P0..P3, P3..P6, ... each lasting its share of the polyline over the speed.
double lastSeen(const std::vector<Point>& p, double speed, double reach) {
  const size_t n = p.size();
  std::vector<double> along(n, 0.0);
  for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
  double clock = 0.0;
  double last = 0.0;
  for (size_t i = 0; i + 1 < n; i += 3) {
    const size_t e = std::min(i + 3, n - 1);
    const Point b = i + 3 < n ? p[i + 1] : p[e];
    const Point c = i + 3 < n ? p[i + 2] : p[e];
    const double duration = (along[e] - along[i]) / speed;
    for (int k = 0; k <= 200; ++k) {
      const double t = k / 200.0, u = 1.0 - t;
      const Point at{u * u * u * p[i].x + 3 * t * u * u * b.x + 3 * t * t * u * c.x + t * t * t * p[e].x,
                     u * u * u * p[i].y + 3 * t * u * u * b.y + 3 * t * t * u * c.y + t * t * t * p[e].y};
      if (seen(at, reach)) last = clock + t * duration;
    }
    clock += duration;
  }
  return last;
}

// Kind id -> half the diagonal of its largest sprite frame, read from the fish sheets.
std::map<int, double> fishReach() {
  std::ifstream in(kAssets + "/configs/datas/fishmodel.frefile", std::ios::binary);
  const std::string json =
      StringUtil::xorDecodeString(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  rapidjson::Document doc;
  doc.Parse(json.c_str(), json.size());
  std::map<int, double> reach;
  if (doc.HasParseError() || !doc.IsArray()) return reach;
  for (const auto& row : doc.GetArray()) {
    char sheet[64];
    std::snprintf(sheet, sizeof sheet, "/animation/fish_%04d.plist", row["reslId"].GetInt());
    pugi::xml_document plist;
    if (!plist.load_file((kAssets + sheet).c_str())) continue;
    double w = 0.0, h = 0.0;
    for (const pugi::xpath_node& frame : plist.select_nodes("/plist/dict/dict/dict")) {
      for (const pugi::xml_node& key : frame.node().children("key")) {
        const std::string name = key.text().get();
        if (name == "width") w = std::max(w, key.next_sibling().text().as_double());
        if (name == "height") h = std::max(h, key.next_sibling().text().as_double());
      }
    }
    reach[row["id"].GetInt()] = std::hypot(w, h) / 2.0;
  }
  return reach;
}

// A fish reaching `reach` at p is wholly off every allowed screen.
void expectUnseenAt(const Point& p, double reach, const char* end) {
  EXPECT_FALSE(seen(p, reach)) << "a fish reaching " << reach << " shows at its path's " << end << " (" << p.x << ","
                               << p.y << ")";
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
  // Any kind may swim any ordinary path, the largest too.
  const std::map<int, double> reach = fishReach();
  ASSERT_FALSE(reach.empty());
  double largest = 0.0;
  for (const auto& entry : reach) largest = std::max(largest, entry.second);
  EXPECT_GT(largest, 200.0) << "the biggest kinds are over 400 points long";
  int count = 0;
  for (const pugi::xml_node& path : root.children()) {
    SCOPED_TRACE("path " + std::to_string(count));
    const std::vector<Point> points = pointsOf(path);
    expectCrossesTheWater(points);
    expectUnseenAt(points.front(), largest, "start");
    expectUnseenAt(points.back(), largest, "end");
    ++count;
  }
  EXPECT_GE(count, 40);
}

TEST(DataPaths, FormationsNameKnownKindsAndLastUntilTheirLastFishLeaves) {
  const std::set<int> kinds = fishTableIds();
  ASSERT_FALSE(kinds.empty());
  const std::map<int, double> reach = fishReach();
  for (const char* name : kFormations) {
    SCOPED_TRACE(name);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((kAssets + "/configs/square/" + name + ".xml").c_str()));
    const pugi::xml_node root = doc.child("Paths");
    ASSERT_TRUE(root);
    // The wave lasts the total_time of the formation's last path; they must all agree.
    const double total = root.last_child().attribute("total_time").as_double();
    int fish = 0;
    double lastLeaves = 0.0;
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
      ASSERT_EQ(reach.count(kind), 1u);
      expectUnseenAt(points.front(), reach.at(kind), "start");
      expectUnseenAt(points.back(), reach.at(kind), "end");
      // A fish shows 1 s after it is created, then swims the path at the path's speed.
      const double leaves = 1.0 + start + between * (numcount - 1) + lastSeen(points, speed, reach.at(kind));
      lastLeaves = std::max(lastLeaves, leaves);
      fish += numcount;
    }
    EXPECT_GE(fish, 15) << "a formation is many fish";
    // Ordinary spawning waits for the wave: a wave that outlasts its fish leaves the sea
    // empty, one far shorter floods the shape with ordinary fish.
    EXPECT_LE(total, lastLeaves) << "the sea stands empty after the last fish has left";
    EXPECT_GE(total, lastLeaves - 6.0) << "the wave ends long before its last fish has left";
  }
}

// Runs the data and paths stages again into fresh folders: a second run must give the
// bytes the build's tree holds.
TEST(DataPaths, TheDataAndPathsStagesWriteTheSameBytesEveryRun) {
  namespace fs = std::filesystem;
  const std::string generator = std::string(FISH_BINARY_DIR) + "/tools/assetgen/assetgen";
  ASSERT_TRUE(fs::exists(generator)) << generator;
  const fs::path out = fs::temp_directory_path() / ("fish_data_rerun_" + std::to_string(::getpid()));
  fs::remove_all(out);
  // The paths stage reads the fish sheets the art stage wrote: give it the build's.
  fs::create_directories(out / "animation");
  for (const auto& entry : fs::directory_iterator(kAssets + "/animation")) {
    if (entry.path().extension() == ".plist") fs::copy_file(entry.path(), out / "animation" / entry.path().filename());
  }
  for (const char* stage : {"data", "paths"}) {
    const std::string command = "\"" + generator + "\" --sources \"" + std::string(FISH_SOURCE_DIR) +
                                "/assets\" --out \"" + out.string() + "\" --only " + stage + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(out)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), out).string();
    if (relative.rfind("animation", 0) == 0) continue;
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
