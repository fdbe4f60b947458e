#pragma once
// Renders styled glyphs (fill gradient, outline, drop shadow) with FreeType from a Latin
// face, falling back to a CJK face for what the first lacks.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fonts/FontStyle.h"

namespace assetgen {

struct GlyphImage {
  char32_t id = 0;
  int width = 0, height = 0;
  int xoffset = 0, yoffset = 0;  // from the pen position and the top of the line
  int xadvance = 0;
  std::vector<uint8_t> rgba;  // straight alpha, width * height * 4
};

struct LineMetrics {
  int lineHeight = 0;
  int base = 0;  // top of the line to the baseline
};

class GlyphRasterizer {
 public:
  GlyphRasterizer();
  ~GlyphRasterizer();
  GlyphRasterizer(const GlyphRasterizer&) = delete;
  GlyphRasterizer& operator=(const GlyphRasterizer&) = delete;

  // False with error set when FreeType or either face cannot be opened.
  bool open(const std::string& latinPath, const std::string& cjkPath, std::string& error);
  std::string faceName() const;

  // Selects the style for the following calls.
  bool setStyle(const FontStyle& style, std::string& error);
  const LineMetrics& metrics() const { return metrics_; }

  bool hasGlyph(char32_t cp) const;
  // False when neither face has the character or FreeType fails on it.
  bool render(char32_t cp, GlyphImage& out) const;

 private:
  struct Handles;
  std::unique_ptr<Handles> ft_;
  FontStyle style_;
  LineMetrics metrics_;
  double ascender_ = 0.0;
};

}  // namespace assetgen
