/*
 * Decides which resampled pictures are worth keeping and owns their pixels. A lookup returns a
 * kept picture, makes room for one it has met before or for a backdrop, or only notes the key and
 * returns nullptr. Ending the frame drops whatever has gone undrawn too long, so it must run once
 * per frame, after the drawing.
 */
#include "engine/render/StretchCache.h"

#include <functional>
#include <iterator>

namespace reef {

bool StretchCache::Key::operator==(const Key& other) const {
  return texture == other.texture && version == other.version && u0 == other.u0 && v0 == other.v0 && u1 == other.u1 &&
         v1 == other.v1 && width == other.width && height == other.height;
}

std::size_t StretchCache::Hash::operator()(const Key& key) const {
  std::size_t h = std::hash<uint64_t>()(key.texture);
  const auto add = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  add(key.version);
  for (const float f : {key.u0, key.v0, key.u1, key.v1}) add(std::hash<float>()(f));
  add(static_cast<std::size_t>(key.width) << 20 ^ static_cast<std::size_t>(key.height));
  return h;
}

const QuadRaster::Pixels* StretchCache::find(const Key& key, bool& fill, bool backdrop) {
  fill = false;
  if (key.width <= 0 || key.height <= 0) return nullptr;
  const auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.drawn = frame_;
    return &it->second.pixels;
  }
  const std::size_t size = static_cast<std::size_t>(key.width) * static_cast<std::size_t>(key.height);
  const auto before = seen_.find(key);
  // Going over budget evicts nothing: the key stays in `seen_` and can be kept on a later draw,
  // once there is room.
  if ((before == seen_.end() && !backdrop) || kept_ + size > budget_) {
    seen_[key] = frame_;
    return nullptr;
  }
  if (before != seen_.end()) seen_.erase(before);
  Entry entry;
  entry.data.reset(new uint32_t[size]);  // not cleared: every pixel is drawn into first
  // This points into the heap block, so it stays right when the entry is moved into the map.
  entry.pixels = QuadRaster::Pixels{entry.data.get(), key.width, key.width, key.height};
  entry.drawn = frame_;
  kept_ += size;
  fill = true;
  return &entries_.emplace(key, std::move(entry)).first->second.pixels;
}

void StretchCache::endFrame() {
  // Drawn in frame 5, a key survives the ends of frames 5, 6 and 7 and goes at the end of frame 8.
  const auto forgotten = [this](uint64_t drawn) { return frame_ - drawn >= kMemoryFrames; };
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!forgotten(it->second.drawn)) {
      ++it;
      continue;
    }
    kept_ -= static_cast<std::size_t>(it->first.width) * static_cast<std::size_t>(it->first.height);
    it = entries_.erase(it);
  }
  for (auto it = seen_.begin(); it != seen_.end();) it = forgotten(it->second) ? seen_.erase(it) : std::next(it);
  ++frame_;
}

}  // namespace reef
