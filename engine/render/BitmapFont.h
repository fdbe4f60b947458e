#pragma once
// A text BMFont (".fnt") as the asset generator writes it: "common", "page", "char" and
// optional "kerning" lines of key=value pairs. Plain data; FontCache loads and keeps them.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace reef {

struct BitmapGlyph {
  uint32_t id = 0;
  int x = 0, y = 0, width = 0, height = 0;  // in the page, pixels, top-left origin
  int xoffset = 0, yoffset = 0;             // from the pen position and the line's top
  int xadvance = 0;
  int page = 0;
};

struct BitmapFont {
  std::string name;
  int lineHeight = 0;
  int base = 0;
  int scaleW = 0;
  int scaleH = 0;
  std::vector<std::string> pageFiles;  // by page id, as written in the file
  std::vector<Handle<Texture>> pages;  // filled by FontCache
  std::unordered_map<uint32_t, BitmapGlyph> glyphs;
  std::map<std::pair<uint32_t, uint32_t>, int> kernings;

  const BitmapGlyph* glyph(uint32_t id) const;
  int kerning(uint32_t first, uint32_t second) const;
};

// False with a reason when the text has no usable "common" line or no glyphs; unknown
// lines are ignored. Page textures are not loaded here.
bool parseBitmapFont(const std::string& text, BitmapFont& out, std::string& error);

}  // namespace reef
