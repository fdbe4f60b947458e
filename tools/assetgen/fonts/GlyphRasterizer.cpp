/*
 * Turns a character into a finished RGBA cell by having FreeType render the letter shape and, if
 * wanted, its stroked border as coverage bitmaps, then blending shadow, border and fill in float.
 * The order of calls is open(), setStyle(), then render() for each character. setStyle() leaves
 * its results in shared state: the pixel size in both faces, the radius in the stroker, and the
 * metrics and ascender in the object. A render therefore follows the latest style. Positions are
 * relative to the pen on the baseline, y down, until the offsets are written at the end.
 */
#include "fonts/GlyphRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace assetgen {

namespace {

// FT_Library and the other handles are pointer typedefs, so the aliases below strip the pointer
// for unique_ptr and pair each type with its own FreeType release call.
struct LibraryDeleter {
  void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct FaceDeleter {
  void operator()(FT_Face f) const { FT_Done_Face(f); }
};
struct StrokerDeleter {
  void operator()(FT_Stroker s) const { FT_Stroker_Done(s); }
};
struct GlyphDeleter {
  void operator()(FT_Glyph g) const { FT_Done_Glyph(g); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;
using StrokerPtr = std::unique_ptr<std::remove_pointer_t<FT_Stroker>, StrokerDeleter>;
using GlyphPtr = std::unique_ptr<std::remove_pointer_t<FT_Glyph>, GlyphDeleter>;

// A coverage bitmap placed relative to the pen, y growing down from the baseline.
struct Coverage {
  // Rows above the baseline have negative y: a letter whose first row is 20 pixels up has top -20.
  // The alpha rows are packed, width bytes each, with no padding.
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> alpha;
};

// Replaces the glyph's outline with its bitmap, so an outline needed afterwards has to be copied
// beforehand. FreeType destroys the old glyph when the conversion succeeds and leaves the handle
// alone when it fails. That is why ownership is released for the call and taken back before the
// error is tested.
bool toCoverage(GlyphPtr& glyph, Coverage& out) {
  FT_Glyph raw = glyph.release();
  const FT_Error err = FT_Glyph_To_Bitmap(&raw, FT_RENDER_MODE_NORMAL, nullptr, 1);
  glyph.reset(raw);
  if (err || raw->format != FT_GLYPH_FORMAT_BITMAP) return false;
  const auto* bg = reinterpret_cast<FT_BitmapGlyph>(raw);
  const FT_Bitmap& bm = bg->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
  out.left = bg->left;
  out.top = -bg->top;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
  for (int y = 0; y < out.height; ++y) {
    // FreeType rows may be padded, so the step between rows is the pitch and not the width.
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    std::copy(row, row + out.width, out.alpha.begin() + static_cast<ptrdiff_t>(y) * out.width);
  }
  return true;
}

// Colour already multiplied by alpha, which lets layers blend with one formula and lets a pixel
// fade by scaling all four values alike.
struct Premul {
  float r = 0, g = 0, b = 0, a = 0;
};

// An outline wider than the gap between a letter's separate parts (the dot and stem of an
// "i", the halves of a ":") fills that gap, and the parts read as one dark bar. This opens a
// clear channel at least `gap` pixels wide between such parts, through every layer (outline,
// shadow and, where the parts nearly touch, the fill). The answer is a factor per pixel of
// the border's bitmap; empty when the letter is all one part.
std::vector<float> partsApart(const Coverage& fill, const Coverage& border, double outline, double gap) {
  const int w = border.width, h = border.height;
  if (w <= 0 || h <= 0) return {};
  // One label per pixel of the border's bitmap: -1 where the fill is not solid, otherwise the
  // number of the part, from 0.
  std::vector<int> part(static_cast<size_t>(w) * h, -1);
  const auto solid = [&](int x, int y) {
    // Moves from border to fill coordinates by way of the pen: with border.left -3 and fill.left
    // 1, column 4 of the border is column 0 of the fill. The cut at half coverage keeps faint
    // antialiased edges from joining two parts.
    const int fx = x + border.left - fill.left, fy = y + border.top - fill.top;
    if (fx < 0 || fy < 0 || fx >= fill.width || fy >= fill.height) return false;
    return fill.alpha[static_cast<size_t>(fy) * fill.width + fx] >= 128;
  };
  int parts = 0;
  std::vector<int> stack;
  for (int start = 0; start < w * h; ++start) {
    if (part[start] >= 0 || !solid(start % w, start / w)) continue;
    // Flood fill with its own stack over the four direct neighbours, so pixels that touch only at
    // a corner count as separate parts. A pixel is labelled when it is pushed, which keeps it from
    // being pushed twice.
    stack.assign(1, start);
    part[start] = parts;
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      const int x = at % w, y = at / w;
      const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& n : next) {
        if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
        const int i = n[1] * w + n[0];
        if (part[i] < 0 && solid(n[0], n[1])) {
          part[i] = parts;
          stack.push_back(i);
        }
      }
    }
    ++parts;
  }
  if (parts < 2) return {};
  // Chamfer distances (3-4 weights) to each part; the nearest and second nearest kept.
  constexpr float kFar = 1e9f;
  std::vector<float> nearest(part.size(), kFar), second(part.size(), kFar), d(part.size());
  for (int k = 0; k < parts; ++k) {
    // Starts at 0 on the part itself. The forward pass then brings in distances from the left and
    // above, the backward pass from the right and below; both are needed to reach pixels on every
    // side. The weights are 3 and 4 divided by 3, so a pixel 3 across and 2 down gets 1 + 2 *
    // 1.334 = 3.668, against a true 3.606.
    for (size_t i = 0; i < d.size(); ++i) d[i] = part[i] == k ? 0.0f : kFar;
    const auto relax = [&](int x, int y, int dx, int dy, float cost) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) return;
      float& here = d[static_cast<size_t>(y) * w + x];
      here = std::min(here, d[static_cast<size_t>(ny) * w + nx] + cost);
    };
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        relax(x, y, -1, 0, 1.0f);
        relax(x, y, 0, -1, 1.0f);
        relax(x, y, -1, -1, 1.334f);
        relax(x, y, 1, -1, 1.334f);
      }
    }
    for (int y = h - 1; y >= 0; --y) {
      for (int x = w - 1; x >= 0; --x) {
        relax(x, y, 1, 0, 1.0f);
        relax(x, y, 0, 1, 1.0f);
        relax(x, y, 1, 1, 1.334f);
        relax(x, y, -1, 1, 1.334f);
      }
    }
    for (size_t i = 0; i < d.size(); ++i) {
      // A new nearest pushes the old one down to second. Distances 5, 2, 3 in turn end as nearest
      // 2, second 3.
      if (d[i] < nearest[i]) {
        second[i] = nearest[i];
        nearest[i] = d[i];
      } else {
        second[i] = std::min(second[i], d[i]);
      }
    }
  }
  // Pixels farther than this from their second nearest part are left alone, so the cut stays in
  // the area where two parts are close together.
  const float reach = static_cast<float>(outline + gap) + 1.0f;
  const float half = static_cast<float>(gap) * 0.5f;
  std::vector<float> keep(part.size(), 1.0f);
  for (size_t i = 0; i < part.size(); ++i) {
    // Only pixels nearly as far from one part as from the other are cleared, with a one-pixel ramp
    // to soften the edge. With gap 4, half is 2: distances 5 and 7 give 0, 5 and 7.5 give 0.5, 5
    // and 8 give 1.
    if (second[i] <= reach) keep[i] = std::clamp(second[i] - nearest[i] - half, 0.0f, 1.0f);
  }
  return keep;
}

}  // namespace

// Keeps the FreeType types out of the header. The library is declared first so that plain member
// destruction would also free it last.
struct GlyphRasterizer::Handles {
  LibraryPtr library;
  FacePtr latin;
  FacePtr cjk;
  StrokerPtr stroker;
};

GlyphRasterizer::GlyphRasterizer() : ft_(std::make_unique<Handles>()) {}
GlyphRasterizer::~GlyphRasterizer() {
  // Faces and the stroker belong to the library: release them before it.
  ft_->stroker.reset();
  ft_->latin.reset();
  ft_->cjk.reset();
  ft_->library.reset();
}

// Both faces are required, even though lookups can manage with one. Each handle is stored as soon
// as it exists, so a failure further down leaves the earlier ones to the destructor.
bool GlyphRasterizer::open(const std::string& latinPath, const std::string& cjkPath, std::string& error) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib)) {
    error = "FreeType cannot start";
    return false;
  }
  ft_->library.reset(lib);
  FT_Face face = nullptr;
  if (FT_New_Face(lib, latinPath.c_str(), 0, &face)) {
    error = latinPath + ": cannot be opened as a font";
    return false;
  }
  ft_->latin.reset(face);
  face = nullptr;
  if (FT_New_Face(lib, cjkPath.c_str(), 0, &face)) {
    error = cjkPath + ": cannot be opened as a font";
    return false;
  }
  ft_->cjk.reset(face);
  FT_Stroker stroker = nullptr;
  if (FT_Stroker_New(lib, &stroker)) {
    error = "FreeType stroker cannot be made";
    return false;
  }
  ft_->stroker.reset(stroker);
  return true;
}

std::string GlyphRasterizer::faceName() const {
  std::string name;
  for (const FT_Face f : {ft_->latin.get(), ft_->cjk.get()}) {
    if (!f) continue;
    if (!name.empty()) name += " + ";
    // A face without a family name shows as "?", and the style is named only when it is not
    // Regular: families Foo (Regular) and Bar (Bold) give "Foo + Bar Bold".
    name += f->family_name ? f->family_name : "?";
    if (f->style_name && std::string(f->style_name) != "Regular") name += std::string(" ") + f->style_name;
  }
  return name;
}

// Has to succeed before render() is used. Both faces get the same pixel size, and the line takes
// the larger ascender and descender of the two, so Latin and CJK letters share one baseline and
// line height.
bool GlyphRasterizer::setStyle(const FontStyle& style, std::string& error) {
  if (!ft_->latin || !ft_->cjk) {
    error = "fonts are not open";
    return false;
  }
  style_ = style;
  double ascender = 0.0, descender = 0.0;
  for (const FT_Face f : {ft_->latin.get(), ft_->cjk.get()}) {
    if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(style.size))) {
      error = "font size " + std::to_string(style.size) + " cannot be set";
      return false;
    }
    // FreeType gives these in 64ths of a pixel, with the descender negative below the baseline.
    ascender = std::max(ascender, f->size->metrics.ascender / 64.0);
    descender = std::max(descender, -f->size->metrics.descender / 64.0);
  }
  ascender_ = ascender;
  // Room for the outline and half the added weight, above and below; the shadow adds space only on
  // the side it falls. With ascender 18.25, descender 5.5, outline 2, embolden 1 and shadowY 3,
  // pad is 3, base is 19 + 3 + 0 = 22 and lineHeight is 22 + 6 + 3 + 3 = 34.
  const int pad = static_cast<int>(std::ceil(style.outline + std::max(0.0, style.embolden) * 0.5));
  metrics_.base = static_cast<int>(std::ceil(ascender)) + pad + std::max(0, -style.shadowY);
  metrics_.lineHeight = metrics_.base + static_cast<int>(std::ceil(descender)) + pad + std::max(0, style.shadowY);
  // The radius is in 64ths of a pixel too: an outline of 1.5 becomes 96.
  FT_Stroker_Set(ft_->stroker.get(), static_cast<FT_Fixed>(std::lround(style.outline * 64.0)), FT_STROKER_LINECAP_ROUND,
                 FT_STROKER_LINEJOIN_ROUND, 0);
  return true;
}

// Index 0 is FreeType's answer for a character the face lacks. A true result says only that a face
// maps the character; render() can still fail on it.
bool GlyphRasterizer::hasGlyph(char32_t cp) const {
  return (ft_->latin && FT_Get_Char_Index(ft_->latin.get(), cp)) || (ft_->cjk && FT_Get_Char_Index(ft_->cjk.get(), cp));
}

// Success does not imply pixels: a space, or a shape with empty bounds, returns true with width
// and height 0 and only id and xadvance filled in.
bool GlyphRasterizer::render(char32_t cp, GlyphImage& out) const {
  FT_Face face = ft_->latin.get();
  FT_UInt index = face ? FT_Get_Char_Index(face, cp) : 0;
  if (!index && ft_->cjk) {
    face = ft_->cjk.get();
    index = FT_Get_Char_Index(face, cp);
  }
  if (!index) return false;
  // Embedded bitmaps are refused because emboldening and stroking need an outline.
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT)) return false;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  const FT_Pos strength = static_cast<FT_Pos>(std::lround(style_.embolden * 64.0));
  // Must come before FT_Get_Glyph, which copies the outline out of the slot; the fill and the
  // border then both have the new weight.
  if (strength != 0) FT_Outline_Embolden(&slot->outline, strength);
  // Added weight widens the advance, but thinning does not narrow it. An advance of 640 (10
  // pixels) with embolden 1 gives 11, with embolden -1 still 10; an outline of 2 then adds 2 to
  // either.
  const double advance = (slot->advance.x + std::max<FT_Pos>(strength, 0)) / 64.0;
  const int outlinePx = static_cast<int>(std::lround(style_.outline));

  out = GlyphImage();
  out.id = cp;
  out.xadvance = static_cast<int>(std::lround(advance)) + outlinePx;

  FT_Glyph raw = nullptr;
  if (FT_Get_Glyph(slot, &raw)) return false;
  GlyphPtr fillGlyph(raw);
  if (slot->outline.n_points == 0) return true;  // a space: advance only

  // The border is stroked from this copy, since toCoverage() uses up the outline in fillGlyph.
  FT_Glyph copy = nullptr;
  if (FT_Glyph_Copy(fillGlyph.get(), &copy)) return false;
  GlyphPtr borderGlyph(copy);

  Coverage fill, border;
  if (!toCoverage(fillGlyph, fill)) return false;
  const bool outlined = style_.outline > 0.0;
  if (outlined) {
    FT_Glyph b = borderGlyph.release();
    // Asks for the outside border, which renders as the enlarged letter and not as a ring, so it
    // can lie under the fill and also serve as the shadow's shape.
    const FT_Error err = FT_Glyph_StrokeBorder(&b, ft_->stroker.get(), 0, 1);
    borderGlyph.reset(b);
    if (err || !toCoverage(borderGlyph, border)) return false;
  }
  const Coverage& shape = outlined ? border : fill;
  const bool shadowed = style_.shadowColor.a > 0 && (style_.shadowX != 0 || style_.shadowY != 0);

  // Cell bounds: the union of every layer, shifted right by the outline so that outlines
  // of neighbours meet where the plain letters' ink would.
  int x0 = std::min(fill.left, shape.left), y0 = std::min(fill.top, shape.top);
  int x1 = std::max(fill.left + fill.width, shape.left + shape.width);
  int y1 = std::max(fill.top + fill.height, shape.top + shape.height);
  if (shadowed) {
    x0 = std::min(x0, shape.left + style_.shadowX);
    y0 = std::min(y0, shape.top + style_.shadowY);
    x1 = std::max(x1, shape.left + shape.width + style_.shadowX);
    y1 = std::max(y1, shape.top + shape.height + style_.shadowY);
  }
  if (x1 <= x0 || y1 <= y0) return true;
  const int w = x1 - x0, h = y1 - y0;
  std::vector<Premul> acc(static_cast<size_t>(w) * h);

  // Lays one layer over what is already in acc. There is no bounds check, as the cell is the union
  // of the layers at these same offsets. Half-covered opaque white over opaque black gives a =
  // 0.5, colour 0.5 and alpha 0.5 + 1 * 0.5 = 1. The colour callback receives the row relative to
  // the baseline, without the layer's shift.
  auto paint = [&](const Coverage& c, int dx, int dy, auto colorAt) {
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const float cov = c.alpha[static_cast<size_t>(y) * c.width + x] / 255.0f;
        if (cov <= 0.0f) continue;
        const int px = c.left + dx + x - x0, py = c.top + dy + y - y0;
        const Rgba col = colorAt(c.top + y);
        const float a = cov * col.a / 255.0f;
        Premul& d = acc[static_cast<size_t>(py) * w + px];
        d.r = col.r / 255.0f * a + d.r * (1.0f - a);
        d.g = col.g / 255.0f * a + d.g * (1.0f - a);
        d.b = col.b / 255.0f * a + d.b * (1.0f - a);
        d.a = a + d.a * (1.0f - a);
      }
    }
  };
  const auto flat = [](Rgba c) { return [c](int) { return c; }; };
  const FontStyle& st = style_;
  const double asc = ascender_;
  const auto gradient = [&st, asc](int yFromBaseline) {
    // Runs from 0 at the ascender to 1 at the baseline and stays at 1 below it: with ascender 20,
    // row -20 gives 0, row -10 gives 0.5 and row 3 gives 1. The floor of 1.0 avoids dividing by
    // zero.
    const double t = std::clamp((yFromBaseline + asc) / std::max(1.0, asc), 0.0, 1.0);
    const auto mix = [t](unsigned char a, unsigned char b) {
      return static_cast<unsigned char>(std::lround(a + (b - a) * t));
    };
    return Rgba{mix(st.fillTop.r, st.fillBottom.r), mix(st.fillTop.g, st.fillBottom.g),
                mix(st.fillTop.b, st.fillBottom.b), mix(st.fillTop.a, st.fillBottom.a)};
  };
  // Painted from back to front, since each layer covers the ones before it.
  if (shadowed) paint(shape, style_.shadowX, style_.shadowY, flat(style_.shadowColor));
  if (outlined) paint(border, 0, 0, flat(style_.outlineColor));
  paint(fill, 0, 0, gradient);
  if (outlined) {
    // Done after the painting so that the channel cuts through the layers together. It is a tenth
    // of the font size but at least 2: size 40 gives 4, size 12 gives 2. An empty answer leaves
    // the cell as it is.
    const std::vector<float> keep = partsApart(fill, border, style_.outline, std::max(2.0, style_.size * 0.1));
    for (size_t i = 0; i < keep.size(); ++i) {
      const int px = border.left + static_cast<int>(i) % border.width - x0;
      const int py = border.top + static_cast<int>(i) / border.width - y0;
      Premul& d = acc[static_cast<size_t>(py) * w + px];
      d.r *= keep[i];
      d.g *= keep[i];
      d.b *= keep[i];
      d.a *= keep[i];
    }
  }

  // Straight alpha out; fully clear pixels keep the edge colour so filtering shows no fringe.
  const Rgba edge = outlined ? style_.outlineColor : style_.fillBottom;
  out.width = w;
  out.height = h;
  // The outline is added back so the enlarged shape starts where the plain letter would: ink at 1
  // with outline 3 has x0 -2 and xoffset 1. Vertically the origin moves from the baseline to the
  // top of the line: base 22 and y0 -18 give yoffset 4.
  out.xoffset = x0 + outlinePx;
  out.yoffset = metrics_.base + y0;
  out.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < acc.size(); ++i) {
    const Premul& p = acc[i];
    uint8_t* o = &out.rgba[i * 4];
    const long a = std::lround(p.a * 255.0f);
    // Also keeps the division by p.a below away from zero.
    if (a <= 0) {
      o[0] = edge.r;
      o[1] = edge.g;
      o[2] = edge.b;
      o[3] = 0;
      continue;
    }
    const auto chan = [&](float v) {
      // Undoes the alpha multiplication: 0.25 at alpha 0.5 becomes 128. The clamp catches float
      // error that would run past 255.
      return static_cast<uint8_t>(std::clamp(std::lround(v / p.a * 255.0f), 0L, 255L));
    };
    o[0] = chan(p.r);
    o[1] = chan(p.g);
    o[2] = chan(p.b);
    o[3] = static_cast<uint8_t>(std::min(a, 255L));
  }
  return true;
}

}  // namespace assetgen
