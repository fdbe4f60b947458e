/*
 * Builds pictures from image files, raw pixels or existing surfaces, and hands out one SDL texture
 * per renderer on demand. Whatever the source, the pixels end up in a single RGBA32 surface, which
 * is the master copy that sizes and pixel() read. deviceTexture() uploads that surface on first
 * use and again once version_ has moved past the uploaded copy. Live objects hang on a linked list
 * headed by gFirstLive, kept up by the constructor and destructor, so that forgetRenderer() can
 * reach each of them before a renderer is destroyed.
 */
#include "engine/Texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/Log.h"

namespace reef {

namespace {

const char* const kTag = "texture";

// Head of the live list, so a renderer going away can take its device copies with it.
Texture* gFirstLive = nullptr;

// Sets its flag before calling IMG_Init, so a failed attempt warns once and is not repeated for
// each picture. IMG_Init returns the ready formats as bits, so PNG without JPG still fails the
// masked comparison; the caller tries to decode either way.
void startImageLoaders() {
  static bool started = false;
  if (started) return;
  started = true;
  const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
  if ((IMG_Init(wanted) & wanted) != wanted) logWarn(kTag, "image loaders: %s", IMG_GetError());
}

// Takes ownership of source: an RGBA32 surface comes back as the same pointer, any other is freed
// after the conversion, even if that fails and the result is null. Callers must go on with the
// returned pointer only. RGBA32 means bytes in the order R, G, B, A in memory on any machine,
// which pixel() relies on.
SDL_Surface* toRgba(SDL_Surface* source) {
  if (source == nullptr) return nullptr;
  if (source->format->format == SDL_PIXELFORMAT_RGBA32) return source;
  SDL_Surface* const converted = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(source);
  return converted;
}

}  // namespace

void Texture::SurfaceFree::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
void Texture::TextureFree::operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }

Texture::Texture() {
  nextLive_ = gFirstLive;
  if (gFirstLive != nullptr) gFirstLive->prevLive_ = this;
  gFirstLive = this;
}

// An entry without a predecessor is the head of the list, so gFirstLive has to move on to the next
// one.
Texture::~Texture() {
  if (prevLive_ != nullptr) prevLive_->nextLive_ = nextLive_;
  else gFirstLive = nextLive_;
  if (nextLive_ != nullptr) nextLive_->prevLive_ = prevLive_;
}

Texture* Texture::createFromFile(const std::string& fullPath, const std::string& name) {
  if (fullPath.empty()) {
    logWarn(kTag, "no file for picture '%s'", name.c_str());
    return nullptr;
  }
  startImageLoaders();
  // A failed load passes through toRgba() as null, so the one check below covers both reading and
  // converting.
  SDL_Surface* const decoded = toRgba(IMG_Load(fullPath.c_str()));
  if (decoded == nullptr) {
    logWarn(kTag, "cannot decode %s: %s", fullPath.c_str(), IMG_GetError());
    return nullptr;
  }
  Texture* const texture = spawn<Texture>();
  texture->surface_.reset(decoded);
  texture->path_ = fullPath;
  texture->name_ = name.empty() ? fullPath : name;
  return texture;
}

Texture* Texture::createFromPixels(int width, int height, const uint8_t* rgba, const std::string& name) {
  if (width <= 0 || height <= 0) {
    logWarn(kTag, "picture '%s' has no pixels (%dx%d)", name.c_str(), width, height);
    return nullptr;
  }
  SDL_Surface* const surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    logWarn(kTag, "cannot make a %dx%d picture: %s", width, height, SDL_GetError());
    return nullptr;
  }
  auto* const dst = static_cast<uint8_t*>(surface->pixels);
  for (int y = 0; y < height; ++y) {
    // Rows are stepped by pitch because SDL may pad them beyond width * 4 bytes, while the input
    // is tightly packed. A null rgba gives a fully transparent picture.
    uint8_t* const row = dst + static_cast<std::size_t>(y) * surface->pitch;
    if (rgba != nullptr) {
      std::memcpy(row, rgba + static_cast<std::size_t>(y) * width * 4, static_cast<std::size_t>(width) * 4);
    } else {
      std::memset(row, 0, static_cast<std::size_t>(width) * 4);
    }
  }
  Texture* const texture = spawn<Texture>();
  texture->surface_.reset(surface);
  texture->name_ = name;
  return texture;
}

Texture* Texture::createFromSurface(SDL_Surface* surface, const std::string& name) {
  SDL_Surface* const rgba = toRgba(surface);
  if (rgba == nullptr) return nullptr;
  Texture* const texture = spawn<Texture>();
  texture->surface_.reset(rgba);
  texture->name_ = name;
  return texture;
}

int Texture::getPixelsWide() const { return surface_ ? surface_->w : 0; }
int Texture::getPixelsHigh() const { return surface_ ? surface_->h : 0; }

Size Texture::getContentSize() const {
  return Size(static_cast<float>(getPixelsWide()), static_cast<float>(getPixelsHigh()));
}

// Packs red into the top byte and alpha into the lowest: the bytes 255, 128, 0, 255 give
// 0xFF8000FF. A result of 0 may also be a transparent black pixel inside the picture.
uint32_t Texture::pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
  const auto* const p =
      static_cast<const uint8_t*>(surface_->pixels) + static_cast<std::size_t>(y) * surface_->pitch + x * 4;
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

SDL_Surface* Texture::surface() const { return surface_.get(); }

void Texture::markPixelsChanged() { ++version_; }

SDL_Texture* Texture::deviceTexture(SDL_Renderer* renderer) const {
  if (!surface_ || renderer == nullptr) return nullptr;
  auto it = std::find_if(devices_.begin(), devices_.end(), [&](const Device& d) { return d.renderer == renderer; });
  if (it == devices_.end()) {
    SDL_Texture* const made =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, surface_->w, surface_->h);
    if (made == nullptr) {
      logWarn(kTag, "cannot upload '%s' (%dx%d): %s", name_.c_str(), surface_->w, surface_->h, SDL_GetError());
      return nullptr;
    }
    SDL_UpdateTexture(made, nullptr, surface_->pixels, surface_->pitch);
    // Scaled and rotated pictures are filtered; a one-to-one copy stays texel-exact. SDL's
    // software renderer filters only axis-aligned quads and samples turned ones nearest.
    SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
    devices_.push_back(Device{renderer, std::unique_ptr<SDL_Texture, TextureFree>(made), version_});
    return made;
  }
  // After an upload at version 0, one markPixelsChanged() makes version_ 1, and the next call here
  // uploads the whole surface and stores 1. Several changes between two draws cost a single
  // upload.
  if (it->version != version_) {
    SDL_UpdateTexture(it->texture.get(), nullptr, surface_->pixels, surface_->pitch);
    it->version = version_;
  }
  return it->texture.get();
}

// SDL_DestroyRenderer frees its renderer's textures too, so an entry kept past it would be
// destroyed a second time by TextureFree. Erasing the entries here destroys them while the
// renderer still exists.
void Texture::forgetRenderer(SDL_Renderer* renderer) {
  for (Texture* texture = gFirstLive; texture != nullptr; texture = texture->nextLive_) {
    auto& devices = texture->devices_;
    devices.erase(std::remove_if(devices.begin(), devices.end(),
                                 [&](const Device& d) { return d.renderer == renderer; }),
                  devices.end());
  }
}

}  // namespace reef
