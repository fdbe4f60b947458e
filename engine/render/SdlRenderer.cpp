/*
 * Draws triangles through SDL into a window or an offscreen surface, gathering vertices in pixels
 * until the texture, blend mode or clip changes. Without a painter, flush draws each run at once.
 * With one, in a software window, flush only records runs, and endFrame replays them through
 * drawRun. There paintRun queues plain quads for QuadRaster and leaves the rest to SDL, and
 * paintPending empties the queue before SDL draws, so the drawing order holds. A frame goes
 * beginFrame, then drawTriangles between pushClip and popClip, then endFrame.
 */
#include "engine/render/SdlRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/render/QuadBuilder.h"
#include "engine/render/Texture.h"

namespace reef {

namespace {

const char* const kTag = "render";

constexpr int kQuad = QuadBuilder::kVertices;
constexpr int kTopLeft = QuadBuilder::kTopLeft, kTopRight = QuadBuilder::kTopRight;
constexpr int kBottomRight = QuadBuilder::kBottomRight, kBottomLeft = QuadBuilder::kBottomLeft;

SDL_BlendMode sdlBlend(BlendMode mode) { return mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

// A desktop Linux with no GPU render node can only have GL rasterised on the processor.
bool noGpu() {
#if defined(__linux__) && !defined(__ANDROID__)
  // With an error code a missing /dev/dri gives an empty range instead of an exception, and the
  // answer is then true.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
  }
  return true;
#else
  return false;
#endif
}

// Whether an accelerated renderer is GL that Mesa runs on the processor.
bool drawsOnTheCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  // Comparing six letters takes SDL's opengl, opengles and opengles2 renderers alike.
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* const name = getString != nullptr ? getString(kGlRenderer) : nullptr;
  if (name == nullptr) return false;
  const std::string text(reinterpret_cast<const char*>(name));
  logInfo(kTag, "GL renderer: %s", text.c_str());
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer"}) {
    if (text.find(software) != std::string::npos) return true;
  }
  return false;
}

// What a window's pictures are kept in on the device. SDL's software renderer blends a
// picture onto the window's pixels with its fast routines only when the two share a channel
// order; GL takes anything alike.
uint32_t devicePixelFormat(SDL_Window* window, bool software) {
  if (!software) return SDL_PIXELFORMAT_RGBA32;
  // The formats without alpha keep their colours at the same bits as the ones with it, so each
  // pair shares one answer, the form with alpha that pictures need.
  switch (SDL_GetWindowPixelFormat(window)) {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_ARGB8888:
      return SDL_PIXELFORMAT_ARGB8888;
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_ABGR8888:
      return SDL_PIXELFORMAT_ABGR8888;
    default:
      return SDL_PIXELFORMAT_RGBA32;
  }
}

// The whole pixels a clip in pixels touches.
SDL_Rect wholePixels(const Rect& c) {
  // Near edges round down and far edges up: a clip from 10.3 to 20.2 becomes x 10, width 11.
  const int x0 = static_cast<int>(std::floor(c.minX()));
  const int y0 = static_cast<int>(std::floor(c.minY()));
  return SDL_Rect{x0, y0, static_cast<int>(std::ceil(c.maxX())) - x0, static_cast<int>(std::ceil(c.maxY())) - y0};
}

// Rectangles that do not meet give an empty one, not a negative size: 0 to 10 and 20 to 30 give x
// 20, width 0. pushClip keeps such a clip, and applyClip makes it hide everything.
Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.minX(), b.minX());
  const float y0 = std::max(a.minY(), b.minY());
  const float x1 = std::min(a.maxX(), b.maxX());
  const float y1 = std::min(a.maxY(), b.maxY());
  return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

}  // namespace

void SdlRenderer::WindowFree::operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
void SdlRenderer::SurfaceFree::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
void SdlRenderer::RendererFree::operator()(SDL_Renderer* r) const {
  // Device textures made for this renderer must go first.
  Texture::forgetRenderer(r);
  SDL_DestroyRenderer(r);
}

SdlRenderer::~SdlRenderer() {
  renderer_.reset();  // before its window or surface
  surface_.reset();
  window_.reset();
}

// Tries an accelerated renderer where there may be a GPU and settles for SDL's software one; null
// if video, the window or the last renderer fails. The view is designHeight tall and as wide as
// the output's shape makes it: 800 on a 1600 by 1200 output gives 1066.7 wide. A designHeight of 0
// or less makes one point one pixel.
std::unique_ptr<SdlRenderer> SdlRenderer::createWindow(const std::string& title, int width, int height,
                                                       float designHeight) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    logError(kTag, "no video: %s", SDL_GetError());
    return nullptr;
  }
  auto r = std::make_unique<SdlRenderer>();
  const auto open = [&] {
    r->window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                      SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!r->window_) logError(kTag, "cannot open a %dx%d window: %s", width, height, SDL_GetError());
    return r->window_ != nullptr;
  };
  // GL rasterised on the processor (no GPU, a virtual X server) is slower than SDL's own
  // software renderer and keeps a second copy of every texture and a shader compiler in
  // memory: there the window draws in software, its pixels going straight to the screen.
  const bool software = noGpu();
  if (software) {
    logInfo(kTag, "no GPU: drawing in software");
    // Without this SDL may show a window's surface through an accelerated texture, which would
    // bring the slow GL back.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (!open()) return nullptr;
  if (!software) r->renderer_.reset(SDL_CreateRenderer(r->window_.get(), -1, SDL_RENDERER_ACCELERATED));
  if (r->renderer_ && drawsOnTheCpu(r->renderer_.get())) {
    logInfo(kTag, "the GL renderer draws on the processor: drawing in software instead");
    // The renderer draws through the window, so it goes first, and the GL library is unloaded once
    // both are gone.
    r->renderer_.reset();
    r->window_.reset();
    SDL_GL_UnloadLibrary();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!open()) return nullptr;
    r->renderer_.reset(SDL_CreateRenderer(r->window_.get(), -1, SDL_RENDERER_SOFTWARE));
  } else if (!r->renderer_ && !software) {
    logInfo(kTag, "no accelerated renderer (%s), drawing in software", SDL_GetError());
  }
  // Reached without a renderer when there is no GPU, when the accelerated one failed, or when the
  // software one just above did, which is then tried again.
  if (!r->renderer_) r->renderer_.reset(SDL_CreateRenderer(r->window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!r->renderer_) {
    logError(kTag, "no renderer for the window: %s", SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  // A renderer that cannot describe itself counts as software, which also steers the picture
  // format chosen below.
  r->snapToPixels_ = SDL_GetRendererInfo(r->renderer_.get(), &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  int pw = width;
  int ph = height;
  // On a high-density display the output has more pixels than the window has points, so the size
  // comes from the renderer.
  SDL_GetRendererOutputSize(r->renderer_.get(), &pw, &ph);
  r->width_ = pw;
  r->height_ = ph;
  r->fitResamplingToOutput();
  const float h = designHeight > 0.0f ? designHeight : static_cast<float>(ph);
  r->setView(Rect(0, 0, h * static_cast<float>(pw) / static_cast<float>(std::max(1, ph)), h));
  // The window draws every picture: they go up to it once and live there.
  const uint32_t format = devicePixelFormat(r->window_.get(), r->snapToPixels_);
  // In software the window's pictures stay readable, so they can be painted here.
  if (format != SDL_PIXELFORMAT_RGBA32) r->painter_ = std::make_unique<QuadRaster>();
  // Pictures are asked to stay readable exactly when there is a painter, because paintRun reads
  // their texels through a lock. On a little-endian machine RGBA32 is another name for ABGR8888,
  // so there only a software window with red above blue gets a painter.
  Texture::useDevice(r->renderer_.get(), format, r->painter_ != nullptr);
  return r;
}

// Has neither window nor painter: flush draws at once, SDL rasterises into surface_, and
// readPixels copies from there.
std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height, float designHeight) {
  if (width <= 0 || height <= 0) {
    logError(kTag, "offscreen size %dx%d", width, height);
    return nullptr;
  }
  auto r = std::make_unique<SdlRenderer>();
  r->surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
  if (!r->surface_) {
    logError(kTag, "cannot make a %dx%d surface: %s", width, height, SDL_GetError());
    return nullptr;
  }
  r->renderer_.reset(SDL_CreateSoftwareRenderer(r->surface_.get()));
  if (!r->renderer_) {
    logError(kTag, "no software renderer: %s", SDL_GetError());
    return nullptr;
  }
  r->width_ = width;
  r->height_ = height;
  r->snapToPixels_ = true;
  const float h = designHeight > 0.0f ? designHeight : static_cast<float>(height);
  r->setView(Rect(0, 0, h * static_cast<float>(width) / static_cast<float>(height), h));
  return r;
}

bool SdlRenderer::setVSync(bool on) {
  if (!window_) return false;
  return SDL_RenderSetVSync(renderer_.get(), on ? 1 : 0) == 0;
}

// 0 means unknown: no window, a failed query, or a display that gives no rate.
int SdlRenderer::displayRefreshRate() const {
  if (!window_) return 0;
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

// The height alone sets the scale, for both axes: an 800-high view on 1200 pixels gives 1.5 pixels
// a point. A view without height falls back to 1.
void SdlRenderer::setView(const Rect& design) {
  view_ = design;
  scale_ = design.size.height > 0.0f ? static_cast<float>(height_) / design.size.height : 1.0f;
}

// Keeps the view's origin and height and changes its width to the new shape: when 1600 by 1200
// becomes 1200 by 1200, an 800-high view goes from 1066.7 to 800 wide. A failed query or an empty
// output leaves everything as it was.
void SdlRenderer::followOutputSize() {
  if (!window_) return;
  int pw = width_;
  int ph = height_;
  if (SDL_GetRendererOutputSize(renderer_.get(), &pw, &ph) != 0 || pw <= 0 || ph <= 0) return;
  const float h = view_.size.height;
  // Both are set before the calls below, which read them: the budget needs the new area and
  // setView the new height_.
  width_ = pw;
  height_ = ph;
  fitResamplingToOutput();
  setView(Rect(view_.minX(), view_.minY(), h * static_cast<float>(pw) / static_cast<float>(ph), h));
}

void SdlRenderer::fitResamplingToOutput() {
  // Room for the water, drawn larger in every frame of a window larger than the design and
  // during a bomb's shake, and for a screenful of what else is drawn scaled; 4 MB at the
  // least.
  const std::size_t screen = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  // The budget counts pixels: 1920 by 1080 gives 4147200, while 640 by 480 would give 614400 and
  // gets the floor of 1048576.
  stretched_.setPixelBudget(std::max<std::size_t>(std::size_t{1} << 20, screen * 2));
}

// World y grows upwards and pixel y downwards, hence the subtraction from height_. With an
// 800-high view at the origin on 1200 pixels, (100, 200) becomes (150, 900).
Vec2 SdlRenderer::toPixels(const Vec2& p) const {
  return Vec2((p.x - view_.minX()) * scale_, static_cast<float>(height_) - (p.y - view_.minY()) * scale_);
}

// Also drops the clips, so a push left unmatched in one frame does not reach the next.
void SdlRenderer::beginFrame(const Rgba& clear) {
  batch_.clear();
  runs_.clear();
  runFirst_ = 0;
  batchTexture_ = nullptr;
  clips_.clear();
  drawCalls_ = 0;
  SDL_RenderSetClipRect(renderer_.get(), nullptr);
  clear_ = clear;
  if (!painter_) clearOutput();  // a software window clears at the frame's end, if it must
}

void SdlRenderer::clearOutput() {
  SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_.get(), clear_.r, clear_.g, clear_.b, clear_.a);
  SDL_RenderClear(renderer_.get());
}

// Tells whether the frame's first quad hides the whole output, which makes clearing needless. It
// has to be unclipped, opaque in both picture and colour, blended normally, upright and past every
// edge. A false answer only costs a clear.
bool SdlRenderer::firstRunCoversOutput() const {
  if (runs_.empty()) return false;
  const Run& run = runs_.front();
  if (run.clipped || run.count < kQuad || run.mode != BlendMode::Normal || !run.texture || !run.texture->isOpaque() ||
      !fullyOpaque(run.first, kQuad)) {
    return false;
  }
  const Vertex* const quad = &batch_[run.first];
  const Vec2& topLeft = quad[kTopLeft].pos;
  const Vec2& bottomRight = quad[kBottomRight].pos;
  // Exact comparison works here: a painter comes only with snapToPixels_, so the corners are whole
  // numbers.
  const bool upright = quad[kTopRight].pos.x == bottomRight.x && quad[kTopRight].pos.y == topLeft.y &&
                       quad[kBottomLeft].pos.x == topLeft.x && quad[kBottomLeft].pos.y == bottomRight.y;
  return upright && reachesEveryEdge(run.first);
}

// Tests two opposite corners, which is enough only for an upright quad; both callers make sure of
// that first. From (-4, -3) to (1604, 1203) covers a 1600 by 1200 output.
bool SdlRenderer::reachesEveryEdge(int q) const {
  const Vec2& topLeft = batch_[q + kTopLeft].pos;
  const Vec2& bottomRight = batch_[q + kBottomRight].pos;
  return topLeft.x <= 0.0f && topLeft.y <= 0.0f && bottomRight.x >= static_cast<float>(width_) &&
         bottomRight.y >= static_cast<float>(height_);
}

// Takes whole triangles only: 8 vertices count as 6, and fewer than 3 draw nothing. The vertices
// are copied, but the texture is kept as a bare pointer and has to last until the next flush.
void SdlRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, int count, BlendMode mode) {
  if (vertices == nullptr || count < 3) return;
  count -= count % 3;
  // Flushed before the two members below change, since they still describe the waiting vertices.
  if (pending() > 0 && (texture != batchTexture_ || mode != batchMode_)) flush();
  batchTexture_ = texture;
  batchMode_ = mode;
  const std::size_t at = batch_.size();
  batch_.insert(batch_.end(), vertices, vertices + count);
  for (auto v = batch_.begin() + static_cast<std::ptrdiff_t>(at); v != batch_.end(); ++v) {
    v->pos = toPixels(v->pos);
    if (snapToPixels_) {
      // SDL's software path turns axis-aligned quads into rectangle copies that truncate
      // fractional edges: neighbouring quads (a grid, a tiled strip) would leave 1-pixel
      // seams. Whole-pixel corners keep shared edges shared.
      v->pos = Vec2(std::round(v->pos.x), std::round(v->pos.y));
    }
  }
}

void SdlRenderer::flush() {
  const int count = pending();
  if (count == 0) return;
  if (painter_) {
    // Held to the frame's end; drawing never changes a picture.
    runs_.push_back(Run{Handle<Texture>(const_cast<Texture*>(batchTexture_)), batchMode_, runFirst_, count,
                        !clips_.empty(), clips_.empty() ? Rect() : clips_.back()});
    // The vertices stay in batch_ and the next run starts behind them: runs of 6 and 12 start at 0
    // and 6, and the one after at 18.
    runFirst_ += count;
    return;
  }
  drawRun(batchTexture_, batchMode_, 0, count, clips_.empty() ? nullptr : &clips_.back());
  batch_.clear();
}

// Draws vertices [first, first + count) of batch_, offering them to paintRun when there is a
// painter and a picture. Untextured runs and those paintRun declines go whole to SDL; a run whose
// picture has no device texture is skipped.
void SdlRenderer::drawRun(const Texture* texture, BlendMode mode, int first, int count, const Rect* clip) {
  SDL_Texture* device = nullptr;
  SDL_BlendMode blend = sdlBlend(mode);
  if (texture != nullptr) {
    device = texture->deviceTexture(renderer_.get());
    if (device == nullptr) return;
    // An opaque picture at full alpha (the water) looks the same copied as blended, and a
    // software renderer copies many times faster.
    if (blend == SDL_BLENDMODE_BLEND && texture->isOpaque() && fullyOpaque(first, count)) blend = SDL_BLENDMODE_NONE;
    SDL_SetTextureBlendMode(device, blend);
  }
  // Geometry without a texture takes its blend mode from the renderer, not from a texture.
  SDL_SetRenderDrawBlendMode(renderer_.get(), blend);
  if (!(painter_ && device != nullptr && paintRun(*texture, device, blend == SDL_BLENDMODE_ADD, first, count, clip))) {
    submit(device, first, count);
  }
}

void SdlRenderer::submit(SDL_Texture* device, int first, int count) {
  if (count <= 0) return;
  // This also unlocks the pictures in locked_, device perhaps among them, before SDL draws from
  // it. A caller that goes on painting has to lock again.
  if (painter_) paintPending();  // painted earlier, so underneath
  static_assert(sizeof(SDL_Color) == sizeof(Rgba), "a vertex's colour is SDL's, byte for byte");
  const Vertex* const v = &batch_[first];
  // Positions, colours and coordinates are read in place, a whole Vertex apart. Without indices,
  // each three vertices in a row make a triangle.
  if (SDL_RenderGeometryRaw(renderer_.get(), device, &v->pos.x, sizeof(Vertex),
                            reinterpret_cast<const SDL_Color*>(&v->color), sizeof(Vertex), &v->uv.x, sizeof(Vertex),
                            count, nullptr, 0, 0) != 0) {
    logWarn(kTag, "geometry call failed: %s", SDL_GetError());
  }
  ++drawCalls_;
}

// Splits one run between the painter and SDL, keeping its order. Quads of one colour are queued;
// shaded ones wait until the next plain quad or the run's end and are then submitted, which paints
// the queue first. With plain, plain, shaded, plain, two are queued, both are painted before SDL
// draws the third, and the fourth opens a new batch. False is returned only before anything is
// queued or drawn, so drawRun can then submit the whole run without drawing a quad twice.
bool SdlRenderer::paintRun(const Texture& texture, SDL_Texture* device, bool additive, int first, int count,
                           const Rect* clipped) {
  if (count % kQuad != 0) return false;
  const int end = first + count;
  const auto x = [this](int v) { return batch_[v].pos.x; };
  const auto y = [this](int v) { return batch_[v].pos.y; };
  const auto u = [this](int v) { return batch_[v].uv.x; };
  const auto w = [this](int v) { return batch_[v].uv.y; };
  const auto same = [this](int a, int b) { return batch_[a].pos == batch_[b].pos && batch_[a].uv == batch_[b].uv; };
  for (int q = first; q < end; q += kQuad) {
    if (!same(q, q + 3) || !same(q + 2, q + 4)) return false;  // not quads as the builder makes them
  }
  uint32_t format = 0;
  int texW = 0;
  int texH = 0;
  if (SDL_QueryTexture(device, &format, nullptr, &texW, &texH) != 0) return false;
  // The painter works on bytes by position, so picture and window have to agree on where red lies:
  // bits 16 to 23 in ARGB8888, 0 to 7 in ABGR8888.
  const bool redHigh = format == SDL_PIXELFORMAT_ARGB8888;
  if (!redHigh && format != SDL_PIXELFORMAT_ABGR8888) return false;
  // Asked for each time, because SDL replaces the surface when the window changes size.
  SDL_Surface* const screen = SDL_GetWindowSurface(window_.get());
  if (screen == nullptr || screen->format->BytesPerPixel != 4 ||
      screen->format->Rmask != (redHigh ? 0xFF0000u : 0xFFu)) {
    return false;
  }
  QuadRaster::Pixels source;
  if (!lockedPixels(device, texW, texH, source)) return false;

  // Shaded quads are SDL's.
  const auto oneColour = [&](int q) {
    for (int k = 1; k < kQuad; ++k) {
      if (!(batch_[q + k].color == batch_[q].color)) return false;
    }
    return true;
  };
  // SDL filters an upright, unmirrored picture drawn at another size, and samples the rest
  // nearest: so do we.
  const auto smooth = [&](int q) {
    const int tl = q + kTopLeft, tr = q + kTopRight, bl = q + kBottomLeft;
    const bool upright = x(tl) == x(bl) && y(tl) == y(tr);
    const bool mirrored = u(tr) < u(tl) || w(bl) < w(tl);
    const auto texels = [](float a, float b, int size) { return std::lround((b - a) * static_cast<float>(size)); };
    const auto pixels = [](float a, float b) { return std::lround(std::fabs(b - a)); };
    // 64 by 64 texels drawn on 64 by 64 pixels are sampled nearest; on 96 by 64 the widths differ
    // and they are filtered.
    return upright && !mirrored &&
           (texels(u(tl), u(tr), texW) != pixels(x(tl), x(tr)) || texels(w(tl), w(bl), texH) != pixels(y(tl), y(bl)));
  };
  QuadRaster::Clip clip{0, 0, screen->w, screen->h};
  if (clipped != nullptr) {
    const SDL_Rect r = wholePixels(*clipped);
    // This may reach past the screen; the painter cuts it to the target.
    clip = QuadRaster::Clip{r.x, r.y, r.x + r.w, r.y + r.h};
  }
  const QuadRaster::Blend blend = additive ? QuadRaster::Blend::Add : QuadRaster::Blend::Over;
  bool batched = false;  // the painter has a batch open for this run
  int sdlFirst = first;  // the first vertex SDL has not been given
  for (int q = first; q < end; q += kQuad) {
    // sdlFirst stays behind at a shaded quad, which marks it for the next submit.
    if (!oneColour(q)) continue;
    if (q > sdlFirst) {
      // SDL's quads come between: the painter paints what it has first and lets go of the
      // pictures, this one too.
      submit(device, sdlFirst, q - sdlFirst);
      sdlFirst = q;
      batched = false;
      // submit has unlocked this picture by way of paintPending, so its pixels are fetched anew.
      // If that fails, sdlFirst is still q and the rest of the run goes to SDL below.
      if (!lockedPixels(device, texW, texH, source)) break;
    }
    const bool isSmooth = smooth(q);
    const QuadRaster::Pixels* const kept = isSmooth ? resampled(texture, source, q) : nullptr;
    const QuadRaster::Pixels& from = kept != nullptr ? *kept : source;
    // A batch has one source, so changing between the picture and a resampled copy, or between two
    // copies, opens another.
    if (!batched || paintBatches_.back().source.data != from.data) {
      paintBatches_.push_back(
          QuadRaster::Batch{from, clip, static_cast<int>(paintQuads_.size()), 0, blend, texture.isOpaque()});
      batched = true;
    }
    sdlFirst = q + kQuad;
    QuadRaster::Quad quad{};
    int k = 0;
    // Three corners are enough: the painter works out the fourth as the parallelogram's.
    for (const int corner : {kTopLeft, kTopRight, kBottomLeft}) {
      quad.x[k] = x(q + corner);
      quad.y[k] = y(q + corner);
      quad.u[k] = u(q + corner);
      quad.v[k] = w(q + corner);
      ++k;
    }
    const Rgba& c = batch_[q].color;
    // tint[0] is for bits 16 to 23, which hold red in one order and blue in the other.
    quad.tint[0] = redHigh ? c.r : c.b;
    quad.tint[1] = c.g;
    quad.tint[2] = redHigh ? c.b : c.r;
    quad.alpha = c.a;
    quad.smooth = isSmooth && kept == nullptr;
    if (kept != nullptr) {  // the resampled pixels, texel for pixel
      quad.u[0] = quad.u[2] = 0.0f;
      quad.u[1] = 1.0f;
      quad.v[0] = quad.v[1] = 0.0f;
      quad.v[2] = 1.0f;
    }
    paintQuads_.push_back(quad);
    ++paintBatches_.back().count;
  }
  // With no shaded quads at the end the count is 0 and submit returns before painting, so the
  // queue carries on into the next run.
  submit(device, sdlFirst, end - sdlFirst);
  return true;
}

// Finds or makes a copy of the quad's picture at its drawn size, so that drawing it that way again
// needs no filtering. On null, paintRun filters while painting. The key includes the texture's
// version besides its serial, the part shown and the size in whole pixels.
const QuadRaster::Pixels* SdlRenderer::resampled(const Texture& texture, const QuadRaster::Pixels& source, int q) {
  const Vertex* const quad = &batch_[q];
  const float width = quad[kTopRight].pos.x - quad[kTopLeft].pos.x;
  const float height = quad[kBottomLeft].pos.y - quad[kTopLeft].pos.y;
  constexpr float kLargest = 8192.0f;  // anything larger is far past the budget anyway
  // Put as a negation so that a NaN size is refused too, before it reaches lround.
  if (!(width < kLargest && height < kLargest)) return nullptr;
  const StretchCache::Key key{texture.serial(),
                              texture.version(),
                              quad[kTopLeft].uv.x,
                              quad[kTopLeft].uv.y,
                              quad[kTopRight].uv.x,
                              quad[kBottomLeft].uv.y,
                              static_cast<int>(std::lround(width)),
                              static_cast<int>(std::lround(height))};
  bool fill = false;
  // fill asks for the copy's pixels to be painted now; the code below relies on it coming only
  // with a pointer.
  const QuadRaster::Pixels* const kept = stretched_.find(key, fill, reachesEveryEdge(q));
  if (fill) {
    // The braces leave the other corner positions at 0, so this is an upright quad from the origin
    // to (width, height).
    QuadRaster::Quad whole{};
    whole.x[1] = static_cast<float>(key.width);
    whole.y[2] = static_cast<float>(key.height);
    whole.u[0] = whole.u[2] = key.u0;
    whole.u[1] = key.u1;
    whole.v[0] = whole.v[1] = key.v0;
    whole.v[2] = key.v1;
    whole.tint[0] = whole.tint[1] = whole.tint[2] = whole.alpha = 255;
    whole.smooth = true;
    const QuadRaster::Batch into{
        source, QuadRaster::Clip{0, 0, key.width, key.height}, 0, 1, QuadRaster::Blend::Copy, texture.isOpaque()};
    // Painted at once and not queued: into and whole live only in this call, and the copy has to
    // be ready before paintPending reads it.
    painter_->paint(*kept, &into, 1, &whole);
  }
  return kept;
}

// Locks a picture on first use and remembers it in locked_ until paintPending, so runs that share
// a picture share one lock.
bool SdlRenderer::lockedPixels(SDL_Texture* device, int width, int height, QuadRaster::Pixels& pixels) {
  for (const Locked& locked : locked_) {
    if (locked.device == device) {
      pixels = locked.pixels;
      return true;
    }
  }
  void* data = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(device, nullptr, &data, &pitch) != 0) {
    logWarn(kTag, "cannot read a picture to paint it: %s", SDL_GetError());
    return false;
  }
  // SDL counts the pitch in bytes, QuadRaster in 32-bit pixels.
  pixels = QuadRaster::Pixels{static_cast<uint32_t*>(data), pitch / 4, width, height};
  locked_.push_back(Locked{device, pixels});
  return true;
}

// Paints the queue onto the window's surface, then unlocks the pictures and empties the queue.
// Quads that find no surface are dropped, not kept for later.
void SdlRenderer::paintPending() {
  if (!paintQuads_.empty()) {
    SDL_RenderFlush(renderer_.get());  // what SDL holds was drawn before these
    SDL_Surface* const screen = SDL_GetWindowSurface(window_.get());
    const bool mustLock = screen != nullptr && SDL_MUSTLOCK(screen);
    if (screen != nullptr && (!mustLock || SDL_LockSurface(screen) == 0)) {
      const QuadRaster::Pixels target{static_cast<uint32_t*>(screen->pixels), screen->pitch / 4, screen->w, screen->h};
      painter_->paint(target, paintBatches_.data(), static_cast<int>(paintBatches_.size()), paintQuads_.data());
      drawCalls_ += static_cast<int>(paintBatches_.size());
      if (mustLock) SDL_UnlockSurface(screen);
    }
  }
  // Done even with no quads queued: a run of shaded quads alone has still locked its picture.
  for (const Locked& locked : locked_) SDL_UnlockTexture(locked.device);
  locked_.clear();
  paintBatches_.clear();
  paintQuads_.clear();
}

// Looks at the vertices' alpha only; callers ask the texture about its own.
bool SdlRenderer::fullyOpaque(int first, int count) const {
  for (int v = first; v < first + count; ++v) {
    if (batch_[v].color.a != 255) return false;
  }
  return true;
}

void SdlRenderer::applyClip(const Rect* clip) {
  if (clip == nullptr) {
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    return;
  }
  // Rounded as in paintRun, so SDL and the painter cut at the same pixels.
  const SDL_Rect r = wholePixels(*clip);
  if (r.w <= 0 || r.h <= 0) {
    // An empty clip must hide everything; SDL reads a zero-size rectangle as "no clip".
    const SDL_Rect nothing{-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_.get(), &nothing);
    return;
  }
  SDL_RenderSetClipRect(renderer_.get(), &r);
}

// Flushes first, so that earlier vertices keep the clip they were drawn under. toPixels turns the
// rectangle upside down, hence the min and fabs, and a nested clip is cut to the one around it.
// With a painter the clip travels in each Run and reaches SDL in endFrame.
void SdlRenderer::pushClip(const Rect& world) {
  flush();
  const Vec2 a = toPixels(world.origin);
  const Vec2 b = toPixels(Vec2(world.maxX(), world.maxY()));
  Rect pixels(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
  if (!clips_.empty()) pixels = intersect(pixels, clips_.back());
  clips_.push_back(pixels);
  if (!painter_) applyClip(&clips_.back());
}

void SdlRenderer::popClip() {
  flush();
  if (!clips_.empty()) clips_.pop_back();
  if (!painter_) applyClip(clips_.empty() ? nullptr : &clips_.back());
}

void SdlRenderer::endFrame() {
  flush();
  // A software window rasterises here, its own painting and SDL's in the order drawn, so
  // the frame's drawing (the walk, batching, vertices) is timed apart from the pixels. The
  // water that every screen starts with hides the clear: then it is not done.
  if (painter_ && !firstRunCoversOutput()) clearOutput();
  for (const Run& run : runs_) {
    // The clip is set for what submit gives SDL and also passed to drawRun, because queued batches
    // carry their own and may be painted after SDL's has changed.
    applyClip(run.clipped ? &run.clip : nullptr);
    drawRun(run.texture.get(), run.mode, run.first, run.count, run.clipped ? &run.clip : nullptr);
  }
  if (painter_) {
    paintPending();
    // Comes after paintPending, since queued batches point into the cache's copies.
    stretched_.endFrame();
  }
  if (!runs_.empty()) applyClip(nullptr);
  runs_.clear();
  runFirst_ = 0;
  // Cleared only now, because the recorded runs index into it.
  batch_.clear();
  lastDrawCalls_ = drawCalls_;
  SDL_RenderFlush(renderer_.get());
  if (window_) {
    if (captureNext_) {
      captureNext_ = false;
      captured_.clear();
      // Read before presenting, after which SDL no longer vouches for the back buffer. A failed
      // read leaves captured_ empty, and readPixels then tries for itself.
      readBack(captured_);
    }
    SDL_RenderPresent(renderer_.get());
  }
}

bool SdlRenderer::readBack(std::vector<uint8_t>& rgba) const {
  rgba.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
  if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width_ * 4) != 0) {
    logWarn(kTag, "cannot read the window's pixels: %s", SDL_GetError());
    rgba.clear();
    return false;
  }
  return true;
}

// Uses the first source there is: the offscreen surface, the picture captured in endFrame, or a
// fresh read of the output.
bool SdlRenderer::readPixels(std::vector<uint8_t>& rgba) const {
  if (surface_) {
    SDL_RenderFlush(renderer_.get());
    rgba.resize(static_cast<std::size_t>(width_) * height_ * 4);
    const auto* const src = static_cast<const uint8_t*>(surface_->pixels);
    for (int y = 0; y < height_; ++y) {
      // Copied row by row because the surface's pitch may exceed width_ * 4, while the result is
      // packed.
      std::memcpy(rgba.data() + static_cast<std::size_t>(y) * width_ * 4,
                  src + static_cast<std::size_t>(y) * surface_->pitch, static_cast<std::size_t>(width_) * 4);
    }
    return true;
  }
  if (!captured_.empty()) {
    rgba = captured_;
    return true;
  }
  return readBack(rgba);
}

}  // namespace reef
