/*
 * Resolves picture names to shared textures in two steps: a quick table by name, then one by full
 * path that owns the handles. Failures are remembered so that they are not logged again. The name
 * table holds bare pointers to textures owned by the other, so dropping a texture must drop its
 * names too.
 */
#include "engine/render/TextureCache.h"

#include <iterator>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace reef {

TextureCache& TextureCache::get() {
  static TextureCache cache;
  return cache;
}

Texture* TextureCache::load(const std::string& name) {
  const Files& files = Files::get();
  // Only the names go stale here; a name that resolves to the same path again finds its texture
  // without decoding.
  if (namesGeneration_ != files.lookupGeneration()) {
    names_.clear();
    namesGeneration_ = files.lookupGeneration();
  }
  const auto known = names_.find(name);
  if (known != names_.end()) return known->second;
  Texture* const texture = loadPath(name, files.fullPath(name));
  if (texture != nullptr && files.remembersLookups()) names_.emplace(name, texture);
  return texture;
}

Texture* TextureCache::loadPath(const std::string& name, const std::string& full) {
  if (full.empty()) {
    if (reported_.insert(name).second) logWarn("texture", "picture '%s' not found", name.c_str());
    return nullptr;
  }
  const auto it = textures_.find(full);
  if (it != textures_.end()) return it->second.get();
  // A broken file is not tried again until clear(), whereas a missing name is looked up afresh on
  // each load.
  if (reported_.count(full) != 0) return nullptr;  // broken, and already said so
  Texture* const texture = Texture::createFromFile(full, name);
  if (texture == nullptr) {
    reported_.insert(full);  // createFromFile said why
    return nullptr;
  }
  textures_.emplace(full, Handle<Texture>(texture));
  return texture;
}

Texture* TextureCache::find(const std::string& name) const {
  auto it = textures_.find(name);
  if (it == textures_.end()) it = textures_.find(Files::get().fullPath(name));
  return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::remove(Texture* texture) {
  // Several names may share one texture, so the whole table is walked, and before the handle goes.
  for (auto it = names_.begin(); it != names_.end();) it = it->second == texture ? names_.erase(it) : std::next(it);
  for (auto it = textures_.begin(); it != textures_.end(); ++it) {
    if (it->second.get() == texture) {
      textures_.erase(it);
      return;
    }
  }
}

void TextureCache::clear() {
  names_.clear();
  textures_.clear();
  reported_.clear();
}

}  // namespace reef
