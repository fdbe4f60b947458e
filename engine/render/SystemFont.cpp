/*
 * Draws and measures UTF-8 text with a main font and an optional fallback for characters the main
 * one lacks. Text is decoded, split into runs that share a face, and each run is handed to SDL_ttf
 * whole. Measuring and rendering split the text the same way, so both choose the same faces.
 */
#include "engine/render/SystemFont.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

namespace reef {

namespace {

// Consecutive characters drawn by the same face.
struct Run {
  TTF_Font* face;
  std::string text;
};

}  // namespace

void SystemFont::FontClose::operator()(_TTF_Font* f) const { TTF_CloseFont(f); }

SystemFont::~SystemFont() = default;

std::unique_ptr<SystemFont> SystemFont::open(const std::string& mainPath, const std::string& fallbackPath, int size) {
  if (size <= 0) size = 1;
  TTF_Font* const main = mainPath.empty() ? nullptr : TTF_OpenFont(mainPath.c_str(), size);
  if (main == nullptr) {
    logWarn("font", "cannot open '%s': %s", mainPath.c_str(), TTF_GetError());
    return nullptr;
  }
  auto font = std::make_unique<SystemFont>();
  font->main_.reset(main);
  font->size_ = size;
  if (!fallbackPath.empty()) {
    TTF_Font* const fallback = TTF_OpenFont(fallbackPath.c_str(), size);
    if (fallback == nullptr) {
      logWarn("font", "fallback '%s' unavailable: %s", fallbackPath.c_str(), TTF_GetError());
    }
    // A null fallback is not an error: `faceFor` then gives the main face for everything.
    font->fallback_.reset(fallback);
  }
  return font;
}

int SystemFont::lineSkip() const { return TTF_FontLineSkip(main_.get()); }

int SystemFont::ascent() const { return TTF_FontAscent(main_.get()); }

TTF_Font* SystemFont::faceFor(uint32_t codepoint) const {
  if (!fallback_ || TTF_GlyphIsProvided32(main_.get(), codepoint)) return main_.get();
  // When neither face has the character, the main one draws its missing-glyph mark.
  return TTF_GlyphIsProvided32(fallback_.get(), codepoint) ? fallback_.get() : main_.get();
}

namespace {

std::vector<Run> runsOf(const std::string& utf8, const std::function<TTF_Font*(uint32_t)>& faceFor) {
  std::vector<Run> runs;
  for (const uint32_t cp : Utf8::decode(utf8)) {
    TTF_Font* const face = faceFor(cp);
    // A new run starts only where the face changes: two main characters, one fallback and one main
    // make three runs.
    if (runs.empty() || runs.back().face != face) runs.push_back(Run{face, std::string()});
    runs.back().text += Utf8::encode(cp);
  }
  return runs;
}

}  // namespace

int SystemFont::measure(const std::string& utf8) const {
  int total = 0;
  for (const Run& run : runsOf(utf8, [this](uint32_t cp) { return faceFor(cp); })) {
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(run.face, run.text.c_str(), &w, &h) == 0) total += w;
  }
  return total;
}

// The caller owns the returned surface and must free it. Empty text, or text of which no run has
// any width, gives nullptr.
SDL_Surface* SystemFont::render(const std::string& utf8) const {
  if (utf8.empty()) return nullptr;
  struct Piece {
    SDL_Surface* surface;
    int y;
  };
  std::vector<Piece> pieces;
  int width = 0;
  const int height = std::max(1, lineSkip());
  const int mainAscent = ascent();
  const SDL_Color white{255, 255, 255, 255};
  for (const Run& run : runsOf(utf8, [this](uint32_t cp) { return faceFor(cp); })) {
    SDL_Surface* const s = TTF_RenderUTF8_Blended(run.face, run.text.c_str(), white);
    if (s == nullptr) continue;
    // Lines up the baselines: with a main ascent of 20 and a fallback ascent of 17, the fallback
    // run starts 3 rows down. A taller fallback gets a negative row, and the blit clips its top.
    pieces.push_back(Piece{s, mainAscent - TTF_FontAscent(run.face)});
    width += s->w;
  }
  SDL_Surface* out = nullptr;
  if (width > 0) out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (out != nullptr) SDL_FillRect(out, nullptr, 0);
  int x = 0;
  // Runs even when `out` could not be made, because each piece still has to be freed.
  for (const Piece& p : pieces) {
    if (out != nullptr) {
      // Copy, not blend: the glyphs' own alpha is what the renderer blends later.
      SDL_SetSurfaceBlendMode(p.surface, SDL_BLENDMODE_NONE);
      SDL_Rect at{x, p.y, p.surface->w, p.surface->h};
      SDL_BlitSurface(p.surface, nullptr, out, &at);
    }
    x += p.surface->w;
    SDL_FreeSurface(p.surface);
  }
  return out;
}

// Renders for the side effect of filling SDL_ttf's glyph caches; freeing a null surface does
// nothing.
void SystemFont::warm(const std::string& utf8) const { SDL_FreeSurface(render(utf8)); }

}  // namespace reef
