#pragma once
// Text: bitmap-font labels (".fnt" files) and system-font labels (TrueType). Layout and
// content size are computed as soon as the text or a setting changes, drawn or not, so
// headless runs see the real sizes. Anchor (0.5, 0.5).
#include <memory>
#include <string>
#include <vector>

#include "engine/render/BitmapFont.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace reef {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

class SystemFont;

class Label : public Node {
 public:
  // One glyph placed in node space (y up) with its source in the font page (pixels).
  struct GlyphQuad {
    Rect dest;
    Rect source;
    int page = 0;
  };

  // maxLineWidth 0: one line per "\n". nullptr, logged, if the font cannot be read.
  static Label* createWithBitmapFont(const std::string& fntName, const std::string& text,
                                     TextAlign align = TextAlign::Left, float maxLineWidth = 0.0f);
  // fontName "" is the default face. dimensions w x 0: fixed width, height grows with the
  // text; 0 x 0: as wide as the longest line.
  static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                     const Size& dimensions = Size(), TextAlign align = TextAlign::Left,
                                     TextVAlign valign = TextVAlign::Top);

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void setAlignment(TextAlign align);
  void setAlignment(TextAlign align, TextVAlign valign);
  TextAlign getAlignment() const { return align_; }
  TextVAlign getVerticalAlignment() const { return valign_; }
  // Width 0 lifts the limit; height 0 lets the label grow with its lines.
  void setDimensions(const Size& dimensions);
  const Size& getDimensions() const { return dimensions_; }
  void setMaxLineWidth(float width) { setDimensions(Size(width, dimensions_.height)); }
  // Off (default): lines break at spaces, a word wider than the line breaks between
  // characters. On: lines break between any characters. Chinese breaks anywhere either way.
  void setLineBreakWithoutSpace(bool on);
  // Multiplies the glyphs' colour (on top of the node's colour and opacity).
  void setTextColor(const Rgba& color);
  const Rgba& getTextColor() const { return textColor_; }

  bool isBitmapFont() const { return bitmap_ != nullptr; }
  const std::string& getFontName() const { return fontName_; }
  float getFontSize() const { return fontSize_; }
  const std::vector<std::string>& getLines() const { return lines_; }
  int getLineCount() const { return static_cast<int>(lines_.size()); }
  float getLineHeight() const { return lineHeight_; }
  // The glyphs of a bitmap-font label; empty for system fonts.
  const std::vector<GlyphQuad>& getGlyphQuads() const { return quads_; }

  void draw(Renderer& renderer, const Transform& world, float alpha) override;
  void describe(NodeInfo& info) const override;

 public:
  Label();

 private:
  bool initBitmap(const std::string& fntName, const std::string& text, TextAlign align, float maxLineWidth);
  bool initSystem(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                  TextAlign align, TextVAlign valign);
  void layout();
  float advanceOf(const std::string& utf8) const;
  void wrapLines();
  void layoutBitmap();
  void layoutSystem();
  void renderSystemTexture();

  std::shared_ptr<const BitmapFont> bitmap_;
  std::shared_ptr<const SystemFont> system_;
  std::string fontName_;
  float fontSize_ = 0.0f;
  std::string text_;
  TextAlign align_ = TextAlign::Left;
  TextVAlign valign_ = TextVAlign::Top;
  Size dimensions_;
  bool charWrap_ = false;
  Rgba textColor_;
  float lineHeight_ = 0.0f;
  std::vector<std::string> lines_;
  std::vector<float> lineWidths_;
  std::vector<GlyphQuad> quads_;
  Handle<Texture> rendered_;  // system fonts: the text drawn once per change, when drawn
  bool renderedStale_ = true;
};

}  // namespace reef
