// The generated particle files: each reads with the engine's property-list reader, has
// every emitter key with a sane value of the right type, a capacity that holds what it
// emits, and a texture picture next to it; and the set of files is the one the game
// looks for (a short net sparkle, endless bubbles, consecutive explosion layers).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Value.h"
#include "engine/scene/ParticleConfig.h"

namespace {

// Two groups of checks share the helpers below. The first reads the particle files under the
// assets folder: loadEffect turns a file into a dictionary, parts splits its comma-separated pairs
// and colours into numbers, and the tests compare those with ranges, with each other and with what
// ParticleConfig reads from them. The second runs the generator as a separate program on a scratch
// tree, then looks at its exit code, its log and the files it wrote. That tree is wiped at the
// start of every run, so results must be read before the next run begins.
const std::string kParticles = std::string(FISH_ASSETS_DIR) + "/particles/";

std::string readFile(const std::string& path) {
  // Binary mode keeps the bytes as they are on disk, which the byte comparison at the end relies
  // on. A file that cannot be opened gives an empty string, not an error, so callers check for
  // that.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// "0,0" gives {0, 0} and "1,x" gives {1, NaN}: a bad piece keeps its place, so the count still
// matches and the range check is what fails. Empty text gives no parts.
std::vector<double> parts(const std::string& text) {
  std::vector<double> out;
  std::stringstream ss(text);
  std::string piece;
  while (std::getline(ss, piece, ',')) {
    char* end = nullptr;
    const double v = std::strtod(piece.c_str(), &end);
    // strtod stops at the first character it cannot use, so "1.5x" leaves end on the x and becomes
    // NaN. An empty piece needs its own test: strtod returns 0 for it with end already on the
    // terminator, which would pass as a real zero.
    out.push_back(end && *end == '\0' && !piece.empty() ? v : NAN);
  }
  return out;
}

// The explosion layers the game will find: 01, 02, ... up to the first gap, at most 7.
std::vector<std::string> explosionLayers() {
  std::vector<std::string> layers;
  for (int i = 1; i <= 7; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "efc_explode_%02d", i);
    // With 01, 02 and 04 on disk the result is 01 and 02; 04 is never reached.
    if (!std::filesystem::exists(kParticles + name + ".plist")) break;
    layers.push_back(name);
  }
  return layers;
}

std::vector<std::string> allEffects() {
  // These two are listed without looking at the disk, so a missing file shows up as a failing
  // test. The layers come from the disk, and their least number is checked in
  // RunAsLongAsTheirUseNeeds.
  std::vector<std::string> names = {"star", "bubble"};
  for (const std::string& layer : explosionLayers()) names.push_back(layer);
  return names;
}

::testing::AssertionResult loadEffect(const std::string& name, reef::ValueDict& dict) {
  const std::string xml = readFile(kParticles + name + ".plist");
  // Checked before parsing so that an absent file and a malformed one give different messages; a
  // file of zero bytes also counts as missing.
  if (xml.empty()) return ::testing::AssertionFailure() << name << ".plist is missing";
  if (!reef::parsePlist(xml, dict)) return ::testing::AssertionFailure() << name << ".plist does not parse";
  return ::testing::AssertionSuccess();
}

class ParticleFilesTest : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
  static void TearDownTestSuite() { IMG_Quit(); }
};

TEST_P(ParticleFilesTest, HasEveryKeyWithASaneValue) {
  reef::ValueDict d;
  ASSERT_TRUE(loadEffect(GetParam(), d));
  using T = reef::Value::Type;
  // The type is compared exactly, so a rate stored as an integer fails even when its value is in
  // range.
  const struct {
    const char* key;
    T type;
    double min, max;  // numbers: the value; pairs and colours: each part
    size_t parts;     // 0 for plain values
  } kKeys[] = {
      {"capacity", T::Int, 1, 2000, 0},      {"emitSeconds", T::Real, -1, 60, 0},
      {"rate", T::Real, 0.01, 1e4, 0},       {"life", T::Real, 0.01, 60, 0},
      {"lifeVar", T::Real, 0, 60, 0},        {"direction", T::Real, -360, 360, 0},
      {"directionVar", T::Real, 0, 180, 0},  {"speed", T::Real, 0, 5000, 0},
      {"speedVar", T::Real, 0, 5000, 0},     {"gravity", T::String, -1e5, 1e5, 2},
      {"spread", T::String, 0, 2000, 2},     {"sizeStart", T::Real, 0, 2048, 0},
      {"sizeStartVar", T::Real, 0, 2048, 0}, {"sizeEnd", T::Real, -1, 2048, 0},
      {"sizeEndVar", T::Real, 0, 2048, 0},   {"colorStart", T::String, 0, 1, 4},
      {"colorStartVar", T::String, 0, 1, 4}, {"colorEnd", T::String, 0, 1, 4},
      {"colorEndVar", T::String, 0, 1, 4},   {"spinStart", T::Real, -3600, 3600, 0},
      {"spinStartVar", T::Real, 0, 3600, 0}, {"spinEnd", T::Real, -3600, 3600, 0},
      {"spinEndVar", T::Real, 0, 3600, 0},   {"additive", T::Bool, 0, 1, 0},
      {"texture", T::String, 0, 0, 0},
  };
  for (const auto& k : kKeys) {
    SCOPED_TRACE(GetParam() + " " + k.key);
    const auto it = d.find(k.key);
    // This must stop the test, since the next line dereferences the iterator.
    ASSERT_NE(it, d.end()) << "missing";
    const reef::Value& v = it->second;
    ASSERT_EQ(v.type(), k.type);
    // Text with no parts, which here is the texture name, is checked for its type alone; the
    // picture test looks at the name itself.
    if (k.parts > 0) {
      const std::vector<double> p = parts(v.asString());
      ASSERT_EQ(p.size(), k.parts) << v.asString();
      for (const double x : p) {
        EXPECT_GE(x, k.min) << v.asString();  // NaN (a malformed part) fails both
        EXPECT_LE(x, k.max) << v.asString();
      }
    } else if (k.type == T::Real || k.type == T::Int) {
      EXPECT_GE(v.asDouble(), k.min);
      EXPECT_LE(v.asDouble(), k.max);
    }
  }
  // Below zero only -1 has a meaning (forever / keep the start size).
  for (const char* key : {"emitSeconds", "sizeEnd"}) {
    // The table's lower bound of -1 alone would let -0.5 through.
    const double v = d[key].asDouble();
    EXPECT_TRUE(v >= 0 || v == -1) << key << " " << v;
  }
  EXPECT_NE(d["emitSeconds"].asDouble(), 0.0);
  // Keeps life minus lifeVar from dropping below zero.
  EXPECT_LE(d["lifeVar"].asDouble(), d["life"].asDouble());

  // The capacity holds every particle the emitter keeps alive at once, or bursts come out thin.
  const double emit = d["emitSeconds"].asDouble();
  // A burst shorter than the longest life has all its particles alive together; otherwise the
  // first ones die while new ones are born, and the count levels off at rate times life. At rate
  // 50, life 0.5 and lifeVar 0.1, a burst of 0.1 s needs 50 * 0.1 = 5 places, an endless emitter
  // 50 * 0.6 = 30.
  const double longestLife = d["life"].asDouble() + d["lifeVar"].asDouble();
  const double alive = d["rate"].asDouble() * (emit < 0 ? longestLife : std::min(emit, longestLife));
  EXPECT_LE(alive, d["capacity"].asDouble() + 1.0);
  EXPECT_GE(alive, 1.0) << "emits less than one particle";
  // Something must be visible at birth.
  EXPECT_GT(parts(d["colorStart"].asString()).back(), 0.0);
  EXPECT_GT(d["sizeStart"].asDouble(), 0.0);

  // The game's emitter takes every value as it is: nothing clamped, nothing misread.
  std::vector<std::string> complaints;
  // The sink writes into a local vector, so it has to be removed before this test returns. Keep
  // ASSERT macros, which return early, out of the lines between setting and clearing it.
  reef::setLogSink([&](reef::LogLevel level, const std::string&, const std::string& line) {
    if (level >= reef::LogLevel::Warn) complaints.push_back(line);
  });
  const reef::ParticleConfig config = reef::ParticleConfig::fromDictionary(d, GetParam());
  reef::setLogSink(nullptr);
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(complaints.empty()) << complaints.front();
  EXPECT_EQ(config.texture, d["texture"].asString());
  EXPECT_EQ(config.capacity, d["capacity"].asInt());
  EXPECT_FLOAT_EQ(config.colorStart.a, static_cast<float>(parts(d["colorStart"].asString()).back()));
}

TEST_P(ParticleFilesTest, TextureIsAPictureNextToIt) {
  reef::ValueDict d;
  ASSERT_TRUE(loadEffect(GetParam(), d));
  const std::string texture = d["texture"].asString();
  ASSERT_FALSE(texture.empty());
  EXPECT_EQ(texture.find('/'), std::string::npos) << "must lie in the same folder";
  struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  std::unique_ptr<SDL_Surface, SurfaceDeleter> raw(IMG_Load((kParticles + texture).c_str()));
  ASSERT_TRUE(raw) << texture << ": " << IMG_GetError();
  // RGBA32 puts the bytes in the order R, G, B, A on any machine, so the alpha lookup below can
  // take byte 3 of each pixel whatever format the file had.
  std::unique_ptr<SDL_Surface, SurfaceDeleter> pic(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
  ASSERT_TRUE(pic);
  EXPECT_GE(pic->w, 8);
  EXPECT_GE(pic->h, 8);
  // A soft-edged sprite: opaque somewhere, clear at the corners.
  int maxAlpha = 0;
  const auto alpha = [&](int x, int y) {
    // Rows are pitch bytes apart, which can be more than width * 4. With a pitch of 64, pixel (2,
    // 1) has its alpha at 64 + 8 + 3 = 75.
    return static_cast<const uint8_t*>(pic->pixels)[static_cast<size_t>(y) * pic->pitch + x * 4 + 3];
  };
  for (int y = 0; y < pic->h; ++y)
    for (int x = 0; x < pic->w; ++x) maxAlpha = std::max<int>(maxAlpha, alpha(x, y));
  EXPECT_GT(maxAlpha, 128);
  // A picture with no alpha channel converts to fully opaque and fails here.
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(pic->w - 1, pic->h - 1), 0);
}

// The effect name becomes part of the test name, where googletest accepts only letters, digits and
// underscores, and no duplicates.
INSTANTIATE_TEST_SUITE_P(Effects, ParticleFilesTest, ::testing::ValuesIn(allEffects()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// What each effect is for decides how long it runs.
TEST(ParticleEffects, RunAsLongAsTheirUseNeeds) {
  reef::ValueDict star, bubble;
  ASSERT_TRUE(loadEffect("star", star));
  ASSERT_TRUE(loadEffect("bubble", bubble));
  // The last particle is born as emission ends and may live the longest life: 0.1 + 0.5 + 0.1
  // gives 0.7 s. The sum means nothing for an endless emitter, whose -1 would be added as a time.
  const auto lasts = [](const reef::ValueDict& d) {
    return d.at("emitSeconds").asDouble() + d.at("life").asDouble() + d.at("lifeVar").asDouble();
  };
  // The net's sparkle is a short burst, well over before the next shot (0.4 s apart).
  EXPECT_GT(star["emitSeconds"].asDouble(), 0.0);
  EXPECT_LE(lasts(star), 0.6);
  // The start screen's bubbles never stop.
  EXPECT_EQ(bubble["emitSeconds"].asDouble(), -1.0);
  EXPECT_GT(bubble["direction"].asDouble(), 0.0) << "bubbles rise";
  EXPECT_LT(bubble["direction"].asDouble(), 180.0) << "bubbles rise";

  // A big fish explodes in at least one layer, numbered from 01 without a gap; an eighth
  // layer would never play.
  const std::vector<std::string> layers = explosionLayers();
  // Without this an empty list would skip the loop below and pass.
  ASSERT_GE(layers.size(), 1u);
  // Asked of the disk directly, because explosionLayers stops at 7 and cannot report an eighth.
  EXPECT_FALSE(std::filesystem::exists(kParticles + "efc_explode_08.plist"));
  for (const std::string& layer : layers) {
    reef::ValueDict d;
    ASSERT_TRUE(loadEffect(layer, d));
    EXPECT_GT(d["emitSeconds"].asDouble(), 0.0) << layer << " must end: the game never removes it";
    EXPECT_LE(lasts(d), 3.0) << layer;
  }
}

// Per process: CTest runs each case in its own process, several at once.
std::string stageDir() { return ::testing::TempDir() + "/particle-stage-" + std::to_string(::getpid()); }

// Runs the generator's particle stage on a scratch tree holding the given parameter files.
int runParticleStage(const std::vector<std::pair<std::string, std::string>>& files, std::string& log) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(stageDir());
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(root / "src" / "particles", ec);
  // The temporary stream closes at the end of the statement, so each file is complete before the
  // generator starts. The out folder is not created here; the generator has to make it.
  for (const auto& f : files) std::ofstream(root / "src" / "particles" / (f.first + ".json")) << f.second;
  const fs::path logPath = root / "log.txt";
  // The quotes keep paths with spaces whole, and 2>&1 comes after the redirection so that error
  // output lands in the log too.
  const std::string cmd = std::string("'") + FISH_BINARY_DIR + "/tools/assetgen/assetgen' --sources '" +
                          (root / "src").string() + "' --out '" + (root / "out").string() + "' --only particles > '" +
                          logPath.string() + "' 2>&1";
  const int status = std::system(cmd.c_str());
  log = readFile(logPath.string());
  // std::system returns a wait status, not the exit code itself. A run that did not exit normally
  // gives -1, which matches neither the 0 nor the 1 the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Replaces the first match only. If the text is not found the JSON comes back unchanged, so a
// refusal case with a mistyped piece runs a valid emitter and fails on its exit code.
std::string swapped(std::string json, const std::string& from, const std::string& to) {
  const size_t at = json.find(from);
  if (at != std::string::npos) json.replace(at, from.size(), to);
  return json;
}

// A complete emitter; each case swaps one piece of it.
std::string effect(const std::string& from = "", const std::string& to = "") {
  const std::string json = R"({"texture": {"file": "probe.png", "shape": "soft", "size": 16},
    "emitter": {"capacity": 10, "emitSeconds": 0.1, "rate": 50, "life": 0.5, "lifeVar": 0.1,
      "direction": 90, "directionVar": 180, "speed": 100, "speedVar": 10, "gravity": [0, 0], "spread": [0, 0],
      "sizeStart": 10, "sizeStartVar": 2, "sizeEnd": -1, "sizeEndVar": 0,
      "colorStart": [1, 1, 1, 1], "colorStartVar": [0, 0, 0, 0], "colorEnd": [1, 1, 1, 0], "colorEndVar": [0, 0, 0, 0],
      "spinStart": 0, "spinStartVar": 0, "spinEnd": 0, "spinEndVar": 0, "additive": true}})";
  return from.empty() ? json : swapped(json, from, to);
}

TEST(ParticleStage, RefusesBrokenParametersWithAReason) {
  using Files = std::vector<std::pair<std::string, std::string>>;
  // Each refused case breaks one rule. lifeVar 0.9 exceeds the life of 0.5, and cutting at 40
  // characters ends the JSON inside the "shape" key. Effects may share a picture when they
  // describe it alike, as the two explosion layers do with probe.png; the last case asks for the
  // same file at sizes 16 and 32 and is refused.
  const struct {
    Files files;
    const char* reason;  // empty: must succeed
  } kCases[] = {
      {{{"probe", effect()}}, ""},
      {{{"efc_explode_01", effect()}, {"efc_explode_02", effect()}}, ""},
      {{{"probe", effect("\"rate\": 50, ", "")}}, "\"rate\" is missing"},
      {{{"probe", effect("\"capacity\": 10", "\"capacity\": 0")}}, "\"capacity\" must be"},
      {{{"probe", effect("\"capacity\": 10", "\"capacity\": 10.5")}}, "\"capacity\" must be"},
      {{{"probe", effect("\"sizeEnd\": -1", "\"sizeEnd\": -0.5")}}, "\"sizeEnd\" must be"},
      {{{"probe", effect("\"gravity\": [0, 0]", "\"gravity\": [0]")}}, "\"gravity\" must be"},
      {{{"probe", effect("\"colorEnd\": [1, 1, 1, 0]", "\"colorEnd\": [1, 1, 2, 0]")}}, "\"colorEnd\" must be"},
      {{{"probe", effect("\"additive\": true", "\"additive\": 1")}}, "\"additive\" must be"},
      {{{"probe", effect("\"lifeVar\": 0.1", "\"lifeVar\": 0.9")}}, "lifeVar"},
      {{{"probe", effect("\"shape\": \"soft\"", "\"shape\": \"cube\"")}}, "unknown texture shape"},
      {{{"probe", effect("\"file\": \"probe.png\"", "\"file\": \"../probe.png\"")}}, "plain .png"},
      {{{"probe", effect().substr(0, 40)}}, "JSON error"},
      {{{"efc_explode_01", effect()}, {"efc_explode_03", effect()}}, "efc_explode_02 is missing"},
      {{{"efc_explode_01", effect()},
        {"efc_explode_02", effect()},
        {"efc_explode_03", effect()},
        {"efc_explode_04", effect()},
        {"efc_explode_05", effect()},
        {"efc_explode_06", effect()},
        {"efc_explode_07", effect()},
        {"efc_explode_08", effect()}},
       "at most 7"},
      {{{"one", effect()}, {"two", effect("\"size\": 16", "\"size\": 32")}}, "drawn differently"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.files.front().second);
    std::string log;
    const int code = runParticleStage(c.files, log);
    if (*c.reason == '\0') {
      EXPECT_EQ(code, 0) << log;
      reef::ValueDict d;
      const std::string xml = readFile(stageDir() + "/out/particles/" + c.files.back().first + ".plist");
      EXPECT_TRUE(reef::parsePlist(xml, d)) << log;
      // The -1 must come through as it is, and a pair must be joined by a comma without a space.
      EXPECT_EQ(d["sizeEnd"].asDouble(), -1.0);
      EXPECT_EQ(d["gravity"].asString(), "0,0");
    } else {
      // Exactly 1, so a crash does not pass for a refusal.
      EXPECT_EQ(code, 1) << log;
      EXPECT_NE(log.find(c.reason), std::string::npos) << log;
    }
  }
}

TEST(ParticleStage, WritesTheSameBytesEveryRun) {
  // The second effect gets its own picture name, since two different shapes under probe.png would
  // be refused as drawn differently.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"puff", effect("\"shape\": \"soft\"", "\"shape\": \"puff\", \"seed\": 4")},
      {"star", swapped(effect("\"shape\": \"soft\"", "\"shape\": \"star\""), "probe.png", "spark.png")}};
  std::string log;
  std::vector<std::string> runs;
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(runParticleStage(files, log), 0) << log;
    std::string bytes;
    // A missing file reads as empty and the separator marks where each one ends, so bytes cannot
    // move from one file to the next unnoticed.
    for (const char* f : {"puff.plist", "probe.png", "star.plist", "spark.png"})
      bytes += readFile(stageDir() + "/out/particles/" + f) + "|";
    runs.push_back(bytes);
  }
  // If all four files were missing, both runs would equal "||||" and the comparison would still
  // hold.
  EXPECT_GT(runs[0].size(), 200u);
  // Compared inside EXPECT_TRUE so that a failure does not print the raw picture bytes.
  EXPECT_TRUE(runs[0] == runs[1]);
}

}  // namespace
