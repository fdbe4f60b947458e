// Checks the generated art the game loads: sheets parse and their frames fit, fish sheets hold
// a whole swim loop, and every picture exists at a size the screens were laid out for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

// The build passes the directory as a string literal macro; the tests join paths to it with a
// slash.
const std::string kAssets = FISH_ASSETS_DIR;

// A frame's place in its texture, in pixels. The far edges are exclusive: x 10 with w 5 covers
// columns 10 to 14.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The names are kept twice: the list preserves file order and repeats, while the map holds one
// entry per name. Comparing their sizes therefore reveals a duplicate.
struct Sheet {
  bool parsed = false;
  std::string texture;
  int width = 0, height = 0;
  std::vector<std::string> order;  // frame names as listed
  std::map<std::string, Rect> frames;
};

// A plist dict stores each key and its value as neighbouring elements, so the value is the key's
// next sibling. A missing key or an empty value gives -1, which the checks on sizes and positions
// then reject.
int integerAfter(const pugi::xml_node& dict, const char* key) {
  for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
    if (std::string(k.text().get()) == key) return k.next_sibling().text().as_int(-1);
  }
  return -1;
}

// Returns the value element itself. For an absent key it is pugixml's null node, whose name and
// text are empty, so callers may chain calls on it without checking first.
pugi::xml_node valueOf(const pugi::xml_node& dict, const char* key) {
  for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
    if (std::string(k.text().get()) == key) return k.next_sibling();
  }
  return {};
}

// Returns with parsed still false when the file does not load or when frames or meta is not a
// dict. Single missing numbers do not stop the reading; they arrive as -1 and are left to the
// tests.
Sheet readSheet(const std::string& name) {
  Sheet s;
  pugi::xml_document doc;
  if (!doc.load_file((kAssets + "/animation/" + name + ".plist").c_str())) return s;
  const pugi::xml_node root = doc.child("plist").child("dict");
  const pugi::xml_node frames = valueOf(root, "frames");
  const pugi::xml_node meta = valueOf(root, "meta");
  // A null node's name is the empty string, so this one comparison covers both an absent section
  // and one of the wrong type.
  if (std::string(frames.name()) != "dict" || std::string(meta.name()) != "dict") return s;
  s.texture = valueOf(meta, "texture").text().get();
  s.width = integerAfter(meta, "width");
  s.height = integerAfter(meta, "height");
  for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
    const pugi::xml_node d = k.next_sibling();
    const std::string frame = k.text().get();
    s.order.push_back(frame);
    // A repeated name overwrites the earlier rectangle here, while the list above has already
    // recorded both.
    s.frames[frame] = {integerAfter(d, "x"), integerAfter(d, "y"), integerAfter(d, "width"), integerAfter(d, "height")};
  }
  s.parsed = true;
  return s;
}

// Pixels lie row by row from the top, four bytes each. In a picture 10 wide, pixel (3, 2) starts
// at byte (2 * 10 + 3) * 4 = 92. Nothing checks the bounds, so callers must pass coordinates
// inside the picture.
struct Decoded {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

bool decode(const std::string& path, Decoded& out) {
  int channels = 0;
  // The final 4 asks for RGBA whatever the file stores, so the byte arithmetic holds for JPEG as
  // well; its alpha then reads 255.
  stbi_uc* data = stbi_load(path.c_str(), &out.w, &out.h, &channels, 4);
  if (!data) return false;
  out.rgba.assign(data, data + static_cast<size_t>(out.w) * out.h * 4);
  // The pixels were copied above, and stb's buffer belongs to the caller, so it is freed here.
  stbi_image_free(data);
  return true;
}

// Decodes the whole picture instead of reading just its header, so damaged pixel data can fail the
// check too. The sizes are left untouched on failure.
bool pictureSize(const std::string& path, int& w, int& h) {
  Decoded d;
  if (!decode(path, d)) return false;
  w = d.w;
  h = d.h;
  return true;
}

// The 25 fish kinds 1000 to 1024 and three other sheets, 28 names in all. Each becomes a test case
// of its own.
std::vector<std::string> allSheets() {
  std::vector<std::string> names;
  for (int k = 1000; k <= 1024; ++k) names.push_back("fish_" + std::to_string(k));
  names.insert(names.end(), {"connon", "bullet_net", "efc_gold_silver"});
  return names;
}

class SheetTest : public ::testing::TestWithParam<std::string> {};

// The fatal checks come first, because the later ones need a parsed sheet and a decoded texture to
// mean anything. Frames are measured against the picture's real size, after that size has been
// compared with the one the plist claims.
TEST_P(SheetTest, ParsesAndEveryFrameLiesInsideWithoutOverlap) {
  const Sheet s = readSheet(GetParam());
  ASSERT_TRUE(s.parsed) << "missing or malformed " << GetParam() << ".plist";
  EXPECT_EQ(s.texture, GetParam() + ".png");
  int w = 0, h = 0;
  ASSERT_TRUE(pictureSize(kAssets + "/animation/" + s.texture, w, h)) << "texture does not decode";
  EXPECT_EQ(w, s.width);
  EXPECT_EQ(h, s.height);
  EXPECT_LE(std::max(w, h), 2048);
  ASSERT_FALSE(s.frames.empty());
  EXPECT_TRUE(std::is_sorted(s.order.begin(), s.order.end())) << "frames must be listed in name order";
  EXPECT_EQ(s.order.size(), s.frames.size()) << "a frame name is listed twice";
  for (const auto& [name, r] : s.frames) {
    EXPECT_TRUE(r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h)
        << name << " lies outside the texture";
  }
  for (auto a = s.frames.begin(); a != s.frames.end(); ++a) {
    // Starting after a compares each pair once and never a frame with itself.
    for (auto b = std::next(a); b != s.frames.end(); ++b) {
      const Rect& p = a->second;
      const Rect& q = b->second;
      // Two rectangles are apart when one ends at or before the start of the other on either axis.
      // Touching is allowed: a frame at x 0 and 32 wide passes beside one at x 32.
      const bool apart = p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y;
      EXPECT_TRUE(apart) << a->first << " overlaps " << b->first;
    }
  }
}

// The sheet name doubles as the case name. GoogleTest accepts only letters, digits and underscores
// there and wants no repeats, so a new sheet name must respect that.
INSTANTIATE_TEST_SUITE_P(Art, SheetTest, ::testing::ValuesIn(allSheets()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The game counts a fish sheet's frames to know its loop, so it must hold exactly one kind's
// frames 01..N, all of one size so the sprite does not jump.
TEST(FishSheets, HoldOneWholeSwimLoopOfTheirKind) {
  for (int kind = 1000; kind <= 1024; ++kind) {
    SCOPED_TRACE(kind);
    const Sheet s = readSheet("fish_" + std::to_string(kind));
    ASSERT_TRUE(s.parsed);
    const int n = static_cast<int>(s.frames.size());
    EXPECT_GE(n, 8);
    EXPECT_LE(n, 16);
    // The loop runs to the number of frames found, so a gap or a stray name fails: with 12 frames,
    // 01 to 12 must all exist, which leaves no room for another.
    for (int k = 1; k <= n; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "fish_%04d_%02d.png", kind, k);
      // Fatal, because at() below would throw for a missing name.
      ASSERT_EQ(s.frames.count(name), 1u) << name;
      EXPECT_EQ(s.frames.at(name).w, s.frames.begin()->second.w);
      EXPECT_EQ(s.frames.at(name).h, s.frames.begin()->second.h);
    }
  }
}

TEST(FishSheets, LengthsFollowTheKinds) {
  // Facing up, a fish's length is its frame's height.
  struct Case {
    int kind, minLength, maxLength;
  };
  const Case cases[] = {{1000, 40, 70},   {1015, 250, 420}, {1016, 250, 420}, {1017, 250, 420},
                        {1018, 250, 420}, {1019, 250, 460}, {1020, 250, 460}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const Sheet s = readSheet("fish_" + std::to_string(c.kind));
    ASSERT_TRUE(s.parsed);
    // One frame is enough to measure, since the swim loop test requires all frames of a sheet to
    // share a size.
    const Rect r = s.frames.begin()->second;
    EXPECT_GE(r.h, c.minLength);
    EXPECT_LE(r.h, c.maxLength);
  }
  const Rect small = readSheet("fish_1000").frames.begin()->second;
  const Rect large = readSheet("fish_1014").frames.begin()->second;
  EXPECT_LT(small.h, large.h) << "ordinary kinds grow from 1000 upwards";
}

// Builds the wanted names by sheet first, then reads each sheet once. Extra frames in a sheet are
// not an error here.
TEST(Sheets, HoldTheFramesTheGameAsksFor) {
  std::map<std::string, std::vector<std::string>> wanted;
  for (int l = 1; l <= 10; ++l) {
    char barrel[32], bullet[32];
    // The numbers are padded to two digits: level 1 asks for connon_01_01.png and level 10 for
    // connon_10_01.png.
    std::snprintf(barrel, sizeof barrel, "connon_%02d_01.png", l);
    std::snprintf(bullet, sizeof bullet, "bullet_%02d.png", l);
    wanted["connon"].push_back(barrel);
    wanted["bullet_net"].push_back(bullet);
  }
  for (const char* f : {"cannon_dizuo_01.png", "cannon_sub_normal_01.png", "cannon_sub_pressed_01.png",
                        "cannon_plus_normal_01.png", "cannon_plus_pressed_01.png", "cannon_level_bg.png"}) {
    wanted["connon"].push_back(f);
  }
  wanted["bullet_net"].push_back("net_elementary_01.png");
  for (int k = 1; k <= 8; ++k) {
    char gold[32], silver[32];
    std::snprintf(gold, sizeof gold, "gold_coin_%02d.png", k);
    std::snprintf(silver, sizeof silver, "silver_coin_%02d.png", k);
    wanted["efc_gold_silver"].insert(wanted["efc_gold_silver"].end(), {gold, silver});
  }
  for (const auto& [sheet, frames] : wanted) {
    const Sheet s = readSheet(sheet);
    ASSERT_TRUE(s.parsed) << sheet;
    for (const std::string& f : frames) EXPECT_EQ(s.frames.count(f), 1u) << sheet << " lacks " << f;
  }
}

// Both ends of each range are allowed, so equal values demand an exact size. The path is a
// borrowed pointer: its text must outlive the entry.
struct Picture {
  const char* path;
  int minW, maxW, minH, maxH;
};

// Sizes the screens were laid out around, with some freedom for the drawing.
const Picture kPictures[] = {
    {"images/ditu001.jpg", 1136, 1136, 720, 720},
    {"images/ditu002.jpg", 1136, 1136, 720, 720},
    {"images/ditu003.jpg", 1136, 1136, 720, 720},
    {"images/logo4.png", 450, 640, 160, 280},
    {"images/logo5.png", 450, 640, 160, 280},
    {"images/begin_01.png", 220, 300, 70, 110},
    {"images/loading.png", 80, 112, 80, 112},
    {"images/transparent.png", 16, 16, 16, 16},
    {"images/cannon/cannon_dizuo_01.png", 200, 240, 60, 80},
    {"images/cannon/cannon_sub_normal_01.png", 40, 60, 40, 60},
    {"images/cannon/cannon_sub_pressed_01.png", 40, 60, 40, 60},
    {"images/cannon/cannon_plus_normal_01.png", 40, 60, 40, 60},
    {"images/cannon/cannon_plus_pressed_01.png", 40, 60, 40, 60},
    {"images/cannon/cannon_level_bg.png", 80, 100, 30, 44},
    {"images/common/dialog_bg.png", 100, 140, 100, 140},
    {"images/common/bg_03.png", 48, 72, 48, 72},
    {"images/common/bg_13.png", 48, 72, 48, 72},
    {"images/common/mall_top_bg.png", 180, 220, 80, 100},
    {"images/common/bottombg.png", 200, 200, 89, 89},
    {"images/common/game_player_info_bg.png", 100, 140, 60, 80},
    {"images/common/close_btn_normal.png", 64, 64, 64, 64},
    {"images/common/close_btn_pressed.png", 64, 64, 64, 64},
    {"images/common/btn_often_gre_normal.png", 120, 120, 55, 55},
    {"images/common/btn_often_gre_pressed.png", 120, 120, 55, 55},
    {"images/common/yj_jiangli_01.png", 180, 220, 50, 70},
    {"images/common/yj_jiangli_perss.png", 180, 220, 50, 70},
    {"images/common/yj_xitong_01.png", 180, 220, 50, 70},
    {"images/common/yj_xitong_press.png", 180, 220, 50, 70},
    {"images/common/bg_08.png", 200, 240, 280, 320},
    {"images/common/bg_12_guang.png", 160, 200, 160, 200},
    {"images/common/online_gold_bg.png", 90, 110, 90, 110},
    {"images/common/online_get_result.png", 50, 70, 50, 70},
    {"images/common/default_m0.png", 70, 90, 70, 90},
    {"images/common/icon_wrap.png", 78, 98, 78, 98},
    {"images/common/diamond.png", 90, 110, 90, 110},
    {"images/common/ico_common_sycee.png", 90, 110, 70, 90},
    {"images/common/bd-01.png", 260, 300, 140, 180},
    {"images/common/efc_dingpin.png", 180, 220, 180, 220},
    {"images/common/lab_jindutiao.png", 160, 200, 160, 200},
    {"images/common/efc_cutscenes.png", 480, 560, 110, 150},
    {"images/common/efc_cutscenes_2.png", 480, 560, 110, 150},
    {"images/icon/audio_on.png", 56, 72, 56, 72},
    {"images/icon/audio_off.png", 56, 72, 56, 72},
    {"images/icon/help.png", 56, 72, 56, 72},
    {"images/icon/ad.png", 56, 72, 56, 72},
    {"images/icon/more.png", 56, 72, 56, 72},
    {"images/icon/home.png", 56, 72, 56, 72},
    {"images/icon/exchange2.png", 56, 72, 56, 72},
    {"images/icon/ico_store_normal.png", 80, 100, 80, 100},
    {"images/icon/ico_store_press.png", 80, 100, 80, 100},
    {"images/icon/ico_activity_normal.png", 80, 100, 80, 100},
    {"images/icon/ico_activity_press.png", 80, 100, 80, 100},
    {"images/icon/ico_hall_rank.png", 80, 100, 80, 100},
    {"images/icon/bomb.png", 90, 110, 90, 110},
    {"images/icon/btn_dingping.png", 90, 110, 90, 110},
    {"images/icon/btn_call.png", 90, 110, 90, 110},
};

// Joins the fixed table with numbered names: ten shop pictures and ten barrels.
TEST(Pictures, EveryFileDecodesAtItsSize) {
  std::vector<Picture> all(std::begin(kPictures), std::end(kPictures));
  // Owns the text of the generated names, which the entries in the combined list merely point to.
  std::vector<std::string> extra;
  for (int k = 1; k <= 5; ++k) {
    for (const char* kind : {"gold", "diamond"}) {
      char p[64];
      std::snprintf(p, sizeof p, "images/icon/shop_%s_%02d.png", kind, k);
      extra.push_back(p);
    }
  }
  for (int l = 1; l <= 10; ++l) {
    char p[64];
    std::snprintf(p, sizeof p, "images/cannon/connon_%02d_01.png", l);
    extra.push_back(p);
  }
  // The pointers are taken only once the list of names is complete. Adding a name later could move
  // the strings and leave earlier entries pointing at freed text.
  for (const std::string& e : extra) {
    const bool barrel = e.find("connon_") != std::string::npos;
    // Barrels are tall and narrow, 36 to 80 wide and 80 to 140 high; shop pictures may be 120 to
    // 160 both ways.
    all.push_back({e.c_str(), barrel ? 36 : 120, barrel ? 80 : 160, barrel ? 80 : 120, barrel ? 140 : 160});
  }
  for (const Picture& p : all) {
    SCOPED_TRACE(p.path);
    int w = 0, h = 0;
    ASSERT_TRUE(pictureSize(kAssets + "/" + p.path, w, h)) << "missing or not a picture";
    EXPECT_GE(w, p.minW);
    EXPECT_LE(w, p.maxW);
    EXPECT_GE(h, p.minH);
    EXPECT_LE(h, p.maxH);
  }
}

// The game stretches panels from their centre pixel: the middle must be one flat colour or the
// stretched window shows smears.
TEST(Pictures, NineSlicePanelsHaveAFlatCentre) {
  for (const char* path : {"images/common/dialog_bg.png", "images/common/bg_03.png", "images/common/bg_13.png",
                           "images/common/game_player_info_bg.png"}) {
    SCOPED_TRACE(path);
    Decoded d;
    ASSERT_TRUE(decode(kAssets + "/" + path, d));
    const int cx = d.w / 2, cy = d.h / 2;
    // Compares the 5 by 5 block around the centre with the centre pixel, channel by channel, alpha
    // included. No tolerance is given, so even a difference of one step fails.
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(d.at(cx + dx, cy + dy)[c], d.at(cx, cy)[c]) << dx << "," << dy;
      }
    }
    EXPECT_GT(d.at(cx, cy)[3], 128) << "the face of a panel is not see-through";
  }
}

// Walks the levels in order. Neighbouring levels may be equally high, but none may be lower than
// the one before, and the tenth must be higher than the first.
TEST(Pictures, BarrelsStandOnTheirPivotAndGrowWithTheLevel) {
  int lastH = 0, firstH = 0;
  for (int l = 1; l <= 10; ++l) {
    char path[64];
    std::snprintf(path, sizeof path, "images/cannon/connon_%02d_01.png", l);
    SCOPED_TRACE(path);
    Decoded d;
    ASSERT_TRUE(decode(kAssets + "/" + path, d));
    // The barrel turns about the middle of its lower edge, so the picture must reach it there.
    EXPECT_GT(d.at(d.w / 2, d.h - 3)[3], 200);
    EXPECT_GE(d.h, lastH);
    lastH = d.h;
    if (l == 1) firstH = d.h;
  }
  EXPECT_GT(lastH, firstH);
}

TEST(Pictures, EffectsBlendTheWayTheScreensDrawThem) {
  Decoded t;
  ASSERT_TRUE(decode(kAssets + "/images/transparent.png", t));
  // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. The colour
  // bytes may hold anything.
  for (size_t i = 3; i < t.rgba.size(); i += 4) ASSERT_EQ(t.rgba[i], 0) << "transparent.png must be empty";
  // The freeze overlay is added onto the screen: black in the middle adds nothing, the edges glow.
  Decoded ice;
  ASSERT_TRUE(decode(kAssets + "/images/common/bd-01.png", ice));
  const unsigned char* mid = ice.at(ice.w / 2, ice.h / 2);
  // The three channels are summed, from 0 for black to 765 for white, so the limits judge
  // brightness and not hue.
  EXPECT_LT(mid[0] + mid[1] + mid[2], 30);
  // The edge sample is the middle of the second row from the top; the other sides are not
  // examined.
  const unsigned char* edge = ice.at(ice.w / 2, 1);
  EXPECT_GT(edge[0] + edge[1] + edge[2], 200);
}

// Binary mode keeps the bytes as stored. A file that cannot be opened yields an empty string, so a
// missing counterpart shows up as a difference from any file with content.
std::string bytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// No clock, no unseeded randomness, no dependence on which thread finishes first: a second
// run must write exactly the files the build wrote.
TEST(ArtStage, RerunWritesTheSameBytes) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's directory.
  const fs::path tmp = fs::temp_directory_path() / ("art-rerun-" + std::to_string(getpid()));
  // The paths are quoted because the command goes through the shell, where a space would split
  // them. Only standard output is discarded, so the tool's error messages still reach the test
  // log.
  const std::string cmd = std::string("\"") + FISH_BINARY_DIR + "/tools/assetgen/assetgen\" --sources \"" +
                          FISH_SOURCE_DIR + "/assets\" --out \"" + tmp.string() + "\" --only art > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  size_t compared = 0;
  std::error_code ec;
  // With the error code, a directory that cannot be opened gives an empty walk instead of an
  // exception; the count after the loop then fails the test.
  for (const auto& e : fs::recursive_directory_iterator(tmp, ec)) {
    if (!e.is_regular_file()) continue;
    // The path below the temporary directory is looked up unchanged below the built assets. The
    // comparison runs one way: built files that the rerun did not write are passed over.
    const fs::path rel = fs::relative(e.path(), tmp);
    EXPECT_EQ(bytesOf(e.path()), bytesOf(fs::path(kAssets) / rel)) << rel << " differs between runs";
    ++compared;
  }
  // Without a minimum, a run that wrote nothing would pass, since the loop would have had nothing
  // to compare.
  EXPECT_GT(compared, 100u);
  fs::remove_all(tmp, ec);
}

}  // namespace
