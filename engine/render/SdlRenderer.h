#pragma once
// The SDL backend: a window (GPU where available, software otherwise) or an offscreen
// software surface (screenshots, render captures; byte-identical from run to run).
// Design points (origin bottom left) map to pixels with the fixed-height scale: the view's
// height fills the output's height.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/QuadRaster.h"
#include "engine/render/Renderer.h"
#include "engine/render/StretchCache.h"
#include "engine/render/Texture.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace reef {

class SdlRenderer : public Renderer {
 public:
  // Needs SDL video; nullptr, logged, on failure. The view defaults to the design height.
  static std::unique_ptr<SdlRenderer> createWindow(const std::string& title, int width, int height, float designHeight);
  // Needs no display at all.
  static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height, float designHeight);

  SdlRenderer() = default;  // use the factories
  ~SdlRenderer() override;

  bool drawsPixels() const override { return true; }
  void beginFrame(const Rgba& clear) override;
  void drawTriangles(const Texture* texture, const Vertex* vertices, int count, BlendMode mode) override;
  void pushClip(const Rect& world) override;
  void popClip() override;
  // Flushes the batch; a window also presents.
  void endFrame() override;

  // A window's output changed size (resized, full screen): re-reads it and keeps the
  // view's design height, so the fixed-height policy holds. No-op offscreen.
  void followOutputSize();
  // Presents in step with the display's refresh (a window's present then waits for it).
  // False when the renderer cannot.
  bool setVSync(bool on);
  // The display's refresh rate in Hz, 0 when it does not say (a virtual X server).
  int displayRefreshRate() const;
  // The design rectangle shown; its height fills the output.
  void setView(const Rect& design);
  const Rect& getView() const { return view_; }
  float pixelsPerPoint() const { return scale_; }
  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  Vec2 toPixels(const Vec2& design) const;
  bool isOffscreen() const { return window_ == nullptr; }

  // RGBA rows top to bottom of what was last drawn. False on failure. A window's frame is
  // gone once presented: call captureNextFrame() before the frame to keep a copy of it.
  bool readPixels(std::vector<uint8_t>& rgba) const;
  void captureNextFrame() { captureNext_ = true; }
  // The offscreen surface (nullptr for a window).
  SDL_Surface* surface() const { return surface_.get(); }
  SDL_Window* window() const { return window_.get(); }
  SDL_Renderer* sdlRenderer() const { return renderer_.get(); }
  // Geometry calls of the last finished frame (batching shows here).
  int drawCallsLastFrame() const { return lastDrawCalls_; }

 private:
  struct WindowFree {
    void operator()(SDL_Window* w) const;
  };
  struct RendererFree {
    void operator()(SDL_Renderer* r) const;
  };
  struct SurfaceFree {
    void operator()(SDL_Surface* s) const;
  };

  // Ends the batch being gathered: drawn now, or in a software window kept as a run.
  void flush();
  int pending() const { return static_cast<int>(batch_.size()) - runFirst_; }
  // Draws vertices [first, first + count) of one texture and blend, inside `clip` (pixels,
  // nullptr for none).
  void drawRun(const Texture* texture, BlendMode mode, int first, int count, const Rect* clip);
  // Every vertex of [first, first + count) at full alpha.
  bool fullyOpaque(int first, int count) const;
  // Hands vertices [first, first + count) to SDL.
  void submit(SDL_Texture* device, int first, int count);
  // A software window: the run's quads of one colour go to `painter_`, which paints them
  // before SDL next draws or at the frame's end; the rest go to SDL. False (nothing drawn)
  // when the run or the pixels do not allow it.
  bool paintRun(const Texture& texture, SDL_Texture* device, bool additive, int first, int count, const Rect* clip);
  // The pixels of the smooth quad at vertex `q`, resampled from `source` already or just
  // now; nullptr when they are not kept (see StretchCache).
  const QuadRaster::Pixels* resampled(const Texture& texture, const QuadRaster::Pixels& source, int q);
  // A picture's pixels, kept readable until the next paintPending().
  bool lockedPixels(SDL_Texture* device, int width, int height, QuadRaster::Pixels& pixels);
  // Paints what `painter_` was given, and lets go of the pictures it read.
  void paintPending();
  // Sizes `stretched_` by the output.
  void fitResamplingToOutput();
  void applyClip(const Rect* clip);
  void clearOutput();
  // The upright quad at vertex `q` reaches every edge of the output, or past it.
  bool reachesEveryEdge(int q) const;
  // The frame's first quad is an opaque picture over the whole output.
  bool firstRunCoversOutput() const;
  bool readBack(std::vector<uint8_t>& rgba) const;

  std::unique_ptr<SDL_Window, WindowFree> window_;
  std::unique_ptr<SDL_Surface, SurfaceFree> surface_;
  std::unique_ptr<SDL_Renderer, RendererFree> renderer_;
  int width_ = 0;
  int height_ = 0;
  float scale_ = 1.0f;
  Rect view_;
  std::vector<Rect> clips_;  // in pixels, already intersected

  // A batch drawn at the frame's end, with the clip it was drawn in.
  struct Run {
    Handle<Texture> texture;
    BlendMode mode;
    int first;
    int count;
    bool clipped;
    Rect clip;
  };

  // The batch: consecutive triangles of one texture and blend mode. A software window keeps
  // the whole frame's vertices, its batches as runs.
  const Texture* batchTexture_ = nullptr;
  BlendMode batchMode_ = BlendMode::Normal;
  std::vector<Vertex> batch_;  // positions in the output's pixels
  std::vector<Run> runs_;
  int runFirst_ = 0;  // the first vertex of the batch being gathered
  Rgba clear_{0, 0, 0, 255};
  int drawCalls_ = 0;
  int lastDrawCalls_ = 0;
  bool snapToPixels_ = false;  // software rasterizers: corners on whole pixels
  bool captureNext_ = false;
  std::vector<uint8_t> captured_;        // a window's last captured frame
  std::unique_ptr<QuadRaster> painter_;  // software windows only
  std::vector<QuadRaster::Quad> paintQuads_;
  std::vector<QuadRaster::Batch> paintBatches_;
  struct Locked {
    SDL_Texture* device;
    QuadRaster::Pixels pixels;
  };
  std::vector<Locked> locked_;        // pictures `painter_` reads
  StretchCache stretched_{1u << 20};  // see fitResamplingToOutput
};

}  // namespace reef
