// The generated bitmap fonts: each .fnt describes a page that exists and matches it, every
// glyph rectangle lies on the page and holds ink, and every character the texts show has
// a glyph in every font.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/BitmapFont.h"

namespace {

const std::string kAssets = FISH_ASSETS_DIR;
// Each name is a test parameter and also the stem of the files name.fnt and name_0.png, so adding
// a font here runs every FontFilesTest case on it.
const char* const kFonts[] = {"title", "title2", "title3", "wenzi"};

// A file that cannot be opened yields an empty string, just like an empty file. Callers rely on
// that to detect a missing file instead of checking the stream.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using Fields = std::map<std::string, std::string>;

// One "tag key=value key="quoted value" ..." line of a text .fnt file.
bool parseLine(const std::string& line, std::string& tag, Fields& fields) {
  // loadFnt passes the same map for every line, so without this a key from the previous line would
  // show up in the next one.
  fields.clear();
  // With no space in the line, i is npos: substr then takes the whole line as the tag and the loop
  // is skipped.
  size_t i = line.find(' ');
  tag = line.substr(0, i);
  while (i != std::string::npos && i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    const size_t eq = line.find('=', i);
    if (eq == std::string::npos) return false;
    const std::string key = line.substr(i, eq - i);
    std::string value;
    size_t next;
    // A quoted value may hold spaces, so it ends at the closing quote and not at the next space; a
    // missing closing quote makes the line malformed.
    if (eq + 1 < line.size() && line[eq + 1] == '"') {
      const size_t close = line.find('"', eq + 2);
      if (close == std::string::npos) return false;
      value = line.substr(eq + 2, close - eq - 2);
      next = close + 1;
    } else {
      // For "id=65 x=3" eq is 2 and next is 5, so the value has 5 - 2 - 1 = 2 characters, "65".
      // The last pair of a line finds no space: it takes the rest, and the npos ends the loop.
      next = line.find(' ', eq);
      value = line.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1);
    }
    fields[key] = value;
    i = next;
  }
  return true;
}

// The cell on the page is x, y, width and height; the offsets and xadvance place it in a line of
// text. The id is the character's code point.
struct Glyph {
  long id = 0;
  int x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0;
};

struct FntFile {
  Fields info, common, page;
  // Both counts stay at -1 when their line is absent, which can match neither a glyph count nor
  // the expected 0 kernings.
  int declaredChars = -1;
  int declaredKernings = -1;
  std::vector<Glyph> glyphs;
};

// A missing key gives a value far below any real measure, so the lower-bound checks in the tests
// fail on it instead of taking it for 0. Text that is not a number does read as 0.
int number(const Fields& f, const char* key) {
  const auto it = f.find(key);
  return it == f.end() ? -99999 : std::atoi(it->second.c_str());
}

::testing::AssertionResult loadFnt(const std::string& path, FntFile& out) {
  // Glyphs are appended to out, so callers pass a fresh FntFile. Reading stops at the first bad
  // line, and the failure carries its line number; out then keeps what was read before it.
  const std::string text = readFile(path);
  if (text.empty()) return ::testing::AssertionFailure() << path << " is missing or empty";
  std::istringstream lines(text);
  std::string line, tag;
  Fields f;
  int lineNo = 0;
  while (std::getline(lines, line)) {
    ++lineNo;
    if (line.empty()) continue;
    if (!parseLine(line, tag, f)) return ::testing::AssertionFailure() << path << ":" << lineNo << " malformed";
    if (tag == "info")
      out.info = f;
    else if (tag == "common")
      out.common = f;
    else if (tag == "page")
      out.page = f;
    else if (tag == "chars")
      out.declaredChars = number(f, "count");
    else if (tag == "kernings")
      out.declaredKernings = number(f, "count");
    else if (tag == "char") {
      Glyph g;
      g.id = std::atol(f["id"].c_str());
      g.x = number(f, "x");
      g.y = number(f, "y");
      g.width = number(f, "width");
      g.height = number(f, "height");
      g.xoffset = number(f, "xoffset");
      g.yoffset = number(f, "yoffset");
      g.xadvance = number(f, "xadvance");
      // The tests load a single page image, so a glyph on another page would be checked against
      // the wrong pixels. Channel value 15 has all four channel bits set, meaning the glyph is not
      // packed into one colour channel.
      if (number(f, "page") != 0 || number(f, "chnl") != 15)
        return ::testing::AssertionFailure() << path << ":" << lineNo << " not on page 0 / chnl 15";
      out.glyphs.push_back(g);
    } else {
      // Unknown tags are errors, so a "kerning" pair line fails here too, whatever count the
      // "kernings" line declares.
      return ::testing::AssertionFailure() << path << ":" << lineNo << " unknown line " << tag;
    }
  }
  return ::testing::AssertionSuccess();
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// RGBA32 means the bytes lie in memory as R, G, B, A on any platform, which is why the tests find
// alpha at byte 3 of a pixel. Returns null if loading or converting fails; the caller owns the
// converted surface.
SurfacePtr loadRgba(const std::string& path) {
  SurfacePtr raw(IMG_Load(path.c_str()));
  if (!raw) return nullptr;
  return SurfacePtr(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// Returns the distinct code points, so order and repetition are lost. A byte that cannot start a
// sequence, or a sequence cut off by the end of the string, is passed over one byte at a time.
std::set<char32_t> decodeUtf8(const std::string& s) {
  std::set<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte tell how many bytes follow; -1 marks a stray continuation
    // byte or an invalid lead.
    const int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) {
      ++i;
      continue;
    }
    // The shifted mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 1, 2 or 3
    // following bytes. For E9 B2 B8, 0xE9 gives 9, adding 0x32 makes 0x272, and adding 0x38 makes
    // 0x9CB8.
    char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.insert(cp);
    i += extra + 1;
  }
  return out;
}

// What the game shows in Chinese: the generated table, or its source while the data stage
// has not written one.
std::string chineseTable() {
  // An empty result means neither table could be read; the glyph test asserts on that, as it would
  // otherwise have no Chinese to check.
  const std::string generated = readFile(kAssets + "/configs/text.property.zh_CN");
  return generated.empty() ? readFile(std::string(FISH_SOURCE_DIR) + "/assets/text/text.property.zh_CN") : generated;
}

class FontFilesTest : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
  static void TearDownTestSuite() { IMG_Quit(); }
};

TEST_P(FontFilesTest, DescriptorMatchesItsPageAndEveryGlyphHasInkOnIt) {
  const std::string name = GetParam();
  FntFile fnt;
  ASSERT_TRUE(loadFnt(kAssets + "/fonts/" + name + ".fnt", fnt));

  EXPECT_FALSE(fnt.info["face"].empty());
  EXPECT_GT(number(fnt.info, "size"), 0);
  const int lineHeight = number(fnt.common, "lineHeight"), base = number(fnt.common, "base");
  const int scaleW = number(fnt.common, "scaleW"), scaleH = number(fnt.common, "scaleH");
  EXPECT_GT(lineHeight, 0);
  EXPECT_GT(base, 0);
  EXPECT_LE(base, lineHeight);
  EXPECT_EQ(number(fnt.common, "pages"), 1);
  EXPECT_EQ(number(fnt.page, "id"), 0);
  // Fatal, because the name is used to open the page below. A missing "file" key reads as an empty
  // string and fails here as well.
  ASSERT_EQ(fnt.page["file"], name + "_0.png");
  EXPECT_EQ(fnt.declaredChars, static_cast<int>(fnt.glyphs.size()));
  EXPECT_EQ(fnt.declaredKernings, 0);
  ASSERT_GT(scaleW, 0);
  ASSERT_GT(scaleH, 0);
  EXPECT_LE(scaleW, 2048);
  EXPECT_LE(scaleH, 2048);

  const SurfacePtr page = loadRgba(kAssets + "/fonts/" + fnt.page["file"]);
  ASSERT_TRUE(page) << IMG_GetError();
  // The glyph rectangles are checked against scaleW and scaleH, so the image must really have that
  // size before its pixels are read.
  ASSERT_EQ(page->w, scaleW);
  ASSERT_EQ(page->h, scaleH);
  // There is no bounds check here: the ASSERTs on each glyph's rectangle must come before the
  // call. Rows are stepped by pitch, which is in bytes and may exceed width * 4.
  const auto alphaAt = [&](int x, int y) {
    return static_cast<const uint8_t*>(page->pixels)[static_cast<size_t>(y) * page->pitch + x * 4 + 3];
  };

  std::set<long> ids;
  for (const Glyph& g : fnt.glyphs) {
    SCOPED_TRACE(name + " char " + std::to_string(g.id));
    EXPECT_TRUE(ids.insert(g.id).second) << "duplicate id";
    ASSERT_GE(g.x, 0);
    ASSERT_GE(g.y, 0);
    ASSERT_GE(g.width, 0);
    ASSERT_GE(g.height, 0);
    ASSERT_LE(g.x + g.width, scaleW);
    ASSERT_LE(g.y + g.height, scaleH);
    EXPECT_GT(g.xadvance, 0);
    // Glyphs stay within their line, so labels can be laid out from lineHeight alone.
    EXPECT_GE(g.yoffset, 0);
    EXPECT_LE(g.yoffset + g.height, lineHeight);
    // A glyph without a cell, such as a space may be, has nothing to draw but still needs a
    // positive xadvance. A blank glyph that does claim a width fails the ink check.
    if (g.width == 0) continue;
    int inked = 0;
    for (int y = g.y; y < g.y + g.height; ++y)
      for (int x = g.x; x < g.x + g.width; ++x) inked += alphaAt(x, y) > 128;
    EXPECT_GT(inked, 0) << "empty cell";
  }
  // Spaces lay out text: a label of words needs them.
  EXPECT_EQ(ids.count(' '), 1u);

  // The game's own reader sees the same font.
  reef::BitmapFont engineFont;
  std::string error;
  // Comparing the engine's parser with the simple one above catches a descriptor that only one of
  // them reads as intended.
  ASSERT_TRUE(reef::parseBitmapFont(readFile(kAssets + "/fonts/" + name + ".fnt"), engineFont, error)) << error;
  EXPECT_EQ(engineFont.glyphs.size(), fnt.glyphs.size());
  EXPECT_EQ(engineFont.lineHeight, lineHeight);
  EXPECT_EQ(engineFont.base, base);
  ASSERT_EQ(engineFont.pageFiles.size(), 1u);
  EXPECT_EQ(engineFont.pageFiles[0], name + "_0.png");
}

TEST_P(FontFilesTest, SeparatePartsOfALetterStayApartThroughTheOutline) {
  // A wide outline merged the dot of an "i" with its stem: a clear row must part them.
  const std::string name = GetParam();
  FntFile fnt;
  ASSERT_TRUE(loadFnt(kAssets + "/fonts/" + name + ".fnt", fnt));
  const SurfacePtr page = loadRgba(kAssets + "/fonts/" + fnt.page["file"]);
  ASSERT_TRUE(page) << IMG_GetError();
  // These characters consist of two parts stacked vertically, so some row between the parts has to
  // be clear.
  for (const char c : {'i', 'j', '!', ':'}) {
    const auto found = std::find_if(fnt.glyphs.begin(), fnt.glyphs.end(),
                                    [c](const Glyph& g) { return g.id == static_cast<long>(c); });
    ASSERT_NE(found, fnt.glyphs.end()) << c;
    const Glyph& g = *found;
    // Rows of ink top to bottom; the letter must go ink, clear, ink.
    std::string rows;
    for (int y = g.y; y < g.y + g.height; ++y) {
      int most = 0;
      for (int x = g.x; x < g.x + g.width; ++x) {
        most = std::max<int>(
            most, static_cast<const uint8_t*>(page->pixels)[static_cast<size_t>(y) * page->pitch + x * 4 + 3]);
      }
      // A row is judged by its strongest pixel: 160 and up is ink, 40 and below is clear, and the
      // values between are dropped by the next line.
      const char kind = most >= 160 ? '#' : '.';
      if (most > 40 && most < 160) continue;  // a soft edge belongs to neither
      // Runs of equal rows collapse into one mark. Peaks of 255, 255, 90, 10, 10, 200 give "#.#";
      // if the gap only fell to 90, the result would be "#" and the test would fail.
      if (rows.empty() || rows.back() != kind) rows += kind;
    }
    EXPECT_NE(rows.find("#.#"), std::string::npos) << name << " '" << c << "' rows: " << rows;
  }
}

TEST_P(FontFilesTest, HasAGlyphForEveryCharacterTheTextsUse) {
  const std::string name = GetParam();
  FntFile fnt;
  ASSERT_TRUE(loadFnt(kAssets + "/fonts/" + name + ".fnt", fnt));
  std::set<long> ids;
  for (const Glyph& g : fnt.glyphs) ids.insert(g.id);

  for (char32_t c = 32; c <= 126; ++c) EXPECT_EQ(ids.count(c), 1u) << name << " lacks ASCII " << int(c);
  const std::string zh = chineseTable();
  ASSERT_FALSE(zh.empty()) << "no Chinese text table to check against";
  int chinese = 0;
  for (const char32_t c : decodeUtf8(zh)) {
    // ASCII is covered by the loop above, and control characters such as line breaks need no
    // glyph. U+FEFF is a byte order mark, not visible text.
    if (c < 0x80 || c == 0xFEFF) continue;
    chinese += c >= 0x4E00 && c <= 0x9FFF;
    EXPECT_EQ(ids.count(c), 1u) << name << " lacks U+" << std::hex << static_cast<unsigned long>(c);
  }
  // The set holds distinct characters, so this asks for more than 20 different ideographs. It
  // keeps the loop above from passing on a table that is nearly empty or not in Chinese.
  EXPECT_GT(chinese, 20) << "the Chinese table holds hardly any Chinese";
  // The price captions of the shop carry the currency sign.
  EXPECT_EQ(ids.count(U'¥'), 1u);

  // Room and item names come from the tables, not the text table.
  std::error_code ec;
  // With the error_code overloads, a directory that cannot be opened ends the loop instead of
  // throwing.
  for (std::filesystem::directory_iterator it(std::string(FISH_SOURCE_DIR) + "/assets/tables", ec), end;
       !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != ".json") continue;
    for (const char32_t c : decodeUtf8(readFile(it->path().string()))) {
      // These files are read as raw text, JSON syntax included, so only the ideographs are picked
      // out.
      if (c >= 0x4E00 && c <= 0x9FFF) {
        EXPECT_EQ(ids.count(c), 1u) << name << " lacks U+" << std::hex << static_cast<unsigned long>(c) << " of "
                                    << it->path().filename().string();
      }
    }
  }
}

// The lambda names each case after its font instead of an index. Googletest accepts only letters,
// digits and underscores there, which limits the names in kFonts.
INSTANTIATE_TEST_SUITE_P(Fonts, FontFilesTest, ::testing::ValuesIn(kFonts),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// System-font labels draw with the bundled copies, so they must be the real font files.
TEST(SystemLabelFonts, AreCopiedWhole) {
  const struct {
    const char* copy;
    const char* original;
    const char* magic;
  } kCases[] = {
      {"fonts/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "\x00\x01\x00\x00"},
      {"fonts/wqy-microhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "ttcf"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.copy);
    const std::string bytes = readFile(kAssets + "/" + c.copy);
    ASSERT_GE(bytes.size(), 4u);
    // The length is given explicitly because the TrueType magic contains zero bytes; built from
    // the pointer alone, the string would end at the first of them.
    EXPECT_EQ(bytes.compare(0, 4, std::string(c.magic, 4)), 0);
    const std::string original = readFile(c.original);
    // The system's own font may not be installed where the test runs; then only the magic is
    // checked.
    if (!original.empty()) {
      // EXPECT_EQ would print both binary files on a mismatch.
      EXPECT_TRUE(bytes == original);
    }
  }
}

// Per process: CTest runs each case in its own process, several at once.
std::string stageDir() { return ::testing::TempDir() + "/font-stage-" + std::to_string(::getpid()); }

// Runs the generator's font stage on a scratch tree: fonts.json, extra source files and a
// generated zh_CN table, as the stage finds them in a real build.
struct StageRun {
  // Stays -1 unless the process exits normally, so a crash cannot be mistaken for an exit code.
  int code = -1;
  std::string log;
  std::filesystem::path out;
};

// Every call wipes and rebuilds the same directory, so a caller must read the files under out
// before the next call.
StageRun runFontStage(const std::string& fontsJson, const std::string& sourceText, const std::string& generatedZh) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(stageDir());
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(root / "src" / "fonts", ec);
  fs::create_directories(root / "src" / "text", ec);
  fs::create_directories(root / "out" / "configs", ec);
  // The temporary stream closes at the end of the statement, so the file is fully written before
  // the generator starts.
  std::ofstream(root / "src" / "fonts" / "fonts.json") << fontsJson;
  std::ofstream(root / "src" / "text" / "probe.txt") << sourceText;
  // With no text given, the file is left out altogether, as when the data stage has not run yet.
  if (!generatedZh.empty()) std::ofstream(root / "out" / "configs" / "text.property.zh_CN") << generatedZh;
  StageRun run;
  run.out = root / "out";
  const fs::path logPath = root / "log.txt";
  const std::string cmd = std::string("'") + FISH_BINARY_DIR + "/tools/assetgen/assetgen' --sources '" +
                          (root / "src").string() + "' --out '" + run.out.string() + "' --only fonts > '" +
                          logPath.string() + "' 2>&1";
  const int status = std::system(cmd.c_str());
  // std::system returns a wait status, not the exit code, and WEXITSTATUS only has meaning after a
  // normal exit.
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.log = readFile(logPath.string());
  return run;
}

// The font argument is pasted in as raw JSON, so an empty string produces an empty "fonts" list,
// which the refusal test uses.
std::string fontsJson(const std::string& latin, const std::string& font) {
  return R"({"faces": {"latin": ")" + latin + R"(", "cjk": "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
             "fonts": [)" +
         font + "]}";
}

const char* const kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kProbeFont =
    R"({"name": "probe", "size": 14, "outline": 1, "fillTop": "#ffffff", "outlineColor": "#000000"})";

// The characters come from whatever the sources and the generated table hold when the
// stage runs, in UTF-8 or as JSON escapes.
TEST(FontStage, BakesTheCharactersItFindsAtRunTime) {
  const StageRun run = runFontStage(fontsJson(kDejaVuBold, kProbeFont),
                                    "\"name\": \"\u9cb8\", \"other\": \"\xe7\x8f\x8a\"",  // 鲸 escaped, 珊 in UTF-8
                                    "\"k\" = \"\xe9\xb2\xa8\";");                         // 鲨
  ASSERT_EQ(run.code, 0) << run.log;
  FntFile fnt;
  ASSERT_TRUE(loadFnt((run.out / "fonts" / "probe.fnt").string(), fnt));
  std::set<long> ids;
  for (const Glyph& g : fnt.glyphs) ids.insert(g.id);
  EXPECT_EQ(ids.count(0x9CB8), 1u) << "from a JSON escape";
  EXPECT_EQ(ids.count(0x73CA), 1u) << "from UTF-8 in a source file";
  EXPECT_EQ(ids.count(0x9CA8), 1u) << "from the generated zh_CN table";
  EXPECT_EQ(ids.count('A'), 1u);
  // Printable ASCII runs from 32 to 126, which is 95 characters, plus the three ideographs given
  // above. An extra glyph fails this just as a missing one does.
  EXPECT_EQ(ids.size(), 95u + 3u) << "only what the texts use beyond ASCII";
  EXPECT_TRUE(std::filesystem::exists(run.out / "fonts" / "probe_0.png"));
}

TEST(FontStage, WritesTheSameBytesEveryRun) {
  const std::string json = fontsJson(kDejaVuBold, R"({"name": "probe", "size": 20, "embolden": 0.6, "outline": 2,
      "fillTop": "#ffffff", "fillBottom": "#ffcc00", "outlineColor": "#201000", "shadowOffset": [1, 2],
      "shadowColor": "#00000080"})");
  std::vector<std::string> runs;
  for (int i = 0; i < 2; ++i) {
    const StageRun run = runFontStage(json, "\xe9\xb2\xb8", "");
    ASSERT_EQ(run.code, 0) << run.log;
    // Both files are read inside the loop because the next run deletes them.
    runs.push_back(readFile((run.out / "fonts" / "probe.fnt").string()) + "|" +
                   readFile((run.out / "fonts" / "probe_0.png").string()));
  }
  // Unreadable output would leave just "|" in both runs, and those would compare equal.
  EXPECT_GT(runs[0].size(), 1000u);
  EXPECT_TRUE(runs[0] == runs[1]);
}

TEST(FontStage, RefusesBrokenParametersWithAReason) {
  const struct {
    std::string json;
    const char* reason;
  } kCases[] = {
      {"{\"faces\": ", "JSON error"},
      {fontsJson("/nonexistent/font.ttf", kProbeFont), "cannot be opened as a font"},
      {fontsJson(kDejaVuBold, ""), "lists no fonts"},
      {fontsJson(kDejaVuBold, R"({"name": "probe", "size": 14, "fillTop": "white"})"), "colour"},
      {fontsJson(kDejaVuBold, R"({"name": "probe", "size": 900})"), "out of range"},
      {fontsJson(kDejaVuBold, R"({"name": "../probe", "size": 14})"), "plain \"name\""},
      {R"({"maxPage": 128, "faces": {"latin": ")" + std::string(kDejaVuBold) +
           R"(", "cjk": "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"}, "fonts": [{"name": "probe", "size": 60}]})",
       "do not fit"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.json);
    const StageRun run = runFontStage(c.json, "", "");
    // Exactly 1 is the generator's own refusal: a crash gives -1, and a shell that cannot find the
    // program gives 127.
    EXPECT_EQ(run.code, 1) << run.log;
    // The expected words tie the refusal to the parameter broken in this case, so failing for some
    // other reason does not pass.
    EXPECT_NE(run.log.find(c.reason), std::string::npos) << run.log;
  }
}

}  // namespace
