#pragma once
// A TrueType face at one size through SDL_ttf, with a fallback face for the characters the
// main one lacks (Chinese in the default font). Measures without drawing.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Types.h"

struct _TTF_Font;
struct SDL_Surface;

namespace reef {

class SystemFont {
 public:
  // nullptr, logged, if the main face cannot be opened; an unopenable fallback is skipped.
  static std::unique_ptr<SystemFont> open(const std::string& mainPath, const std::string& fallbackPath, int size);

  int size() const { return size_; }
  int lineSkip() const;
  int ascent() const;
  // Advance width of UTF-8 text in pixels (each character from the face that has it).
  int measure(const std::string& utf8) const;
  // One line of text, white on transparent, RGBA; nullptr for empty text or on failure.
  SDL_Surface* render(const std::string& utf8) const;
  // Draws the text once and drops it: SDL_ttf keeps the glyphs, so the first label that
  // needs them does not rasterise them on its frame.
  void warm(const std::string& utf8) const;

  SystemFont() = default;  // use open()
  ~SystemFont();

 private:
  struct FontClose {
    void operator()(_TTF_Font* f) const;
  };
  _TTF_Font* faceFor(uint32_t codepoint) const;

  std::unique_ptr<_TTF_Font, FontClose> main_;
  std::unique_ptr<_TTF_Font, FontClose> fallback_;
  int size_ = 0;
};

}  // namespace reef
