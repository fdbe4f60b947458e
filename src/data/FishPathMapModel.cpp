/*
 * Loads two sets of swim paths from XML and hands out random copies of them. Both loaders pass
 * each path element to readPath(), which scales the points and works out the length and each
 * point's progress along it. Ordinary paths are keyed by a running index and formations by file
 * name without extension, so the two random getters pick in different ways. Files that cannot be
 * read are logged, and the getters then fall back to a straight path or an empty list.
 */
#include "data/FishPathMapModel.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"

namespace {

const char* const kTag = "paths";
constexpr float kFileScale = 3.0f;  // the files are authored at a third of design size

// Points of one path element, scaled, measured, with their progress along the length.
void readPath(const pugi::xml_node& pathNode, FishPathModel& path) {
  int index = 0;
  double total = 0.0;
  // Points into path.points; this stays valid while points are added because std::map does not
  // move its elements.
  const FishPathPoint* previous = nullptr;
  for (pugi::xml_node pointNode = pathNode.first_child(); pointNode; pointNode = pointNode.next_sibling()) {
    // Skips nodes that are not elements, so they neither become points nor use up an index.
    if (pointNode.type() != pugi::node_element) continue;
    FishPathPoint& point = path.points[index++];
    point.x = kFileScale * pointNode.attribute("x").as_float();
    point.y = kFileScale * pointNode.attribute("y").as_float();
    if (previous != nullptr) {
      const double dx = static_cast<double>(point.x - previous->x);
      const double dy = static_cast<double>(point.y - previous->y);
      total += std::sqrt(dx * dx + dy * dy);
    }
    previous = &point;
  }

  // A second pass is needed because progress is a share of the total, which is known only after
  // all points are read.
  const size_t count = path.points.size();
  double running = 0.0;
  previous = nullptr;
  size_t i = 0;
  for (auto& entry : path.points) {
    FishPathPoint& point = entry.second;
    if (previous == nullptr) {
      point.progress = 0.0;
    } else if (total > 0.0) {
      const double dx = static_cast<double>(point.x - previous->x);
      const double dy = static_cast<double>(point.y - previous->y);
      running += std::sqrt(dx * dx + dy * dy);
      // File points (0,0), (10,0), (10,30) become (0,0), (30,0), (30,90): the steps are 30 and 90,
      // the total 120, and progress runs 0, 0.25, 1.
      point.progress = running / total;
    } else {
      // All points coincide: spread them evenly so progress still rises from 0 to 1.
      point.progress = static_cast<double>(i) / static_cast<double>(count - 1);
    }
    previous = &point;
    ++i;
  }
  path.length = total;
}

FishPathModel fallbackPath() {
  FishPathModel path;
  path.points[0] = FishPathPoint{0.0f, 0.0f, 0.0};
  path.points[1] = FishPathPoint{1000.0f, 1000.0f, 1.0};
  // The diagonal between the two points above; keep it in step with them, as readPath() does not
  // measure this path.
  path.length = std::sqrt(2.0) * 1000.0;
  return path;
}

std::string formationName(const std::string& fileName) {
  const size_t slash = fileName.find_last_of('/');
  const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  // "configs/square/snake2.xml" gives "snake2". A name without a dot comes back whole, since
  // find() then returns npos.
  return base.substr(0, base.find('.'));
}

}  // namespace

FishPathMapModel* FishPathMapModel::getInstance() {
  static FishPathMapModel* instance = [] {
    static FishPathMapModel model;
    model.init();
    return &model;
  }();
  return instance;
}

void FishPathMapModel::reloadForTest() {
  FishPathMapModel* model = getInstance();
  model->fish_path_model_map_.clear();
  model->fish_collect_path_model_map_.clear();
  model->init();
}

const std::vector<std::string>& FishPathMapModel::formationFileNames() {
  static const std::vector<std::string> names = {
      "lingxin.xml",  "rectangle.xml",  "rectangle2.xml", "rectangle3.xml", "rhombus.xml",
      "rhombus2.xml", "shuangxian.xml", "triangle.xml",   "triangle2.xml",  "snake.xml",
      "snake2.xml",   "snake3.xml",     "snake4.xml",     "snake5.xml",
  };
  return names;
}

void FishPathMapModel::init() {
  loadFishPathMap();
  loadFishCollectPathMap();
}

pugi::xml_parse_result FishPathMapModel::loadXmlByFileName(pugi::xml_document& document, const std::string& name) {
  std::string bytes;
  if (!reef::Files::get().readBytes(name, bytes)) {
    pugi::xml_parse_result missing;
    missing.status = pugi::status_file_not_found;
    return missing;
  }
  // load_buffer() parses its own copy of the data, so the document stays usable after bytes is
  // gone.
  return document.load_buffer(bytes.data(), bytes.size());
}

void FishPathMapModel::loadFishPathMap() {
  pugi::xml_document doc;
  const pugi::xml_parse_result result = loadXmlByFileName(doc, kPathFile);
  if (!result) {
    reef::logWarn(kTag, "%s: %s; every fish takes the fallback path", kPathFile, result.description());
    return;
  }
  int index = 0;
  for (pugi::xml_node pathNode = doc.child("Paths").first_child(); pathNode; pathNode = pathNode.next_sibling()) {
    if (pathNode.type() != pugi::node_element) continue;
    // The index rises only for elements, so the keys run 0, 1, 2 without gaps, which
    // getNextFishPathModel() relies on.
    readPath(pathNode, fish_path_model_map_[index++]);
  }
  reef::logInfo(kTag, "fishpath.txt: %zu paths", fish_path_model_map_.size());
}

void FishPathMapModel::loadFishCollectPathMap() {
  // Resolves one known formation file to learn the folder; the names below are then read from that
  // same folder.
  const std::string probe = reef::Files::get().fullPath("configs/square/triangle2.xml");
  const size_t slash = probe.find_last_of('/');
  const std::string folder = slash == std::string::npos ? probe : probe.substr(0, slash + 1);

  for (const std::string& name : formationFileNames()) {
    pugi::xml_document doc;
    const pugi::xml_parse_result result = loadXmlByFileName(doc, folder + name);
    if (!result) {
      reef::logWarn(kTag, "formation %s: %s; no further formations read", name.c_str(), result.description());
      // Stops at the first unreadable file: formations read before it stay, and the ones after it
      // in the list are not tried.
      break;
    }
    reef::logDebug(kTag, "formation %s", name.c_str());
    std::vector<FishPathModel> paths;
    for (pugi::xml_node pathNode = doc.child("Paths").first_child(); pathNode; pathNode = pathNode.next_sibling()) {
      if (pathNode.type() != pugi::node_element) continue;
      FishPathModel path;
      // A missing attribute has an empty value, which atoi and strtod turn into 0.
      path.fish_id = std::atoi(pathNode.attribute("fish_id").value());
      path.numcount = std::atoi(pathNode.attribute("numcount").value());
      path.speed = std::atoi(pathNode.attribute("speed").value());
      path.start_time = std::strtod(pathNode.attribute("start_time").value(), nullptr);
      path.between_time = std::strtod(pathNode.attribute("between_time").value(), nullptr);
      path.total_time = std::strtod(pathNode.attribute("total_time").value(), nullptr);
      readPath(pathNode, path);
      paths.push_back(std::move(path));
    }
    // The map sorts by name, so its order differs from the reading order.
    fish_collect_path_model_map_[formationName(name)] = std::move(paths);
  }
  reef::logInfo(kTag, "formations: %zu loaded", fish_collect_path_model_map_.size());
}

FishPathModel FishPathMapModel::getNextFishPathModel() const {
  if (fish_path_model_map_.empty()) return fallbackPath();
  // Drawn from the number of paths: with 20 paths the index is 0 to 19, matching the keys given at
  // load.
  const int index = reef::Random::between(0, static_cast<int>(fish_path_model_map_.size()) - 1);
  const auto it = fish_path_model_map_.find(index);
  return it != fish_path_model_map_.end() ? it->second : fallbackPath();
}

std::vector<FishPathModel> FishPathMapModel::getNextFishPathModelList() const {
  if (fish_collect_path_model_map_.empty()) return {};
  const int r = reef::Random::between(0, static_cast<int>(fish_collect_path_model_map_.size()) - 1);
  auto it = fish_collect_path_model_map_.begin();
  // The keys are names, so the drawn number is a position: the iterator walks r steps from the
  // first entry. The range of r keeps it short of end().
  std::advance(it, r);
  return it->second;
}

const std::map<int, FishPathModel>& FishPathMapModel::fish_path_model_map() const { return fish_path_model_map_; }

const std::map<std::string, std::vector<FishPathModel>>& FishPathMapModel::fish_collect_path_model_map() const {
  return fish_collect_path_model_map_;
}
