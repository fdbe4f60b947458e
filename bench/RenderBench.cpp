// Goal 3: the drawn frame, as the window runs it. A real window renderer on SDL's dummy video
// driver (software, batched: our draw calls only queue, and SDL rasterises the queue when
// the frame is presented), so the engine's own frame timings split each frame into our
// side (walking the scene, transforms, batching, building vertices: `draw`) and the
// rasteriser's (`present`). At the worst realistic load and at the storm, and drawn-frame
// cost from 100 to 800 fish.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "BenchWorld.h"
#include "Samples.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/ParticleEmitter.h"
#include "fish/FishLogic.h"
#include "game/GameScene.h"

namespace {

constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr int kWarmFrames = 150;
constexpr int kMeasuredFrames = 300;
constexpr int kBombWarmFrames = 600;

struct DrawnFrames {
  Samples ours, rasteriser, whole;
  int drawCalls = 0;
  int effects = 0;  // particle effects playing after the bomb
};

// A window on the dummy video driver (or the one SDL_VIDEODRIVER names: x11 with a DISPLAY
// draws into a real window), set up before the world so that pictures go straight to its
// device as the game decodes them, the way the window host runs.
class DummyWindow {
 public:
  DummyWindow() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
      renderer_ = reef::SdlRenderer::createWindow("bench", kWidth, kHeight, kHeight);
  }
  ~DummyWindow() {
    reef::Engine::get().setRenderer(nullptr);
    renderer_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  reef::SdlRenderer* get() const { return renderer_.get(); }

 private:
  std::unique_ptr<reef::SdlRenderer> renderer_;
};

// What happens after the warm-up, before the measured frames.
enum class Moment { Play, Bomb, Tide };

bool drawStorm(const StormSize& size, DrawnFrames& out, benchmark::State& state, Moment moment = Moment::Play,
               int measuredFrames = kMeasuredFrames) {
  const DummyWindow window;
  if (window.get() == nullptr) {
    state.SkipWithError("no window on the dummy video driver");
    return false;
  }
  BenchWorld world;
  reef::Engine& engine = reef::Engine::get();
  world.launch();
  world.enterFishing();
  engine.setRenderer(window.get());
  engine.setRendering(true);
  for (int i = 0; i < kWarmFrames; ++i) world.stormFrame(size);
  if (moment == Moment::Tide) {
    for (int i = 0; i < kBombWarmFrames; ++i) world.stormFrame(size);
    FishLogic& logic = world.scene()->getFishLogic();
    if (logic.canCallFishGroup()) logic.callFishGroup();
  }
  if (moment == Moment::Bomb) {
    // Ten more seconds, so the slow big fish (the ones that explode) are in the water.
    for (int i = 0; i < kBombWarmFrames; ++i) world.stormFrame(size);
    world.scene()->killScreenFish();
    for (const reef::Node* child : world.scene()->getChildren()) {
      out.effects += dynamic_cast<const reef::ParticleEmitter*>(child) != nullptr;
    }
  }
  reef::FrameTimes times;
  engine.setFrameTimes(&times);
  for (int i = 0; i < measuredFrames; ++i) {
    world.stormFrame(size);
    out.ours.add(times.draw * 1e-3);
    out.rasteriser.add(times.present * 1e-3);
    out.whole.add((times.input + times.timers + times.actions + times.contacts + times.draw + times.present) * 1e-3);
  }
  engine.setFrameTimes(nullptr);
  out.drawCalls = window.get()->drawCallsLastFrame();
  return true;
}

void report(benchmark::State& state, const DrawnFrames& f) {
  state.counters["ours_ms"] = f.ours.median() * 1e3;
  state.counters["rasteriser_ms"] = f.rasteriser.median() * 1e3;
  state.counters["ours_vs_rasteriser"] = f.ours.median() / f.rasteriser.median();
  state.counters["frame_ms"] = f.whole.median() * 1e3;
  state.counters["frame_p99_ms"] = f.whole.quantile(0.99) * 1e3;
  state.counters["frame_max_ms"] = f.whole.quantile(1.0) * 1e3;
  state.counters["rasteriser_max_ms"] = f.rasteriser.quantile(1.0) * 1e3;
  state.counters["draw_calls"] = f.drawCalls;
  if (f.effects > 0) state.counters["effects"] = f.effects;
}

// The worst a player makes: about 90 fish, the cannon at level 10 firing and a few shots in
// flight, their nets and catch effects (arg 0), and the storm (arg 1).
void BM_DrawnFrame(benchmark::State& state) {
  const StormSize size = state.range(0) == 0 ? StormSize{90, 6} : StormSize{300, 200};
  DrawnFrames frames;
  for (auto _ : state) {
    if (!drawStorm(size, frames, state)) return;
  }
  report(state, frames);
}
BENCHMARK(BM_DrawnFrame)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The realistic load through one of the game's heaviest moments.
void drawMoment(benchmark::State& state, Moment moment, int measuredFrames) {
  DrawnFrames frames;
  for (auto _ : state) {
    if (!drawStorm(StormSize{90, 6}, frames, state, moment, measuredFrames)) return;
  }
  report(state, frames);
}

// The worst frames a player meets: the bomb, every fish on the screen dying at once with
// its coins and the big ones' explosions, and the 1.5 s after it.
void BM_DrawnBomb(benchmark::State& state) { drawMoment(state, Moment::Bomb, 90); }
BENCHMARK(BM_DrawnBomb)->Iterations(1)->Unit(benchmark::kMillisecond);

// A called fish tide: the fish rush out, the new water and the banner come in, and the
// formation swims in behind them, over six seconds.
void BM_DrawnTide(benchmark::State& state) { drawMoment(state, Moment::Tide, 360); }
BENCHMARK(BM_DrawnTide)->Iterations(1)->Unit(benchmark::kMillisecond);

// Drawn-frame cost (our side plus the rasteriser) as the fish grow, the shots held at the
// realistic few; the ratio 800/100 should stay under 8.
void BM_DrawnScaling(benchmark::State& state) {
  DrawnFrames small, large;
  for (auto _ : state) {
    if (!drawStorm(StormSize{100, 6}, small, state) || !drawStorm(StormSize{800, 6}, large, state)) return;
  }
  state.counters["fish100_ms"] = (small.ours.median() + small.rasteriser.median()) * 1e3;
  state.counters["fish800_ms"] = (large.ours.median() + large.rasteriser.median()) * 1e3;
  state.counters["ours100_ms"] = small.ours.median() * 1e3;
  state.counters["ours800_ms"] = large.ours.median() * 1e3;
  state.counters["ratio_800_100"] =
      (large.ours.median() + large.rasteriser.median()) / (small.ours.median() + small.rasteriser.median());
}
BENCHMARK(BM_DrawnScaling)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
