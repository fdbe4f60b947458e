// Goal 3: drawing the storm frame at 1136 x 640 on the software surface, against drawing the
// very same textured triangles with plain SDL calls (one geometry call per run of one
// texture and blend mode, vertices already in pixels) on a second software surface.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "BenchWorld.h"
#include "Samples.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/SdlRenderer.h"
#include "engine/Texture.h"
#include "game/GameScene.h"

namespace {

constexpr int kWidth = 1136;
constexpr int kHeight = 640;

struct Batch {
  const reef::Texture* texture;
  reef::BlendMode mode;
  std::vector<SDL_Vertex> vertices;  // in pixels
};

// Takes down what the scene draws, merged into runs the way a careful hand would batch.
class RecordingRenderer : public reef::Renderer {
 public:
  bool drawsPixels() const override { return true; }
  void beginFrame(const reef::Rgba&) override { batches.clear(); }
  void drawTriangles(const reef::Texture* texture, const reef::Vertex* v, int count, reef::BlendMode mode) override {
    if (batches.empty() || batches.back().texture != texture || batches.back().mode != mode) {
      batches.push_back({texture, mode, {}});
    }
    for (int i = 0; i < count; ++i) {
      SDL_Vertex out;
      out.position = {std::round(v[i].pos.x), std::round(static_cast<float>(kHeight) - v[i].pos.y)};
      out.color = {v[i].color.r, v[i].color.g, v[i].color.b, v[i].color.a};
      out.tex_coord = {v[i].uv.x, v[i].uv.y};
      batches.back().vertices.push_back(out);
    }
  }
  void pushClip(const reef::Rect&) override {}
  void popClip() override {}
  void endFrame() override {}
  std::vector<Batch> batches;
};

struct PlainSdl {
  PlainSdl() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  }
  ~PlainSdl() {
    for (auto& [tex, device] : textures) SDL_DestroyTexture(device);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (surface != nullptr) SDL_FreeSurface(surface);
  }
  SDL_Texture* deviceFor(const reef::Texture* texture) {
    if (texture == nullptr) return nullptr;
    auto found = textures.find(texture);
    if (found != textures.end()) return found->second;
    SDL_Texture* const device = SDL_CreateTextureFromSurface(renderer, texture->surface());
    textures[texture] = device;
    return device;
  }
  void draw(const std::vector<Batch>& batches) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const Batch& b : batches) {
      SDL_Texture* const device = devices[&b];
      if (device != nullptr) {
        SDL_SetTextureBlendMode(device, b.mode == reef::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
      }
      SDL_RenderGeometry(renderer, device, b.vertices.data(), static_cast<int>(b.vertices.size()), nullptr, 0);
    }
    SDL_RenderFlush(renderer);
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::map<const reef::Texture*, SDL_Texture*> textures;
  std::map<const Batch*, SDL_Texture*> devices;
};

void BM_StormFrameRender(benchmark::State& state) {
  Samples ours, plain;
  std::size_t triangles = 0, runs = 0;
  int drawCalls = 0;
  for (auto _ : state) {
    BenchWorld world;
    world.launch();
    world.enterFishing();
    const StormSize size{300, 200};
    for (int i = 0; i < 150; ++i) world.stormFrame(size);
    std::unique_ptr<reef::SdlRenderer> offscreen = reef::SdlRenderer::createOffscreen(kWidth, kHeight, kHeight);
    if (!offscreen) {
      state.SkipWithError("no software surface");
      return;
    }
    RecordingRenderer recorder;
    PlainSdl reference;
    for (int frame = 0; frame < 20; ++frame) {
      world.stormFrame(size);  // simulation only; the two draws below are what is compared
      reef::Scene* const scene = reef::Engine::get().getRunningScene();
      recorder.beginFrame(reef::Rgba{0, 0, 0, 255});
      scene->visit(recorder, reef::Transform{}, 1.0f);
      reference.devices.clear();
      for (const Batch& b : recorder.batches) reference.devices[&b] = reference.deviceFor(b.texture);
      for (int rep = 0; rep < 3; ++rep) {
        ours.add(timed([&] {
          offscreen->beginFrame(reef::Rgba{0, 0, 0, 255});
          scene->visit(*offscreen, reef::Transform{}, 1.0f);
          offscreen->endFrame();
        }));
        plain.add(timed([&] { reference.draw(recorder.batches); }));
      }
      drawCalls = offscreen->drawCallsLastFrame();
      runs = recorder.batches.size();
      triangles = 0;
      for (const Batch& b : recorder.batches) triangles += b.vertices.size() / 3;
    }
  }
  state.counters["ours_ms"] = ours.median() * 1e3;
  state.counters["plain_sdl_ms"] = plain.median() * 1e3;
  state.counters["ratio"] = ours.median() / plain.median();
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["our_draw_calls"] = drawCalls;
  state.counters["plain_runs"] = static_cast<double>(runs);
}
BENCHMARK(BM_StormFrameRender)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
