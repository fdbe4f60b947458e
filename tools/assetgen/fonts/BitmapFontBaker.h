#pragma once
// Packs the styled glyphs of one font into a single RGBA page and writes the page with its
// text .fnt descriptor ("info", "common", "page", "chars", one "char" line per glyph,
// "kernings count=0").
#include <string>
#include <vector>

#include "fonts/FontStyle.h"
#include "fonts/GlyphRasterizer.h"

namespace assetgen {

struct BakedFont {
  int pageWidth = 0, pageHeight = 0;
  int glyphs = 0;
  std::vector<char32_t> missing;  // asked for but in neither face
};

class BitmapFontBaker {
 public:
  // Writes <outDir>/<style.name>.fnt and <outDir>/<style.name>_0.png. The page is the
  // smallest power-of-two width (height at most the width, in 16-pixel steps) that holds
  // every glyph, up to maxPage; false with error when even that is too small.
  static bool bake(GlyphRasterizer& glyphs, const FontStyle& style, const std::vector<char32_t>& chars, int maxPage,
                   const std::string& outDir, BakedFont& result, std::string& error);
};

}  // namespace assetgen
