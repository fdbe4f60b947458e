// Goal 4: the launch to the first rendered frame of the start screen (every sheet loaded),
// against only decoding the images that launch loaded, alternated in one run.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "Samples.h"
#include "engine/render/FrameCache.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Engine.h"

namespace {

// The images of the asset tree that the launch put in the texture cache.
std::vector<std::string> loadedImages() {
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(BenchWorld::assetRoot(), ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string path = it->path().string();
    const std::string ext = it->path().extension().string();
    if (ext != ".png" && ext != ".jpg") continue;
    if (reef::TextureCache::get().find(path) != nullptr) files.push_back(path);
  }
  return files;
}

// Decoding as the engine's textures need it: the file to an RGBA surface.
void decodeAll(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    SDL_Surface* const raw = IMG_Load(file.c_str());
    if (raw == nullptr) continue;
    SDL_Surface* const rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (rgba != nullptr) SDL_FreeSurface(rgba);
  }
}

void BM_StartupToFirstFrame(benchmark::State& state) {
  Samples launches, decodes;
  std::size_t images = 0, sheets = 0;
  double cold = 0.0;
  for (auto _ : state) {
    for (int round = 0; round < 15; ++round) {
      std::unique_ptr<reef::SdlRenderer> screen = reef::SdlRenderer::createOffscreen(1136, 640, 640);
      double launch = 0.0;
      std::vector<std::string> files;
      {
        BenchWorld world;  // empties the texture and frame caches
        reef::Engine::get().setRenderer(screen.get());
        launch = timed([&] { world.launch(); });
        files = loadedImages();
        images = files.size();
        sheets = reef::FrameCache::get().size();
        reef::Engine::get().setRenderer(nullptr);
      }
      if (round == 0) cold = launch;  // tables and fonts are read once per process
      launches.add(launch);
      decodes.add(timed([&] { decodeAll(files); }));
    }
  }
  state.counters["launch_ms"] = launches.median() * 1e3;
  state.counters["decode_ms"] = decodes.median() * 1e3;
  state.counters["ratio"] = launches.median() / decodes.median();
  state.counters["first_launch_ms"] = cold * 1e3;
  state.counters["images"] = static_cast<double>(images);
  state.counters["frames_cached"] = static_cast<double>(sheets);
}
BENCHMARK(BM_StartupToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
