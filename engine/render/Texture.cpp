/*
 * Turns image files, raw bytes or SDL surfaces into RGBA surfaces and keeps a copy per renderer,
 * which drawing code fetches through deviceTexture(). The create functions fill in surface and
 * size, upload() and fill() carry pixels across, and version numbers tell when a copy is stale. A
 * linked list of live textures lets useDevice() and forgetRenderer() reach every picture. The list
 * head and device settings are plain globals without locks, so creation, destruction and drawing
 * must not overlap between threads.
 */
#include "engine/render/Texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace reef {

namespace {

const char* const kTag = "texture";

// Head of the live list, so a renderer going away can take its device copies with it.
Texture* gFirstLive = nullptr;
// The window's renderer, once there is one: pictures from files live there only.
SDL_Renderer* gDevice = nullptr;
// This format and the lockable flag apply to uploads for gDevice only; other renderers get static
// RGBA32 textures.
uint32_t gDeviceFormat = SDL_PIXELFORMAT_RGBA32;
bool gDeviceLockable = false;

// The flag is set before the attempt, so a failed start is logged once and not retried. IMG_Init
// returns a mask of ready loaders, so PNG without JPG still warns, and loading carries on.
void startImageLoaders() {
  static bool started = false;
  if (started) return;
  started = true;
  const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
  if ((IMG_Init(wanted) & wanted) != wanted) logWarn(kTag, "image loaders: %s", IMG_GetError());
}

// Consumes its argument: the source is either returned as it is or freed, even when the conversion
// fails. Callers own just the result, and a null from a failed load passes through.
SDL_Surface* toRgba(SDL_Surface* source) {
  if (source == nullptr) return nullptr;
  if (source->format->format == SDL_PIXELFORMAT_RGBA32) return source;
  SDL_Surface* const converted = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(source);
  return converted;
}

// Rows are stepped by pitch because SDL may pad them beyond w * 4 bytes. RGBA32 fixes the byte
// order on any machine, so alpha is the fourth byte: for x = 2, row[11].
bool everyPixelOpaque(const SDL_Surface* rgba) {
  for (int y = 0; y < rgba->h; ++y) {
    const auto* const row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      if (row[x * 4 + 3] != 255) return false;
    }
  }
  return true;
}

}  // namespace

void Texture::SurfaceFree::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
void Texture::TextureFree::operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }

// Links itself in at the head of the list. Serials start at 1 and are not reused, unlike
// addresses.
Texture::Texture() {
  static uint64_t made = 0;
  serial_ = ++made;
  nextLive_ = gFirstLive;
  if (gFirstLive != nullptr) gFirstLive->prevLive_ = this;
  gFirstLive = this;
}

// No predecessor means this was the head, so the head moves on to the next one.
Texture::~Texture() {
  if (prevLive_ != nullptr)
    prevLive_->nextLive_ = nextLive_;
  else
    gFirstLive = nextLive_;
  if (nextLive_ != nullptr) nextLive_->prevLive_ = prevLive_;
}

Texture* Texture::createFromFile(const std::string& fullPath, const std::string& name) {
  if (fullPath.empty()) {
    logWarn(kTag, "no file for picture '%s'", name.c_str());
    return nullptr;
  }
  startImageLoaders();
  SDL_Surface* const decoded = toRgba(IMG_Load(fullPath.c_str()));
  if (decoded == nullptr) {
    logWarn(kTag, "cannot decode %s: %s", fullPath.c_str(), IMG_GetError());
    return nullptr;
  }
  Texture* const texture = spawn<Texture>();
  texture->surface_.reset(decoded);
  // The size is copied out because it must outlive the surface, which moveToDevice() may free
  // below.
  texture->width_ = decoded->w;
  texture->height_ = decoded->h;
  texture->path_ = fullPath;
  texture->name_ = name.empty() ? fullPath : name;
  // Has to be worked out before moveToDevice(), while the pixels are certain to be in memory.
  texture->opaque_ = everyPixelOpaque(decoded);
  texture->moveToDevice();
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
    uint8_t* const row = dst + static_cast<std::size_t>(y) * surface->pitch;
    // Source rows are tightly packed while surface rows lie a pitch apart, hence a copy per row:
    // with width 3, row 2 starts at source byte 24. A null `rgba` gives a fully transparent
    // picture.
    if (rgba != nullptr) {
      std::memcpy(row, rgba + static_cast<std::size_t>(y) * width * 4, static_cast<std::size_t>(width) * 4);
    } else {
      std::memset(row, 0, static_cast<std::size_t>(width) * 4);
    }
  }
  Texture* const texture = spawn<Texture>();
  texture->surface_.reset(surface);
  texture->width_ = width;
  texture->height_ = height;
  texture->name_ = name;
  return texture;
}

// The caller gives up `surface` even when this returns nullptr, since a failed conversion frees it
// too.
Texture* Texture::createFromSurface(SDL_Surface* surface, const std::string& name) {
  SDL_Surface* const rgba = toRgba(surface);
  if (rgba == nullptr) return nullptr;
  Texture* const texture = spawn<Texture>();
  texture->surface_.reset(rgba);
  texture->width_ = rgba->w;
  texture->height_ = rgba->h;
  texture->name_ = name;
  return texture;
}

Size Texture::getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }

// Red ends up in the top byte: bytes 255, 128, 0, 255 give 0xFF8000FF. A result of 0 may also be a
// real transparent black pixel.
uint32_t Texture::pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
  const auto* const p =
      static_cast<const uint8_t*>(surface_->pixels) + static_cast<std::size_t>(y) * surface_->pitch + x * 4;
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

SDL_Surface* Texture::surface() const { return surface_.get(); }

void Texture::markPixelsChanged() { ++version_; }

// Appends without looking for an existing copy, so callers search devices_ first. Until it is
// stored, `made` owns the texture, so a failed fill destroys it.
SDL_Texture* Texture::upload(SDL_Renderer* renderer, SDL_Surface* pixels) const {
  const bool window = renderer == gDevice;
  const uint32_t format = window ? gDeviceFormat : static_cast<uint32_t>(SDL_PIXELFORMAT_RGBA32);
  const int access = window && gDeviceLockable ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
  std::unique_ptr<SDL_Texture, TextureFree> made(SDL_CreateTexture(renderer, format, access, pixels->w, pixels->h));
  if (!made || !fill(made.get(), pixels)) {
    logWarn(kTag, "cannot upload '%s' (%dx%d): %s", name_.c_str(), pixels->w, pixels->h, SDL_GetError());
    return nullptr;
  }
  // Scaled and rotated pictures are filtered; a one-to-one copy stays texel-exact. SDL's
  // software renderer filters only axis-aligned quads and samples turned ones nearest.
  SDL_SetTextureScaleMode(made.get(), SDL_ScaleModeLinear);
  // Growing the vector moves the owning pointers, not the SDL textures, so pointers handed out
  // earlier stay valid.
  devices_.push_back(Device{renderer, std::move(made), version_});
  return devices_.back().texture.get();
}

// `pixels` must be as large as the texture, because the null rectangle updates all of it.
bool Texture::fill(SDL_Texture* device, SDL_Surface* pixels) const {
  uint32_t format = SDL_PIXELFORMAT_RGBA32;
  if (SDL_QueryTexture(device, &format, nullptr, nullptr, nullptr) != 0) return false;
  if (format == SDL_PIXELFORMAT_RGBA32) return SDL_UpdateTexture(device, nullptr, pixels->pixels, pixels->pitch) == 0;
  const std::unique_ptr<SDL_Surface, SurfaceFree> converted(SDL_ConvertSurfaceFormat(pixels, format, 0));
  return converted && SDL_UpdateTexture(device, nullptr, converted->pixels, converted->pitch) == 0;
}

// The surface is freed only once a device copy exists; after a failed upload it stays, and
// deviceTexture() can try again from it.
void Texture::moveToDevice() {
  if (gDevice == nullptr || !surface_ || path_.empty()) return;
  const bool there =
      std::any_of(devices_.begin(), devices_.end(), [](const Device& d) { return d.renderer == gDevice; });
  if (there || upload(gDevice, surface_.get()) != nullptr) surface_.reset();
}

// The globals are set before the walk because upload() reads them. With a null device each
// moveToDevice() returns at once, and existing copies stay.
void Texture::useDevice(SDL_Renderer* device, uint32_t pixelFormat, bool lockable) {
  gDevice = device;
  gDeviceFormat = pixelFormat;
  gDeviceLockable = lockable;
  for (Texture* texture = gFirstLive; texture != nullptr; texture = texture->nextLive_) texture->moveToDevice();
}

SDL_Texture* Texture::deviceTexture(SDL_Renderer* renderer) const {
  if (renderer == nullptr) return nullptr;
  auto it = std::find_if(devices_.begin(), devices_.end(), [&](const Device& d) { return d.renderer == renderer; });
  if (it == devices_.end()) {
    if (surface_) return upload(renderer, surface_.get());
    // The pixels live on the window's device only: another renderer (an offscreen capture)
    // gets them from the file again.
    if (path_.empty()) return nullptr;
    startImageLoaders();
    // The decoded surface lasts only for this upload; surface_ stays null.
    const std::unique_ptr<SDL_Surface, SurfaceFree> again(toRgba(IMG_Load(path_.c_str())));
    if (!again) {
      logWarn(kTag, "cannot decode %s again: %s", path_.c_str(), IMG_GetError());
      return nullptr;
    }
    logDebug(kTag, "'%s' decoded again for a second renderer", name_.c_str());
    return upload(renderer, again.get());
  }
  if (it->version != version_ && surface_) {
    if (!fill(it->texture.get(), surface_.get()))
      logWarn(kTag, "cannot refresh '%s': %s", name_.c_str(), SDL_GetError());
    // Stamped even if the fill failed, so a failure is logged once per change, not on each draw.
    it->version = version_;
  }
  return it->texture.get();
}

// Erasing an entry destroys its SDL texture, which is why the renderer must still exist. Clearing
// gDevice first makes later pictures keep their pixels.
void Texture::forgetRenderer(SDL_Renderer* renderer) {
  if (renderer == gDevice) gDevice = nullptr;
  for (Texture* texture = gFirstLive; texture != nullptr; texture = texture->nextLive_) {
    auto& devices = texture->devices_;
    devices.erase(
        std::remove_if(devices.begin(), devices.end(), [&](const Device& d) { return d.renderer == renderer; }),
        devices.end());
  }
}

}  // namespace reef
