// The art stage: every fish sheet, picture and sprite sheet of the game, from assets/art/*.json.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "Generator.h"
#include "art/ArtCanvas.h"
#include "art/ArtJson.h"
#include "art/FishSheet.h"
#include "art/ImageFile.h"
#include "art/Painters.h"
#include "art/ParallelRun.h"
#include "art/PictureTable.h"
#include "art/SpriteSheet.h"

namespace art {

namespace {

// Both ends are included, so loadKinds demands 25 different numbers.
constexpr int kFirstKind = 1000;
constexpr int kLastKind = 1024;

// Appends the kinds in file order, which generateArt later uses to order its jobs. A duplicate
// stops the load at once, and a gap in the required range is found only after the whole list is
// read.
bool loadKinds(const std::string& path, std::vector<ParamSet>& kinds) {
  rapidjson::Document doc;
  if (!loadJson(path, doc)) return false;
  const rapidjson::Value* list = doc.IsObject() ? array(doc, "fish") : nullptr;
  if (!list) {
    std::fprintf(stderr, "art: %s has no \"fish\" list\n", path.c_str());
    return false;
  }
  std::set<int> seen;
  for (const auto& item : list->GetArray()) {
    ParamSet kind = ParamSet::fromJson(item);
    const int number = kind.whole("kind", 0);
    if (!seen.insert(number).second) {
      std::fprintf(stderr, "art: %s: fish kind %d is listed twice\n", path.c_str(), number);
      return false;
    }
    kinds.push_back(std::move(kind));
  }
  for (int k = kFirstKind; k <= kLastKind; ++k) {
    if (!seen.count(k)) {
      std::fprintf(stderr, "art: %s: fish kind %d is missing\n", path.c_str(), k);
      return false;
    }
  }
  return true;
}

// Replaces the first "%02d" by hand, so the pattern from the table never serves as a format
// string. "a%02d.png" with 3 gives "a03.png"; a pattern without the marker comes back unchanged.
std::string frameName(const std::string& pattern, int k) {
  const size_t at = pattern.find("%02d");
  if (at == std::string::npos) return pattern;
  char num[16];  // room for any int
  std::snprintf(num, sizeof num, "%02d", k);
  return pattern.substr(0, at) + num + pattern.substr(at + 4);
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

struct Rendered {
  std::vector<RgbaImage> frames;
};

bool renderPicture(const PictureSpec& pic, Rendered& out) {
  const Painter paint = painters().at(pic.draw);
  for (int k = 0; k < pic.frames; ++k) {
    ArtCanvas canvas(pic.width, pic.height);
    if (!canvas.ok()) return false;
    // The last argument is the position in the animation: four frames get 0, 0.25, 0.5 and 0.75.
    // It never reaches 1, so a looping animation does not show its first moment twice.
    paint(canvas.cr(), pic.params, pic.width, pic.height, static_cast<double>(k) / pic.frames);
    // A cairo context keeps its first error and ignores later drawing, so one check after the
    // painter covers all its calls.
    if (cairo_status(canvas.cr()) != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "art: drawing %s failed: %s\n", pic.file.empty() ? pic.frame.c_str() : pic.file.c_str(),
                   cairo_status_to_string(cairo_status(canvas.cr())));
      return false;
    }
    out.frames.push_back(canvas.toImage());
  }
  return true;
}

bool writeFile(const std::string& out, const PictureSpec& pic, const RgbaImage& image) {
  const std::string path = out + "/" + pic.file;
  // The ending picks the format, and anything but a lower-case ".jpg" is written as PNG.
  if (endsWith(pic.file, ".jpg")) return writeJpg(path, image, pic.params.whole("quality", 90));
  return writePng(path, image);
}

// Loads all tables first, then draws fish and pictures in parallel, and packs the sprite sheets
// last, since they need the finished frames. Each step returns false before the next one starts if
// something failed.
bool generateArt(const assetgen::Context& ctx) {
  const std::string dir = ctx.sources + "/art";
  std::vector<ParamSet> kinds;
  if (!loadKinds(dir + "/fish.json", kinds)) return false;

  std::vector<std::string> tables;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    // fish.json has its own layout and was already read by loadKinds.
    if (endsWith(name, ".json") && name != "fish.json") tables.push_back(entry.path().string());
  }
  if (ec) {
    std::fprintf(stderr, "art: cannot list %s: %s\n", dir.c_str(), ec.message().c_str());
    return false;
  }
  // Directory order is unspecified; sorting fixes the order of the pictures and so the order in
  // which frames enter a sheet.
  std::sort(tables.begin(), tables.end());
  std::vector<PictureSpec> pictures;
  bool ok = true;
  // The call stands before && so that every table is still loaded after one has failed, and one
  // run can report all bad tables.
  for (const std::string& t : tables) ok = loadPictureTable(t, pictures) && ok;
  if (!ok) return false;

  // Fish sheets and pictures in one pool, the big fish first so the pool ends evenly.
  std::vector<Rendered> rendered(pictures.size());
  const size_t jobs = kinds.size() + pictures.size();
  const std::string animation = ctx.out + "/animation";
  ok = runParallel(jobs, [&](size_t i) {
    if (i < kinds.size()) {
      // Runs the list backwards: with 25 kinds, job 0 takes index 24 and job 24 takes index 0.
      // Jobs from 25 on are pictures.
      const size_t k = kinds.size() - 1 - i;
      return writeFishSheet(kinds[k], animation);
    }
    const size_t j = i - kinds.size();
    const PictureSpec& pic = pictures[j];
    // Each job fills only its own slot, and the vector was sized beforehand, so the jobs need no
    // lock here.
    if (!renderPicture(pic, rendered[j])) return false;
    // Only the first frame goes to a picture's own file; a picture without a file name just keeps
    // its frames for a sheet.
    return pic.file.empty() || writeFile(ctx.out, pic, rendered[j].frames.front());
  });
  // Packing must not go on after a failure, because a failed picture may have fewer frames than
  // the loop below indexes.
  if (!ok) return false;

  std::map<std::string, SpriteSheet> sheets;
  for (size_t j = 0; j < pictures.size(); ++j) {
    const PictureSpec& pic = pictures[j];
    if (pic.sheet.empty()) continue;
    // Frames are stored from 0 but named from 1, so the first of "a%02d.png" is "a01.png".
    // Pictures naming the same sheet share one entry, created on first use.
    for (int k = 0; k < pic.frames; ++k) sheets[pic.sheet].add(frameName(pic.frame, k + 1), rendered[j].frames[k]);
  }
  // Gives the parallel jobs access by index, which a map lacks. The pointers stay valid because
  // the map no longer changes.
  std::vector<std::pair<std::string, const SpriteSheet*>> order;
  for (const auto& s : sheets) order.emplace_back(s.first, &s.second);
  return runParallel(order.size(), [&](size_t i) { return order[i].second->write(animation, order[i].first); });
}

// Constructing this object during static initialization registers the stage, so nothing here has
// to be called by name.
const assetgen::Registration reg(assetgen::Stage::Art, "art", generateArt);

}  // namespace

}  // namespace art
