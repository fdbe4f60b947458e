#pragma once
// A decoded picture: always an RGBA surface in memory (so every size is real, headless too),
// plus device textures made lazily for the SDL renderers that draw it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Types.h"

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

  int getPixelsWide() const;
  int getPixelsHigh() const;
  Size getContentSize() const;
  // The name it was asked for ("images/fish.png"), and the file it came from ("" if none).
  const std::string& getName() const { return name_; }
  const std::string& getPath() const { return path_; }

  // RGBA of one pixel, (0, 0) the top left; 0 outside.
  uint32_t pixel(int x, int y) const;
  SDL_Surface* surface() const;
  // The surface's pixels changed (render captures): device copies are refreshed on next use.
  void markPixelsChanged();

  // The device texture for `renderer`, made on first use. nullptr if it cannot be made.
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

  std::unique_ptr<SDL_Surface, SurfaceFree> surface_;
  std::string name_;
  std::string path_;
  uint32_t version_ = 0;
  mutable std::vector<Device> devices_;
  // Every live texture on one list with no destructor, so textures held by statics can go
  // at any point of process exit.
  Texture* prevLive_ = nullptr;
  Texture* nextLive_ = nullptr;
};

}  // namespace reef
