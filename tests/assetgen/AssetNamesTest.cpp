// Every picture, frame, sheet, font, particle file and sound the game's code asks for is in
// the generated tree. The names come from the code itself: every string literal of src/ that
// ends in an asset extension, with the printf patterns and joined suffixes expanded over the
// tables and ranges the code runs them over. A new pattern with no expansion fails too, so
// nothing the code asks for slips past unchecked.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/FishApplication.h"
#include "data/AnimationFrameModel.h"
#include "engine/core/Object.h"
#include "engine/platform/Files.h"
#include "engine/render/FrameCache.h"
#include "engine/render/TextureCache.h"

namespace {

namespace fs = std::filesystem;

const std::string kSourceDir = FISH_SOURCE_DIR;
const std::string kAssets = FISH_ASSETS_DIR;

// What a name must be found as: a file through the search paths, a frame of a loaded sheet,
// or either (a plain literal could go to either kind of call).
enum class Kind { File, Frame, Either };

struct Need {
  std::string name;
  Kind kind;
  std::string from;  // the source file or pattern that asked for it
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The string literals of C++ code, comments and character literals skipped.
std::vector<std::string> literalsOf(const std::string& code) {
  std::vector<std::string> out;
  const std::size_t n = code.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = code[i];
    if (c == '/' && i + 1 < n && code[i + 1] == '/') {
      i = code.find('\n', i);
      if (i == std::string::npos) break;
    } else if (c == '/' && i + 1 < n && code[i + 1] == '*') {
      i = code.find("*/", i + 2);
      if (i == std::string::npos) break;
      i += 2;
    } else if (c == 'R' && i + 1 < n && code[i + 1] == '"') {
      const std::size_t open = code.find('(', i + 2);
      if (open == std::string::npos) break;
      const std::string close = ")" + code.substr(i + 2, open - i - 2) + "\"";
      const std::size_t end = code.find(close, open + 1);
      if (end == std::string::npos) break;
      out.push_back(code.substr(open + 1, end - open - 1));
      i = end + close.size();
    } else if (c == '"' || c == '\'') {
      std::string text;
      ++i;
      while (i < n && code[i] != c) {
        if (code[i] == '\\' && i + 1 < n) ++i;
        text += code[i++];
      }
      ++i;
      if (c == '"') out.push_back(text);
    } else {
      ++i;
    }
  }
  return out;
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool isAssetName(const std::string& literal) {
  static const char* const kExtensions[] = {".png", ".jpg", ".plist", ".fnt", ".mp3", ".ttf", ".ttc"};
  if (literal.empty() || literal[0] == '/') return false;                 // system fallbacks outside the tree
  if (literal.find_first_of(" \t\n") != std::string::npos) return false;  // a message, not a name
  for (const char* ext : kExtensions) {
    if (endsWith(literal, ext)) return true;
  }
  return false;
}

// A printf pattern or a suffix the code joins onto a table value.
bool isPattern(const std::string& literal) {
  return literal.find('%') != std::string::npos || literal[0] == '.' || literal[0] == '_';
}

// A sheet named without its extension ("animation/connon"): the code adds ".plist" and ".png".
bool isSheetBase(const std::string& literal) {
  return literal.rfind("animation/", 0) == 0 && literal.find_first_of(".% ") == std::string::npos;
}

// The table values the patterns run over, read from the authored tables the generator
// scrambles (the same rows the game reads).
struct Tables {
  std::vector<int> fishKinds;
  std::map<int, int> swimFrames;  // fish kind -> frames of its swim loop (fish art)
  std::set<std::string> coinPictures;
  std::vector<std::string> cannonPictures;
  std::vector<std::string> bulletPictures;
  std::vector<std::string> shopPictures;
  std::string error;
};

bool parseJson(const std::string& path, rapidjson::Document& doc, std::string& error) {
  doc.Parse(readFile(path).c_str());
  if (doc.HasParseError()) error += path + " does not parse; ";
  return !doc.HasParseError();
}

std::vector<std::string> column(const rapidjson::Document& rows, const char* key, const std::string& table,
                                std::string& error) {
  std::vector<std::string> out;
  if (!rows.IsArray()) {
    error += table + " is not a list of rows; ";
    return out;
  }
  for (const auto& row : rows.GetArray()) {
    if (row.IsObject() && row.HasMember(key) && row[key].IsString())
      out.push_back(row[key].GetString());
    else
      error += table + ": a row without a text " + key + "; ";
  }
  return out;
}

Tables readTables() {
  Tables t;
  const std::string dir = kSourceDir + "/assets/tables/";
  rapidjson::Document fish, cannons, bullets, shop, art;
  if (parseJson(dir + "fishmodel.json", fish, t.error) && fish.IsArray()) {
    for (const auto& row : fish.GetArray()) {
      if (!row.IsObject() || !row.HasMember("reslId") || !row["reslId"].IsInt() || !row.HasMember("glodPicture") ||
          !row["glodPicture"].IsString()) {
        t.error += "fishmodel.json: a row without reslId or glodPicture; ";
        continue;
      }
      t.fishKinds.push_back(row["reslId"].GetInt());
      t.coinPictures.insert(row["glodPicture"].GetString());
    }
  }
  if (parseJson(dir + "betterymodel.json", cannons, t.error))
    t.cannonPictures = column(cannons, "reslId", "betterymodel.json", t.error);
  if (parseJson(dir + "bulletmodel.json", bullets, t.error))
    t.bulletPictures = column(bullets, "reslId", "bulletmodel.json", t.error);
  if (parseJson(dir + "shopmodel.json", shop, t.error))
    t.shopPictures = column(shop, "picture", "shopmodel.json", t.error);
  if (parseJson(kSourceDir + "/assets/art/fish.json", art, t.error) && art.IsObject() && art.HasMember("fish") &&
      art["fish"].IsArray()) {
    for (const auto& kind : art["fish"].GetArray()) {
      if (kind.IsObject() && kind.HasMember("kind") && kind["kind"].IsInt() && kind.HasMember("frames") &&
          kind["frames"].IsInt()) {
        t.swimFrames[kind["kind"].GetInt()] = kind["frames"].GetInt();
      }
    }
  }
  return t;
}

template <typename... Args>
std::string format(const std::string& pattern, Args... args) {
  char out[256];
  std::snprintf(out, sizeof out, pattern.c_str(), args...);
  return out;
}

std::vector<int> range(int first, int last) {
  std::vector<int> out;
  for (int i = first; i <= last; ++i) out.push_back(i);
  return out;
}

struct Context {
  const Tables& tables;
  const std::set<std::string>& sheetBases;
};

// How each pattern the code builds names from is run, by the code's own literal (so the
// literal itself is the format). One literal may feed several calls.
struct Expansion {
  const char* literal;
  Kind kind;
  std::vector<std::string> (*names)(const std::string& literal, const Context& c);
};

std::vector<std::string> appendedTo(const std::vector<std::string>& stems, const std::string& suffix) {
  std::vector<std::string> out;
  for (const std::string& s : stems) out.push_back(s + suffix);
  return out;
}

const Expansion kExpansions[] = {
    // Each fish's swim loop, frame 1 up to its frame count.
    {"fish_%04d_%02d.png", Kind::Frame,
     [](const std::string& p, const Context& c) {
       std::vector<std::string> out;
       for (const int kind : c.tables.fishKinds) {
         const auto it = c.tables.swimFrames.find(kind);
         // A kind with no swim loop asks for frame 1 all the same.
         const int frames = it == c.tables.swimFrames.end() ? 1 : it->second;
         for (int k = 1; k <= frames; ++k) out.push_back(format(p, kind, k));
       }
       return out;
     }},
    // The help, rank and lobby cards show a fish's first frame.
    {"fish_%d_01.png", Kind::Frame,
     [](const std::string& p, const Context& c) {
       std::vector<std::string> out;
       for (const int kind : c.tables.fishKinds) out.push_back(format(p, kind));
       return out;
     }},
    {"connon_%02d_01.png", Kind::File,
     [](const std::string& p, const Context& c) {
       std::vector<std::string> out;
       for (const int level : range(1, static_cast<int>(c.tables.cannonPictures.size())))
         out.push_back(format(p, level));
       return out;
     }},
    {"ditu%03d.jpg", Kind::File,
     [](const std::string& p, const Context&) {
       std::vector<std::string> out;
       for (const int n : range(1, 3)) out.push_back(format(p, n));
       return out;
     }},
    // The spinning coin of each fish's payout.
    {"%s_%02d.png", Kind::Frame,
     [](const std::string& p, const Context& c) {
       std::vector<std::string> out;
       for (const std::string& coin : c.tables.coinPictures) {
         for (const int f : range(1, 8)) out.push_back(format(p, coin.c_str(), f));
       }
       return out;
     }},
    // The big catch plays as many layers as are numbered from 01; the first must be there.
    {"particles/efc_explode_%02d.plist", Kind::File,
     [](const std::string& p, const Context&) { return std::vector<std::string>{format(p, 1)}; }},
    {"animation/fish_%4d.plist", Kind::File,
     [](const std::string& p, const Context&) {
       std::vector<std::string> out;
       for (const int n : range(AnimationFrameModel::kFirstPicture,
                                AnimationFrameModel::kFirstPicture + AnimationFrameModel::kPictureCount - 1)) {
         out.push_back(format(p, n));
       }
       return out;
     }},
    // The start screen loads every fish sheet the game has, 1000 to 1024.
    {"animation/fish_%d.plist", Kind::File,
     [](const std::string& p, const Context&) {
       std::vector<std::string> out;
       for (const int n : range(1000, 1024)) out.push_back(format(p, n));
       return out;
     }},
    {"animation/fish_%d.png", Kind::File,
     [](const std::string& p, const Context&) {
       std::vector<std::string> out;
       for (const int n : range(1000, 1024)) out.push_back(format(p, n));
       return out;
     }},
    // The barrel picture of each cannon level; the first frame of each coin.
    {"_01.png", Kind::File,
     [](const std::string& p, const Context& c) { return appendedTo(c.tables.cannonPictures, p); }},
    {"_01.png", Kind::Frame,
     [](const std::string& p, const Context& c) {
       return appendedTo(std::vector<std::string>(c.tables.coinPictures.begin(), c.tables.coinPictures.end()), p);
     }},
    // Bullet frames, shop pack pictures and the sheets' textures.
    {".png", Kind::Frame,
     [](const std::string& p, const Context& c) { return appendedTo(c.tables.bulletPictures, p); }},
    {".png", Kind::File, [](const std::string& p, const Context& c) { return appendedTo(c.tables.shopPictures, p); }},
    {".png", Kind::File,
     [](const std::string& p, const Context& c) {
       return appendedTo(std::vector<std::string>(c.sheetBases.begin(), c.sheetBases.end()), p);
     }},
    {".plist", Kind::File,
     [](const std::string& p, const Context& c) {
       return appendedTo(std::vector<std::string>(c.sheetBases.begin(), c.sheetBases.end()), p);
     }},
};

struct Collected {
  std::vector<Need> needs;
  std::vector<std::string> unknownPatterns;  // "pattern (file)"
  std::set<std::size_t> expansionsUsed;      // indices into kExpansions
};

// The game's sources, plus the engine's font cache: labels with no font name load the
// bundled system fonts by the names written there.
std::vector<std::string> gameSources(const std::string& root) {
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root + "/src", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string ext = it->path().extension().string();
    if (it->is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(it->path().string());
  }
  if (fs::exists(root + "/engine/render/FontCache.cpp")) files.push_back(root + "/engine/render/FontCache.cpp");
  std::sort(files.begin(), files.end());
  return files;
}

Collected collect(const std::vector<std::string>& sources, const Tables& tables) {
  Collected out;
  std::set<std::string> sheetBases;
  std::vector<std::pair<std::string, std::string>> patterns;  // literal, file
  std::set<std::string> named;
  for (const std::string& file : sources) {
    const std::string shortName = fs::path(file).lexically_relative(kSourceDir).string();
    // The font cache's own ".ttf" and ".ttc" are extension checks, not names.
    const bool namesOnly = endsWith(file, "engine/render/FontCache.cpp");
    for (const std::string& literal : literalsOf(readFile(file))) {
      if (isSheetBase(literal)) sheetBases.insert(literal);
      if (!isAssetName(literal)) continue;
      if (isPattern(literal)) {
        if (!namesOnly) patterns.emplace_back(literal, shortName);
      } else if (named.insert(literal).second)
        out.needs.push_back({literal, Kind::Either, shortName});
    }
  }
  const Context context{tables, sheetBases};
  for (const auto& [literal, file] : patterns) {
    bool known = false;
    for (const Expansion& e : kExpansions) {
      if (literal != e.literal) continue;
      known = true;
      // The same pattern in another file asks for the same names.
      if (!out.expansionsUsed.insert(static_cast<std::size_t>(&e - kExpansions)).second) continue;
      for (const std::string& name : e.names(literal, context)) {
        out.needs.push_back({name, e.kind, "\"" + literal + "\" in " + file});
      }
    }
    if (!known) out.unknownPatterns.push_back(literal + " (" + file + ")");
  }
  return out;
}

const char* kindName(Kind k) { return k == Kind::File ? "file" : k == Kind::Frame ? "frame" : "file or frame"; }

// The names of `needs` that `assets` does not hold, as "name: kind asked by ...". Files go
// through the search paths the wide screen uses; frames through every sheet the code names.
std::vector<std::string> missingFrom(const std::string& assets, const std::vector<Need>& needs) {
  reef::Files& files = reef::Files::get();
  files.setAssetRoot(assets);
  files.setSearchPaths(FishApplication::chooseDesign(reef::Size(1136, 640)).searchPaths);
  reef::FrameCache& frames = reef::FrameCache::get();
  frames.clear();
  std::vector<std::string> missing;
  for (const Need& n : needs) {
    if (n.name.rfind("animation/", 0) == 0 && endsWith(n.name, ".plist") && files.exists(n.name)) {
      const std::string texture = n.name.substr(0, n.name.size() - 6) + ".png";
      if (!frames.addSheet(n.name, texture)) missing.push_back(n.name + ": sheet does not load (" + n.from + ")");
    }
  }
  for (const Need& n : needs) {
    const bool isFile = files.exists(n.name);
    const bool isFrame = frames.has(n.name);
    const bool found = n.kind == Kind::File ? isFile : n.kind == Kind::Frame ? isFrame : isFile || isFrame;
    if (!found) missing.push_back(n.name + ": no " + kindName(n.kind) + " (asked by " + n.from + ")");
  }
  frames.clear();
  reef::TextureCache::get().clear();
  reef::FramePool::drain();
  files.setSearchPaths({});
  files.setAssetRoot("");
  return missing;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "\n  " + l;
  return out;
}

class AssetNamesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tables.error.empty()) << tables.error;
    ASSERT_FALSE(tables.fishKinds.empty());
  }
  void TearDown() override {
    std::error_code ignored;
    if (!scratch.empty()) fs::remove_all(scratch, ignored);
  }
  std::string makeScratch() {
    char pattern[] = "/tmp/fish-asset-names-XXXXXX";
    const char* const made = mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    scratch = made ? made : "";
    return scratch;
  }

  const Tables tables = readTables();
  std::string scratch;
};

TEST_F(AssetNamesTest, EverythingTheCodeAsksForIsGenerated) {
  const Collected c = collect(gameSources(kSourceDir), tables);
  EXPECT_TRUE(c.unknownPatterns.empty()) << "names built from patterns this test cannot expand:"
                                         << joined(c.unknownPatterns);
  // A pattern that left the code would leave its names unchecked without anyone noticing.
  for (const Expansion& e : kExpansions) {
    EXPECT_TRUE(c.expansionsUsed.count(static_cast<std::size_t>(&e - kExpansions)))
        << "\"" << e.literal << "\" is no longer in the code";
  }
  // The kinds the fish table lists all have a swim loop to expand.
  for (const int kind : tables.fishKinds)
    EXPECT_TRUE(tables.swimFrames.count(kind)) << "fish " << kind << " has no art";
  const std::vector<std::string> missing = missingFrom(kAssets, c.needs);
  EXPECT_TRUE(missing.empty()) << missing.size() << " of " << c.needs.size() << " names the code asks for are not in "
                               << kAssets << ":" << joined(missing);
}

TEST_F(AssetNamesTest, ScanReadsLiteralsNotCommentsAndReportsWhatIsMissing) {
  const std::string dir = makeScratch();
  ASSERT_FALSE(dir.empty());
  std::ofstream(dir + "/Fixture.cpp") << "// \"commented_out.png\" is not asked for\n"
                                         "/* nor \"blocked_out.png\" */\n"
                                         "const char* a = \"ad.png\";  // there\n"
                                         "const char* b = \"no_such_picture.png\";\n"
                                         "const char* c = \"mystery_%d.png\";\n"
                                         "const char* d = \"fish_1000_01.png\";  // a frame of the next sheet\n"
                                         "const char* s = \"animation/fish_1000.plist\";\n"
                                         "const char e = '\"';\n"
                                         "const char* f = \"audio/no_such_sound.mp3\";\n"
                                         "void g() { log(\"no such thing as tip.png\"); }\n";
  const Collected c = collect({dir + "/Fixture.cpp"}, tables);
  std::vector<std::string> names;
  for (const Need& n : c.needs) names.push_back(n.name);
  EXPECT_EQ(names, (std::vector<std::string>{"ad.png", "no_such_picture.png", "fish_1000_01.png",
                                             "animation/fish_1000.plist", "audio/no_such_sound.mp3"}));
  ASSERT_EQ(c.unknownPatterns.size(), 1u);
  EXPECT_EQ(c.unknownPatterns[0].rfind("mystery_%d.png", 0), 0u) << c.unknownPatterns[0];
  const std::vector<std::string> missing = missingFrom(kAssets, c.needs);
  ASSERT_EQ(missing.size(), 2u) << joined(missing);
  EXPECT_EQ(missing[0].rfind("no_such_picture.png: ", 0), 0u) << missing[0];
  EXPECT_EQ(missing[1].rfind("audio/no_such_sound.mp3: ", 0), 0u) << missing[1];
}

TEST_F(AssetNamesTest, ATreeWithAFileOrFrameGoneNamesIt) {
  // The real tree linked file by file, less a sound and a barrel, and with one bullet frame
  // renamed in its sheet.
  const std::string dir = makeScratch();
  ASSERT_FALSE(dir.empty());
  const std::set<std::string> dropped = {"audio/gift.mp3", "images/cannon/connon_03_01.png"};
  std::error_code ec;
  for (fs::recursive_directory_iterator it(kAssets, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string rel = it->path().lexically_relative(kAssets).string();
    if (it->is_directory())
      fs::create_directories(dir + "/" + rel);
    else if (!dropped.count(rel) && rel != "animation/bullet_net.plist")
      fs::create_symlink(it->path(), dir + "/" + rel);
  }
  ASSERT_FALSE(ec) << ec.message();
  std::string sheet = readFile(kAssets + "/animation/bullet_net.plist");
  const std::size_t at = sheet.find("<key>bullet_03.png</key>");
  ASSERT_NE(at, std::string::npos);
  sheet.replace(at, 24, "<key>bullet_3.png</key>");
  std::ofstream(dir + "/animation/bullet_net.plist") << sheet;

  const Collected c = collect(gameSources(kSourceDir), tables);
  const std::vector<std::string> missing = missingFrom(dir, c.needs);
  std::set<std::string> names;
  for (const std::string& m : missing) names.insert(m.substr(0, m.find(':')));
  EXPECT_EQ(names, (std::set<std::string>{"audio/gift.mp3", "connon_03_01.png", "bullet_03.png"})) << joined(missing);
}

}  // namespace
