// Goal 5: one key-value write (set, then flush) on the real SQLite store, median and p99;
// and one whole shot of the fishing screen (price charged and stored, the bullet launched).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "BenchWorld.h"
#include "Samples.h"
#include "engine/platform/Store.h"
#include "engine/scene/Engine.h"
#include "game/GameScene.h"

namespace {

void BM_StoreSetFlush(benchmark::State& state) {
  Samples writes;
  for (auto _ : state) {
    BenchWorld world;  // a fresh store file in a scratch folder
    reef::Store& store = reef::Store::get();
    for (int i = 0; i < 5000; ++i) {
      const std::string value = std::to_string(1000000 + i * 37);
      writes.add(timed([&] {
        store.setString("gold", value);
        store.flush();
      }));
    }
  }
  state.counters["median_us"] = writes.median() * 1e6;
  state.counters["p99_us"] = writes.quantile(0.99) * 1e6;
  state.counters["max_us"] = writes.quantile(1.0) * 1e6;
}
BENCHMARK(BM_StoreSetFlush)->Iterations(1)->Unit(benchmark::kMillisecond);

// The finger is down and the fire interval has passed: checkTouchStatus charges the shot
// (the panel's label and the scrambled gold write) and the cannon launches the bullet.
// Back to back (arg 0), and with a pause between shots in which the store's worker folds
// its log, as it does between the shots of play (arg: the pause in ms).
void BM_ShotWholeCost(benchmark::State& state) {
  const auto pause = std::chrono::milliseconds(state.range(0));
  const int count = pause.count() == 0 ? 2000 : 200;
  Samples shots;
  for (auto _ : state) {
    BenchWorld world;
    world.launch();
    GameScene* const scene = world.enterFishing();
    world.playFrames(2);  // the finger's press reaches the screen
    for (int i = 0; i < count; ++i) {
      shots.add(timed([&] { scene->checkTouchStatus(static_cast<float>(GameScene::kFireInterval) + 0.01f); }));
      if (i % 50 == 49) world.playFrames(1);  // let the bullets leave
      std::this_thread::sleep_for(pause);
    }
  }
  state.counters["median_us"] = shots.median() * 1e6;
  state.counters["p99_us"] = shots.quantile(0.99) * 1e6;
  state.counters["p99_frame_pct"] = 100.0 * shots.quantile(0.99) * 60.0;
}
BENCHMARK(BM_ShotWholeCost)->Arg(0)->Arg(25)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
