/*
 * Renders characters, packs them on one page and writes that page with its descriptor. bake() sets
 * the style, renders every character, tries growing page widths with shelfPack() until one fits,
 * copies the pixels and then writes the PNG before the .fnt. The vectors order, at and byId all
 * refer to glyphs by index, so glyphs must not be reordered after packing. A character that cannot
 * be rendered is listed in result.missing and does not fail the bake.
 */
#include "fonts/BitmapFontBaker.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <sstream>

#include "fonts/PngWriter.h"

namespace assetgen {

namespace {

constexpr int kSpacing = 2;  // clear pixels between glyphs, so linear filtering never bleeds

struct Placement {
  int x = 0, y = 0;
};

// Shelf packing, tallest first; returns the height used or -1 when a glyph is wider than
// the page.
int shelfPack(const std::vector<GlyphImage>& glyphs, const std::vector<size_t>& order, int pageWidth,
              std::vector<Placement>& at) {
  at.assign(glyphs.size(), Placement());
  int x = kSpacing, y = kSpacing, shelf = 0;
  for (const size_t i : order) {
    const GlyphImage& g = glyphs[i];
    if (g.width == 0 || g.height == 0) continue;  // empty glyphs sit at (0, 0)
    // A glyph needs clear space on both sides. Passing this test also means that it fits after
    // moving to a new shelf.
    if (g.width + 2 * kSpacing > pageWidth) return -1;
    if (x + g.width + kSpacing > pageWidth) {
      y += shelf + kSpacing;
      x = kSpacing;
      shelf = 0;
    }
    // On a 128-pixel page two glyphs of 60 x 30 land at (2, 2) and (64, 2), since 64 + 60 + 2 is
    // 126; a third of that size opens a new shelf at y = 34.
    at[i] = {x, y};
    x += g.width + kSpacing;
    shelf = std::max(shelf, g.height);
  }
  return y + shelf + kSpacing;
}

// Pages keep a power-of-two width; the height only rounds up to whole 16-pixel rows, which
// every renderer we target accepts and which saves texture memory.
int roundUpTo16(int v) { return (v + 15) / 16 * 16; }

}  // namespace

bool BitmapFontBaker::bake(GlyphRasterizer& rasterizer, const FontStyle& style, const std::vector<char32_t>& chars,
                           int maxPage, const std::string& outDir, BakedFont& result, std::string& error) {
  result = BakedFont();
  if (!rasterizer.setStyle(style, error)) return false;
  std::vector<GlyphImage> glyphs;
  glyphs.reserve(chars.size());
  for (const char32_t cp : chars) {
    GlyphImage g;
    if (rasterizer.render(cp, g)) {
      glyphs.push_back(std::move(g));
    } else {
      result.missing.push_back(cp);
    }
  }
  std::vector<size_t> order(glyphs.size());
  std::iota(order.begin(), order.end(), 0);
  // Ties in height fall back to the code point, so the layout does not depend on the order of
  // chars.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (glyphs[a].height != glyphs[b].height) return glyphs[a].height > glyphs[b].height;
    return glyphs[a].id < glyphs[b].id;
  });

  std::vector<Placement> at;
  int width = 0, height = 0;
  for (int w = 128; w <= maxPage; w *= 2) {
    const int used = shelfPack(glyphs, order, w, at);
    // The height may not exceed the width. Widths here are multiples of 16, so rounding up cannot
    // push it past w. Each try refills at, which leaves the placements of the width that fitted.
    if (used > 0 && used <= w) {
      width = w;
      height = roundUpTo16(used);
      break;
    }
  }
  // This also happens when maxPage is below 128, as no width is tried.
  if (width == 0) {
    error = style.name + ": " + std::to_string(glyphs.size()) + " glyphs do not fit on a " + std::to_string(maxPage) +
            " page";
    return false;
  }

  std::vector<uint8_t> page(static_cast<size_t>(width) * height * 4, 0);
  // Clear pixels carry the outline colour, like the glyph cells, for fringe-free filtering.
  const Rgba edge = style.outline > 0.0 ? style.outlineColor : style.fillBottom;
  for (size_t i = 0; i < page.size(); i += 4) {
    page[i] = edge.r;
    page[i + 1] = edge.g;
    page[i + 2] = edge.b;
  }
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const GlyphImage& g = glyphs[i];
    for (int y = 0; y < g.height; ++y) {
      const uint8_t* src = &g.rgba[static_cast<size_t>(y) * g.width * 4];
      // Rows are copied, not blended; the packing keeps the cells apart, so no glyph overwrites
      // another.
      uint8_t* dst = &page[(static_cast<size_t>(at[i].y + y) * width + at[i].x) * 4];
      std::copy(src, src + static_cast<size_t>(g.width) * 4, dst);
    }
  }

  const std::string pageName = style.name + "_0.png";
  if (!PngWriter::writeRgba(outDir + "/" + pageName, width, height, page)) {
    error = style.name + ": page cannot be written";
    return false;
  }

  const LineMetrics& m = rasterizer.metrics();
  std::ostringstream fnt;
  fnt << "info face=\"" << rasterizer.faceName() << "\" size=" << style.size
      << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=" << kSpacing
      << "," << kSpacing << " outline=" << static_cast<int>(style.outline + 0.5) << "\n";
  fnt << "common lineHeight=" << m.lineHeight << " base=" << m.base << " scaleW=" << width << " scaleH=" << height
      << " pages=1 packed=0\n";
  fnt << "page id=0 file=\"" << pageName << "\"\n";
  fnt << "chars count=" << glyphs.size() << "\n";
  // Packing went by height, but the descriptor lists glyphs by ascending code point. Sorting a
  // second index leaves at in step with glyphs.
  std::vector<size_t> byId(glyphs.size());
  std::iota(byId.begin(), byId.end(), 0);
  std::sort(byId.begin(), byId.end(), [&](size_t a, size_t b) { return glyphs[a].id < glyphs[b].id; });
  for (const size_t i : byId) {
    const GlyphImage& g = glyphs[i];
    fnt << "char id=" << static_cast<unsigned long>(g.id) << " x=" << at[i].x << " y=" << at[i].y
        << " width=" << g.width << " height=" << g.height << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset
        << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
  }
  fnt << "kernings count=0\n";

  const std::string fntPath = outDir + "/" + style.name + ".fnt";
  std::ofstream out(fntPath, std::ios::binary | std::ios::trunc);
  out << fnt.str();
  if (!out) {
    error = fntPath + ": cannot be written";
    return false;
  }
  // Filled in only after both files have been written, so after a failure the page size and glyph
  // count are still 0.
  result.pageWidth = width;
  result.pageHeight = height;
  result.glyphs = static_cast<int>(glyphs.size());
  return true;
}

}  // namespace assetgen
