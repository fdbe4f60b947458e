/*
 * Fills a name-to-frame map from sprite sheets and answers lookups from it. A sheet is read and
 * its structure checked before its texture is loaded, and each rectangle is tested against the
 * texture's pixel size before a frame is made. Sheets share one namespace, so a later sheet can
 * replace an earlier one's frames.
 */
#include "engine/render/FrameCache.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/TextureCache.h"

namespace reef {

namespace {
const char* const kTag = "frames";
}

FrameCache& FrameCache::get() {
  static FrameCache cache;
  return cache;
}

bool FrameCache::addSheet(const std::string& plistName, const std::string& textureName) {
  ValueDict sheet;
  if (!Files::get().readDictionary(plistName, sheet)) {
    logWarn(kTag, "sheet '%s' missing or unreadable", plistName.c_str());
    return false;
  }
  const auto framesIt = sheet.find("frames");
  if (framesIt == sheet.end() || framesIt->second.type() != Value::Type::Dict) {
    logWarn(kTag, "sheet '%s' has no \"frames\" dictionary", plistName.c_str());
    return false;
  }
  Texture* const texture = TextureCache::get().load(textureName);
  if (texture == nullptr) {
    logWarn(kTag, "sheet '%s': texture '%s' missing", plistName.c_str(), textureName.c_str());
    return false;
  }
  const int texW = texture->getPixelsWide();
  const int texH = texture->getPixelsHigh();
  int skipped = 0;
  for (const auto& entry : framesIt->second.asDict()) {
    const Value& f = entry.second;
    const int x = f["x"].asInt();
    const int y = f["y"].asInt();
    const int w = f["width"].asInt();
    const int h = f["height"].asInt();
    // Compared by subtraction: x + w overflows for a hostile x near the int limit.
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || w > texW - x || h > texH - y) {
      logWarn(kTag, "sheet '%s': frame '%s' (%d,%d %dx%d) is outside its %dx%d texture", plistName.c_str(),
              entry.first.c_str(), x, y, w, h, texW, texH);
      ++skipped;
      continue;
    }
    frames_[entry.first] = Frame::create(texture, Rect(float(x), float(y), float(w), float(h)), entry.first);
  }
  // Fails only when every frame was skipped; one good frame is enough, and an empty dictionary
  // also counts as success.
  if (skipped > 0 && skipped == static_cast<int>(framesIt->second.asDict().size())) return false;
  return true;
}

// A null frame is ignored and does not remove an entry already stored under the name.
void FrameCache::add(const std::string& name, Frame* frame) {
  if (frame == nullptr) return;
  frames_[name] = frame;
}

Frame* FrameCache::frame(const std::string& name) const {
  const auto it = frames_.find(name);
  if (it != frames_.end()) return it->second.get();
  // The insert succeeds only the first time, which limits the warning to one per name; `has` asks
  // without logging.
  if (reported_.insert(name).second) logWarn(kTag, "no frame named '%s'", name.c_str());
  return nullptr;
}

bool FrameCache::has(const std::string& name) const { return frames_.count(name) != 0; }

// Missing names are forgotten as well, so they are reported anew after a reload.
void FrameCache::clear() {
  frames_.clear();
  reported_.clear();
}

}  // namespace reef
