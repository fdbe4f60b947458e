/*
 * Joins the fish table to the sprite sheets and keeps, for each fish kind, the radius around its
 * position that its frames can cover. load fills the map and has to succeed before the two queries
 * are of use; they read nothing but that map. A sheet that cannot be used ends the load with an
 * error.
 */
#include "data/FishSizes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <pugixml.hpp>

#include "data/DataFiles.h"

namespace assetgen {
namespace data {
namespace {

// A dict's value element for key, or an empty node.
pugi::xml_node valueOf(const pugi::xml_node& dict, const char* key) {
  // A plist dict holds keys and values as alternating siblings, so the value is the element right
  // after its key.
  for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
    if (std::string(k.text().get()) == key) return k.next_sibling();
  }
  return {};
}

// Half the diagonal of the largest frame of a sheet; 0 when it has none.
double sheetReach(const std::string& bytes) {
  pugi::xml_document doc;
  if (!doc.load_buffer(bytes.data(), bytes.size())) return 0.0;
  const pugi::xml_node frames = valueOf(doc.child("plist").child("dict"), "frames");
  double width = 0.0;
  double height = 0.0;
  for (pugi::xml_node frame = frames.child("dict"); frame; frame = frame.next_sibling("dict")) {
    // Width and height are maximised separately: frames of 100x20 and 40x80 count as 100x80, a
    // reach of about 64.
    width = std::max(width, valueOf(frame, "width").text().as_double());
    height = std::max(height, valueOf(frame, "height").text().as_double());
  }
  return std::hypot(width, height) / 2.0;
}

}  // namespace

bool FishSizes::load(const std::string& sources, const std::string& out, std::string& error) {
  const std::string table = sources + "/tables/fishmodel.json";
  rapidjson::Document doc;
  if (!DataFiles::readJson(table, doc, error)) return false;
  if (!doc.IsArray()) {
    error = table + ": not a JSON array";
    return false;
  }
  reachByKind_.clear();
  for (const auto& row : doc.GetArray()) {
    // Rows lacking either integer are skipped without an error; the load fails only if no row is
    // left.
    if (!row.IsObject() || !row.HasMember("id") || !row["id"].IsInt() || !row.HasMember("reslId") ||
        !row["reslId"].IsInt()) {
      continue;
    }
    char name[64];
    std::snprintf(name, sizeof name, "/animation/fish_%04d.plist", row["reslId"].GetInt());
    std::string bytes;
    if (!DataFiles::read(out + name, bytes, error)) return false;
    const double reach = sheetReach(bytes);
    // Catches an unparsable sheet too, since sheetReach returns 0 for it; the negated test also
    // refuses NaN.
    if (!(reach > 0.0)) {
      error = out + name + ": no frames with a size";
      return false;
    }
    // If an id occurs twice, the later row wins.
    reachByKind_[row["id"].GetInt()] = reach;
  }
  if (reachByKind_.empty()) {
    error = table + ": no kind with an id and a picture";
    return false;
  }
  return true;
}

double FishSizes::reachOfKind(int fishId) const {
  const auto it = reachByKind_.find(fishId);
  return it == reachByKind_.end() ? 0.0 : it->second;
}

double FishSizes::largestReach() const {
  double most = 0.0;
  for (const auto& entry : reachByKind_) most = std::max(most, entry.second);
  return most;
}

}  // namespace data
}  // namespace assetgen
