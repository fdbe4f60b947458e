// Goal 1: a storm frame without rendering (input, timers, actions, contacts, catches), and
// how its cost grows from 100 to 800 fish. Goal 6's peak memory is read after the storm.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "Samples.h"

namespace {

constexpr double kFrameBudget = 1.0 / 60.0;
constexpr int kWarmUpFrames = 150;  // the wave's first fish are in and the first nets open

struct StormRun {
  Samples frames;
  double nets = 0, coins = 0, bullets = 0, fish = 0, nodes = 0;
};

StormRun runStorm(const StormSize& size, int frames) {
  BenchWorld world;
  world.launch();
  world.enterFishing();
  for (int i = 0; i < kWarmUpFrames; ++i) world.stormFrame(size);
  StormRun run;
  run.frames.reserve(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    run.frames.add(world.stormFrame(size));
    // What the frame was made of, as it ended.
    const StormCensus c = world.census();
    run.fish += c.fish;
    run.bullets += c.bullets;
    run.nets += c.nets;
    run.coins += c.coins;
    run.nodes += c.nodes;
  }
  const double n = frames;
  run.fish /= n;
  run.bullets /= n;
  run.nets /= n;
  run.coins /= n;
  run.nodes /= n;
  return run;
}

void BM_StormFrameSimulation(benchmark::State& state) {
  StormRun run;
  for (auto _ : state) run = runStorm(StormSize{300, 200}, 900);
  const double median = run.frames.median();
  state.counters["median_ms"] = median * 1e3;
  state.counters["p99_ms"] = run.frames.quantile(0.99) * 1e3;
  state.counters["budget_pct"] = 100.0 * median / kFrameBudget;
  state.counters["fish"] = run.fish;
  state.counters["bullets"] = run.bullets;
  state.counters["nets"] = run.nets;
  state.counters["coins"] = run.coins;
  state.counters["nodes"] = run.nodes;
  state.counters["peak_rss_MB"] = static_cast<double>(BenchWorld::peakResidentBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StormFrameSimulation)->Iterations(1)->Unit(benchmark::kMillisecond);

// The goal's variable is the number of fish: the storm as it is (200 bullets kept in
// flight) with 100 and with 800 fish. Denser water is hit more often, so nets and coins grow
// with the fish too. For comparison, the same with the bullets following the fish (two for
// every three): catches then grow with fish times bullets, about with the square.
void BM_StormScaling(benchmark::State& state) {
  StormRun small, large, smallScaled, largeScaled;
  for (auto _ : state) {
    small = runStorm(StormSize{100, 200}, 600);
    large = runStorm(StormSize{800, 200}, 600);
    smallScaled = runStorm(StormSize{100, 67}, 600);
    largeScaled = runStorm(StormSize{800, 533}, 600);
  }
  state.counters["ms_100"] = small.frames.median() * 1e3;
  state.counters["ms_800"] = large.frames.median() * 1e3;
  state.counters["ratio_800_100"] = large.frames.median() / small.frames.median();
  state.counters["fish_100"] = small.fish;
  state.counters["fish_800"] = large.fish;
  state.counters["nets_100"] = small.nets;
  state.counters["nets_800"] = large.nets;
  state.counters["nodes_100"] = small.nodes;
  state.counters["nodes_800"] = large.nodes;
  state.counters["scaled_ms_100"] = smallScaled.frames.median() * 1e3;
  state.counters["scaled_ms_800"] = largeScaled.frames.median() * 1e3;
  state.counters["scaled_ratio"] = largeScaled.frames.median() / smallScaled.frames.median();
  state.counters["scaled_nets_100"] = smallScaled.nets;
  state.counters["scaled_nets_800"] = largeScaled.nets;
}
BENCHMARK(BM_StormScaling)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
