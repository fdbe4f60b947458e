#pragma once
// Textures by full path, so a picture asked for under two names is decoded once.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace reef {

class TextureCache {
 public:
  static TextureCache& get();

  // Finds `name` through the search paths and decodes it on first use. A missing or broken
  // file is logged once and gives nullptr.
  Texture* load(const std::string& name);
  // Already loaded under this name or full path; nullptr otherwise.
  Texture* find(const std::string& name) const;
  void remove(Texture* texture);
  // Forgets everything (between tests); textures still used elsewhere stay alive there.
  void clear();
  std::size_t size() const { return textures_.size(); }

 private:
  TextureCache() = default;
  Texture* loadPath(const std::string& name, const std::string& full);
  std::map<std::string, Handle<Texture>> textures_;  // by full path
  std::set<std::string> reported_;                   // names already logged as missing
  // Names already found, so a picture asked for again costs no path lookup; valid while
  // Files::lookupGeneration() stays namesGeneration_.
  std::unordered_map<std::string, Texture*> names_;
  uint64_t namesGeneration_ = 0;
};

}  // namespace reef
