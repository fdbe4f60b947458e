/*
 * Breaks text into lines, sizes the node to them and draws them, either as glyph quads cut from
 * bitmap-font pages or as one texture made with a system font. A setter that affects layout stores
 * its value and runs layout(), which wraps, measures, sets the content size and, for a bitmap
 * font, places the quads. For a system font layout() only marks the texture stale, and draw()
 * remakes it when the renderer really draws pixels. lines_ and lineWidths_ are filled together by
 * wrapLines() and share one index in the code that places text.
 */
#include "engine/scene/Label.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/render/FontCache.h"
#include "engine/render/QuadBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/render/SystemFont.h"

namespace reef {

namespace {

// Newlines are not counted here because wrapLines() has already split the text at them.
bool isSpace(uint32_t c) { return c == ' ' || c == '\t'; }

// Multiplies two channels as fractions of 255; adding 127 rounds to nearest. 255 with 255 stays
// 255, and 128 with 128 gives 16511 / 255 = 64.
uint8_t mul8(uint8_t a, uint8_t b) { return static_cast<uint8_t>((unsigned(a) * unsigned(b) + 127) / 255); }

}  // namespace

Label::Label() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Label* Label::createWithBitmapFont(const std::string& fntName, const std::string& text, TextAlign align,
                                   float maxLineWidth) {
  Label* const label = spawn<Label>();
  return label->initBitmap(fntName, text, align, maxLineWidth) ? label : nullptr;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextAlign align, TextVAlign valign) {
  Label* const label = spawn<Label>();
  return label->initSystem(text, fontName, fontSize, dimensions, align, valign) ? label : nullptr;
}

bool Label::initBitmap(const std::string& fntName, const std::string& text, TextAlign align, float maxLineWidth) {
  if (!Node::init()) return false;
  bitmap_ = FontCache::get().bitmapFont(fntName);
  if (bitmap_ == nullptr) return false;  // the cache logged why
  fontName_ = fntName;
  // A bitmap font has one fixed size, so its line height is reported as the font size.
  fontSize_ = static_cast<float>(bitmap_->lineHeight);
  text_ = text;
  align_ = align;
  // A negative width becomes 0, which means no limit; height 0 lets the label grow with its lines.
  dimensions_ = Size(std::max(0.0f, maxLineWidth), 0.0f);
  layout();
  return true;
}

bool Label::initSystem(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                       TextAlign align, TextVAlign valign) {
  if (!Node::init()) return false;
  // The font is opened at a whole size of at least 1: 17.5 opens 18 and 0.3 opens 1. fontSize_
  // still keeps the value asked for.
  const int size = std::max(1, static_cast<int>(std::lround(fontSize)));
  system_ = FontCache::get().systemFont(fontName, size);
  if (system_ == nullptr) return false;
  fontName_ = fontName;
  fontSize_ = fontSize;
  text_ = text;
  align_ = align;
  valign_ = valign;
  dimensions_ = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
  layout();
  return true;
}

void Label::setString(const std::string& text) {
  // Setting the same text again, say once a frame, costs no layout and keeps the rendered texture.
  if (text == text_) return;
  text_ = text;
  layout();
}

void Label::setAlignment(TextAlign align) { setAlignment(align, valign_); }

void Label::setAlignment(TextAlign align, TextVAlign valign) {
  align_ = align;
  valign_ = valign;
  layout();
}

void Label::setDimensions(const Size& dimensions) {
  dimensions_ = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
  layout();
}

void Label::setLineBreakWithoutSpace(bool on) {
  charWrap_ = on;
  layout();
}

// No layout is needed: draw() reads this colour for the vertices, so neither quads nor texture
// depend on it.
void Label::setTextColor(const Rgba& color) { textColor_ = color; }

// Width of one line. The bitmap branch must move its pen just as layoutBitmap() does, kerning plus
// advance with missing glyphs skipped, or centred and right-aligned lines would be placed by a
// wrong width.
float Label::advanceOf(const std::string& utf8) const {
  if (system_ != nullptr) return static_cast<float>(system_->measure(utf8));
  if (bitmap_ == nullptr) return 0.0f;
  float pen = 0.0f;
  uint32_t previous = 0;
  for (const uint32_t cp : Utf8::decode(utf8)) {
    const BitmapGlyph* const g = bitmap_->glyph(cp);
    if (g == nullptr) continue;  // a character the font lacks takes no room
    // Kerning is taken against the last glyph the font has, so a missing character between two
    // others does not break their pair.
    pen += static_cast<float>(bitmap_->kerning(previous, cp) + g->xadvance);
    previous = cp;
  }
  return pen;
}

// Splits the text at newlines, then fills each line greedily up to the width limit. With room for
// five equal characters, "aa bbb cc" overflows at the third b, goes back to the break after the
// first space and gives "aa", then "bbb" and "cc" in the same way.
void Label::wrapLines() {
  lines_.clear();
  lineWidths_.clear();
  if (text_.empty()) return;
  const float limit = dimensions_.width;
  const std::vector<uint32_t> all = Utf8::decode(text_);
  std::size_t paragraphStart = 0;
  // The test is <= so that a newline at the very end still opens an empty last line: "a\n" gives
  // "a" and "".
  while (paragraphStart <= all.size()) {
    std::size_t paragraphEnd = paragraphStart;
    while (paragraphEnd < all.size() && all[paragraphEnd] != '\n') ++paragraphEnd;
    std::size_t lineStart = paragraphStart;
    while (true) {
      // Without a limit the paragraph is one line. An empty paragraph also lands here and keeps
      // its empty line, so blank lines take up height.
      if (limit <= 0.0f || lineStart >= paragraphEnd) {
        lines_.push_back(Utf8::encode(all, lineStart, paragraphEnd));
        break;
      }
      // Grow the line one character at a time, remembering the last place it may break.
      std::size_t breakAt = 0;  // 0: none yet (a break at lineStart would make an empty line)
      std::size_t end = lineStart;
      while (end < paragraphEnd) {
        // The whole candidate line is measured again for each character, so kerning is counted;
        // the work grows with the square of the line's length.
        const float width = advanceOf(Utf8::encode(all, lineStart, end + 1));
        // A space may hang over the limit, since it is trimmed if the line breaks there. Requiring
        // end > lineStart puts at least one character on a line, even one wider than the limit;
        // without it the loop would never advance.
        if (width > limit && end > lineStart && !isSpace(all[end])) break;
        const uint32_t c = all[end];
        if (isSpace(c)) breakAt = end + 1;
        if (Utf8::isCjk(c) && end > lineStart) breakAt = std::max(breakAt, end);
        // A line may end right after a CJK character, so a run of them fills the line up to the
        // last one that fits.
        if (Utf8::isCjk(c)) breakAt = std::max(breakAt, end + 1);
        ++end;
      }
      // The rest of the paragraph fits and is kept whole, so spaces at its end stay and count in
      // the line's width.
      if (end >= paragraphEnd) {
        lines_.push_back(Utf8::encode(all, lineStart, paragraphEnd));
        break;
      }
      std::size_t cut = end;  // a character break
      // With no break found, as in a word wider than the line, the cut stays at the first
      // character that did not fit.
      if (!charWrap_ && breakAt > lineStart && breakAt <= end) cut = breakAt;
      // Spaces before the cut are dropped so that they do not shift a centred or right-aligned
      // line.
      std::size_t shown = cut;
      while (shown > lineStart && isSpace(all[shown - 1])) --shown;
      lines_.push_back(Utf8::encode(all, lineStart, shown));
      // The next line skips the spaces at the break. The cut lies past lineStart in either case,
      // so each pass uses up some text and the loop ends.
      lineStart = cut;
      while (lineStart < paragraphEnd && isSpace(all[lineStart])) ++lineStart;
      if (lineStart >= paragraphEnd) break;
    }
    if (paragraphEnd >= all.size()) break;
    paragraphStart = paragraphEnd + 1;
  }
  // Measured from the stored lines, after trimming, so each width matches what is shown.
  for (const std::string& line : lines_) lineWidths_.push_back(advanceOf(line));
}

// Rebuilds everything that depends on text, font or settings. The order matters: the lines give
// the content size, and layoutBitmap() reads both the lines and that size to align the glyphs.
void Label::layout() {
  quads_.clear();
  // Set for either font kind; the old system texture stays until draw() next replaces it.
  renderedStale_ = true;
  lineHeight_ = system_ != nullptr ? static_cast<float>(system_->lineSkip())
                                   : (bitmap_ != nullptr ? static_cast<float>(bitmap_->lineHeight) : 0.0f);
  wrapLines();
  float widest = 0.0f;
  for (const float w : lineWidths_) widest = std::max(widest, w);
  const float textHeight = lineHeight_ * static_cast<float>(lines_.size());
  // A free width is rounded up to a whole unit, so a longest line of 100.2 makes a label 101 wide.
  // A given width is used as it is, even if the lines are narrower.
  const float width = dimensions_.width > 0.0f ? dimensions_.width : std::ceil(widest);
  const float height = dimensions_.height > 0.0f ? dimensions_.height : textHeight;
  setContentSize(Size(width, height));
  if (bitmap_ != nullptr) layoutBitmap();
}

namespace {

// Left edge of a line within the box. Centring rounds down to a whole unit: a line of 40 in a box
// of 101 starts at 30. A line wider than the box gets a negative start when centred or
// right-aligned.
float alignedX(TextAlign align, float box, float line) {
  switch (align) {
    case TextAlign::Left:
      return 0.0f;
    case TextAlign::Center:
      return std::floor((box - line) / 2.0f);
    case TextAlign::Right:
      return box - line;
  }
  return 0.0f;
}

// Height of the text's top edge above the node's bottom. For a box of 100 and text of 40 it is 100
// for Top, 70 for Center and 40 for Bottom. Text taller than the box sticks out above it with
// Bottom, and on both sides with Center.
float textTop(TextVAlign valign, float box, float text) {
  switch (valign) {
    case TextVAlign::Top:
      return box;
    case TextVAlign::Center:
      return box - std::floor((box - text) / 2.0f);
    case TextVAlign::Bottom:
      return text;
  }
  return box;
}

}  // namespace

// Walks each line with a pen and records a quad per visible glyph. Needs lines_, lineWidths_ and
// the content size from the same layout() run.
void Label::layoutBitmap() {
  const Size& box = getContentSize();
  const float top = textTop(valign_, box.height, lineHeight_ * static_cast<float>(lines_.size()));
  for (std::size_t k = 0; k < lines_.size(); ++k) {
    const float lineTop = top - lineHeight_ * static_cast<float>(k);
    float pen = alignedX(align_, box.width, lineWidths_[k]);
    uint32_t previous = 0;
    for (const uint32_t cp : Utf8::decode(lines_[k])) {
      const BitmapGlyph* const g = bitmap_->glyph(cp);
      if (g == nullptr) continue;
      pen += static_cast<float>(bitmap_->kerning(previous, cp));
      previous = cp;
      // Glyphs without a picture, such as a space usually is, make no quad but still move the pen
      // below.
      if (g->width > 0 && g->height > 0) {
        const float x = pen + static_cast<float>(g->xoffset);
        // yoffset counts down from the top of the line while node space grows upwards. With the
        // line top at 100, a yoffset of 5 and a height of 20, the glyph covers 75 to 95.
        const float glyphTop = lineTop - static_cast<float>(g->yoffset);
        quads_.push_back(GlyphQuad{Rect(x, glyphTop - float(g->height), float(g->width), float(g->height)),
                                   Rect(float(g->x), float(g->y), float(g->width), float(g->height)), g->page});
      }
      pen += static_cast<float>(g->xadvance);
    }
  }
}

void Label::renderSystemTexture() {
  // Cleared before anything can fail, so a failed attempt is not repeated every frame but waits
  // for the next layout().
  renderedStale_ = false;
  // The old picture goes first; a label whose text became empty must not keep showing it.
  rendered_.reset();
  const Size& box = getContentSize();
  const int w = static_cast<int>(std::ceil(box.width));
  const int h = static_cast<int>(std::ceil(box.height));
  if (system_ == nullptr || lines_.empty() || w <= 0 || h <= 0) return;
  SDL_Surface* const canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (canvas == nullptr) {
    logWarn("label", "cannot make a %dx%d text picture: %s", w, h, SDL_GetError());
    return;
  }
  // Starts fully transparent, so the space around the lines stays see-through.
  SDL_FillRect(canvas, nullptr, 0);
  // Pixel rows grow downwards: the text's top in node space is the picture's row 0 offset.
  const float top = textTop(valign_, box.height, lineHeight_ * static_cast<float>(lines_.size()));
  for (std::size_t k = 0; k < lines_.size(); ++k) {
    SDL_Surface* const line = system_->render(lines_[k]);
    if (line == nullptr) continue;
    // Blending keeps pixels already on the canvas visible through the clear parts of this line
    // where two line pictures overlap.
    SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_BLEND);
    // Turns the y-up top into a row counted downwards: with a box of 100 and a top of 70 the first
    // line starts at row 30. The blit clips, so text outside the box is cut off, unlike bitmap
    // glyphs.
    SDL_Rect at{static_cast<int>(alignedX(align_, box.width, lineWidths_[k])),
                static_cast<int>(box.height - top + lineHeight_ * static_cast<float>(k)), line->w, line->h};
    SDL_BlitSurface(line, nullptr, canvas, &at);
    SDL_FreeSurface(line);
  }
  rendered_ = Texture::createFromSurface(canvas, fontName_.empty() ? "system font" : fontName_);
}

void Label::draw(Renderer& renderer, const Transform& world, float alpha) {
  if (alpha <= 0.0f || lines_.empty()) return;
  const Rgb& c = getColor();
  // Node colour and text colour multiply per channel. Clamping alpha keeps the cast in range and
  // the 0.5 rounds: alpha 0.5 with a text alpha of 255 gives 128.
  const Rgba color{mul8(c.r, textColor_.r), mul8(c.g, textColor_.g), mul8(c.b, textColor_.b),
                   static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * float(textColor_.a) + 0.5f)};
  std::vector<Vertex> v;
  if (bitmap_ != nullptr) {
    // One call per page, glyphs in reading order.
    for (std::size_t page = 0; page < bitmap_->pages.size(); ++page) {
      const Texture* const texture = bitmap_->pages[page].get();
      // A page without a texture loses only its own glyphs; the other pages still draw.
      if (texture == nullptr) continue;
      v.clear();
      const float tw = texture->getContentSize().width;
      const float th = texture->getContentSize().height;
      for (const GlyphQuad& q : quads_) {
        if (q.page == static_cast<int>(page))
          QuadBuilder::append(v, world, q.dest, QuadBuilder::uvOf(q.source, tw, th), color);
      }
      if (!v.empty()) renderer.drawTriangles(texture, v.data(), static_cast<int>(v.size()), getBlendMode());
    }
    return;
  }
  if (!renderer.drawsPixels()) return;  // the text picture is only worth making when it shows
  if (renderedStale_) renderSystemTexture();
  if (!rendered_) return;
  const Size& box = getContentSize();
  const float w = static_cast<float>(rendered_->getPixelsWide());
  const float h = static_cast<float>(rendered_->getPixelsHigh());
  // The picture is a whole number of pixels high, so it hangs from the box's top: 21 rows in a box
  // of 20.4 start at y -0.6.
  QuadBuilder::append(v, world, Rect(0, box.height - h, w, h), Rect(0, 0, 1, 1), color);
  renderer.drawTriangles(rendered_.get(), v.data(), static_cast<int>(v.size()), getBlendMode());
}

void Label::describe(NodeInfo& info) const {
  info.text = text_;
  info.picture = fontName_;
}

}  // namespace reef
