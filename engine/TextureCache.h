#pragma once
// Textures by full path, so a picture asked for under two names is decoded once.
#include <map>
#include <set>
#include <string>

#include "engine/Object.h"
#include "engine/Texture.h"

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
  std::map<std::string, Handle<Texture>> textures_;  // by full path
  std::set<std::string> reported_;                   // names already logged as missing
};

}  // namespace reef
