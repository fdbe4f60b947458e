#pragma once
// A decoded picture: an RGBA surface in memory (so every size is real, headless too), plus
// device textures for the SDL renderers that draw it. Once a window's renderer is the
// device, a picture decoded from a file goes up to it at once and lets its pixels go, so
// it is kept once; pictures made in memory (text, render captures, generated dots) keep
// their pixels, since they are rewritten or have no file to come back from.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Types.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace reef {

class Texture : public Object {
 public:
  // Decodes an image file (a full path; see TextureCache for names). nullptr, logged, if
  // the file is missing or not an image.
  static Texture* createFromFile(const std::string& fullPath, const std::string& name = "");
  // Takes a copy of `rgba` (width * height * 4 bytes, rows top to bottom).
  static Texture* createFromPixels(int width, int height, const uint8_t* rgba, const std::string& name = "");
  // Takes over a surface of any format (converted to RGBA); nullptr if it is null.
  static Texture* createFromSurface(SDL_Surface* surface, const std::string& name = "");

  // From now on pictures from files are uploaded to `device` as they are decoded, and the
  // ones already decoded are uploaded now; all of them then drop their pixels. nullptr (or
  // that renderer going) ends it. Pictures go up to it in `pixelFormat` (an SDL pixel
  // format with alpha): a software device blends fastest in its own pixels' channel order.
  // With `lockable` its textures can be locked to read them (software devices only: there
  // the lock hands out the one copy of the pixels).
  static void useDevice(SDL_Renderer* device, uint32_t pixelFormat, bool lockable);

  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  Size getContentSize() const;
  // The name it was asked for ("images/fish.png"), and the file it came from ("" if none).
  const std::string& getName() const { return name_; }
  const std::string& getPath() const { return path_; }

  // Every pixel fully opaque (known for pictures from files only): such a picture drawn
  // with full alpha can be copied rather than blended.
  bool isOpaque() const { return opaque_; }

  // RGBA of one pixel, (0, 0) the top left; 0 outside or once the pixels are on the device.
  uint32_t pixel(int x, int y) const;
  // nullptr once the pixels are on the device only.
  SDL_Surface* surface() const;
  // The surface's pixels changed (render captures): device copies are refreshed on next use.
  void markPixelsChanged();
  // Tells this texture from every other of the process, even one that took its address.
  uint64_t serial() const { return serial_; }
  // Counts the changes of its pixels.
  uint32_t version() const { return version_; }

  // The device texture for `renderer`, made on first use (a picture whose pixels went to
  // another device is decoded again for it). nullptr if it cannot be made.
  SDL_Texture* deviceTexture(SDL_Renderer* renderer) const;
  // Drops every device texture made for `renderer` (before that renderer is destroyed).
  static void forgetRenderer(SDL_Renderer* renderer);

 public:
  Texture();
  ~Texture() override;

 private:
  struct SurfaceFree {
    void operator()(SDL_Surface* s) const;
  };
  struct TextureFree {
    void operator()(SDL_Texture* t) const;
  };
  struct Device {
    SDL_Renderer* renderer;
    std::unique_ptr<SDL_Texture, TextureFree> texture;
    uint32_t version;
  };

  // Uploads to `renderer`; nullptr, logged, if it cannot.
  SDL_Texture* upload(SDL_Renderer* renderer, SDL_Surface* pixels) const;
  // Writes `pixels` (RGBA) into a device texture of any format; false, logged, if it cannot.
  bool fill(SDL_Texture* device, SDL_Surface* pixels) const;
  // Sends a picture from a file to the device and lets its pixels go.
  void moveToDevice();

  std::unique_ptr<SDL_Surface, SurfaceFree> surface_;
  int width_ = 0;
  int height_ = 0;
  std::string name_;
  std::string path_;
  uint64_t serial_ = 0;
  uint32_t version_ = 0;
  bool opaque_ = false;
  mutable std::vector<Device> devices_;
  // Every live texture on one list with no destructor, so textures held by statics can go
  // at any point of process exit.
  Texture* prevLive_ = nullptr;
  Texture* nextLive_ = nullptr;
};

}  // namespace reef
