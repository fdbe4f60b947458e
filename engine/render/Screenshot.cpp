/*
 * Turns the pixels a renderer last drew into a PNG, first in memory and then on disk. encodePng
 * reads the pixels back, wraps them in an SDL surface and lets SDL_image write through a hand-made
 * stream whose write callback appends to the caller's string. savePng gives the finished bytes to
 * OutputFile in one call, so an encoding failure returns false before a file is touched.
 */
#include "engine/render/Screenshot.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/OutputFile.h"
#include "engine/render/SdlRenderer.h"

namespace reef {
namespace {

// An SDL stream that collects what is written into a string: the PNG is made in memory and
// written by OutputFile, whose every write is checked.
Sint64 collectedSize(SDL_RWops* stream) {
  return static_cast<Sint64>(static_cast<std::string*>(stream->hidden.unknown.data1)->size());
}
Sint64 collectedSeek(SDL_RWops* stream, Sint64 offset, int whence) {
  // Only "where am I" is answered: the encoder writes straight through.
  if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return collectedSize(stream);
  return SDL_SetError("the PNG buffer cannot seek");
}
// The result counts objects, as SDL_RWwrite does, while size * count bytes are appended.
size_t collectedWrite(SDL_RWops* stream, const void* data, size_t size, size_t count) {
  static_cast<std::string*>(stream->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
  return count;
}
size_t noRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
int closeCollector(SDL_RWops* stream) {
  SDL_FreeRW(stream);
  return 0;
}

}  // namespace

bool Screenshot::encodePng(const SdlRenderer& renderer, std::string& png) {
  png.clear();
  std::vector<uint8_t> rgba;
  if (!renderer.readPixels(rgba) || rgba.empty()) {
    logWarn("screenshot", "nothing drawn to save");
    return false;
  }
  const int w = renderer.pixelWidth();
  const int h = renderer.pixelHeight();
  // The surface borrows rgba's memory instead of copying it. rgba is declared first and so
  // destroyed last, after SDL_FreeSurface has run.
  const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
      SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  if (!surface) {
    logWarn("screenshot", "cannot wrap %dx%d pixels: %s", w, h, SDL_GetError());
    return false;
  }
  SDL_RWops* const stream = SDL_AllocRW();
  if (stream == nullptr) return false;
  stream->type = SDL_RWOPS_UNKNOWN;
  stream->hidden.unknown.data1 = &png;
  stream->size = collectedSize;
  stream->seek = collectedSeek;
  stream->read = noRead;
  stream->write = collectedWrite;
  stream->close = closeCollector;
  // The 1 hands the stream over: SDL_image closes it, which runs closeCollector. The string behind
  // it stays the caller's.
  if (IMG_SavePNG_RW(surface.get(), stream, 1) != 0 || png.empty()) {
    logWarn("screenshot", "cannot encode %dx%d pixels: %s", w, h, IMG_GetError());
    return false;
  }
  return true;
}

bool Screenshot::savePng(const SdlRenderer& renderer, const std::string& path) {
  std::string png;
  if (!encodePng(renderer, png)) return false;
  std::string error;
  if (!OutputFile::write(path, png, error)) {
    logWarn("screenshot", "%s", error.c_str());
    return false;
  }
  return true;
}

}  // namespace reef
