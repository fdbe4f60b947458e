// Goal 6: an hour of play at the fixed step, as fast as the machine runs it: the finger held
// down (a shot every 0.4 s), the spawner and its formation waves every 300 s. Memory and the
// scene's node count after the first five minutes against the end of the hour.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "engine/core/Object.h"
#include "engine/scene/Engine.h"

namespace {

constexpr int kFramesPerMinute = 60 * 60;

void BM_SoakOneHour(benchmark::State& state) {
  double rssEarly = 0, rssLate = 0, nodesEarly = 0, nodesLate = 0, peakNodes = 0;
  for (auto _ : state) {
    BenchWorld world;
    world.launch();
    world.enterFishing();
    // Averages over a minute at each end: the fish count breathes with the spawner.
    for (int minute = 0; minute < 60; ++minute) {
      double nodes = 0;
      for (int f = 0; f < kFramesPerMinute; ++f) {
        world.playFrames(1);
        if (f % 60 == 0) {
          const double n = world.census().nodes;
          nodes += n / 60.0;
          if (n > peakNodes) peakNodes = n;
        }
      }
      if (minute == 4) {
        rssEarly = static_cast<double>(BenchWorld::residentBytes());
        nodesEarly = nodes;
      }
      if (minute == 59) {
        rssLate = static_cast<double>(BenchWorld::residentBytes());
        nodesLate = nodes;
      }
    }
  }
  state.counters["rss_min5_MB"] = rssEarly / (1024.0 * 1024.0);
  state.counters["rss_min60_MB"] = rssLate / (1024.0 * 1024.0);
  state.counters["rss_growth_pct"] = 100.0 * (rssLate - rssEarly) / rssEarly;
  state.counters["nodes_min5"] = nodesEarly;
  state.counters["nodes_min60"] = nodesLate;
  state.counters["nodes_growth_pct"] = 100.0 * (nodesLate - nodesEarly) / nodesEarly;
  state.counters["nodes_peak"] = peakNodes;
}
BENCHMARK(BM_SoakOneHour)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
