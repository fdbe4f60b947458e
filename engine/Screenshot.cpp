/*
 * Copies the renderer's pixels into memory, wraps them in an SDL surface and encodes that as a
 * PNG; the first step that fails logs and ends the call.
 */
#include "engine/Screenshot.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <memory>
#include <vector>

#include "engine/Log.h"
#include "engine/SdlRenderer.h"

namespace reef {

bool Screenshot::savePng(const SdlRenderer& renderer, const std::string& path) {
  std::vector<uint8_t> rgba;
  if (!renderer.readPixels(rgba) || rgba.empty()) {
    logWarn("screenshot", "nothing to save to %s", path.c_str());
    return false;
  }
  const int w = renderer.pixelWidth();
  const int h = renderer.pixelHeight();
  // The surface borrows rgba's memory, so rgba must outlive it. A row of 100 pixels spans 400
  // bytes.
  const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
      SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  if (!surface) {
    logWarn("screenshot", "cannot wrap %dx%d pixels: %s", w, h, SDL_GetError());
    return false;
  }
  if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
    logWarn("screenshot", "cannot write %s: %s", path.c_str(), IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace reef
