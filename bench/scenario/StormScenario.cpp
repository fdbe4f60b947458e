// The seeded storm as a plain program, for instruction counts under callgrind: the launch,
// the fishing screen, then `frames` storm frames (3600 = one minute of play by default).
// Only the storm frames are counted when run with --collect-atstart=no.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>

#include "BenchWorld.h"

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 3600;
  const int every = argc > 2 ? std::atoi(argv[2]) : 0;  // census every N frames; 0 only at the end
  const int fish = argc > 3 ? std::atoi(argv[3]) : 300;
  const int bullets = argc > 4 ? std::atoi(argv[4]) : 200;
  if (frames <= 0 || fish < 0 || bullets < 0) {
    std::fprintf(stderr, "usage: fish_scenario [frames > 0] [census interval]\n");
    return 2;
  }
  BenchWorld world;
  world.launch();
  if (world.enterFishing() == nullptr) {
    std::fprintf(stderr, "the fishing screen could not be built\n");
    return 1;
  }
  const StormSize size{fish, bullets};
  double slowest = 0.0, total = 0.0;
  CALLGRIND_TOGGLE_COLLECT;
  for (int i = 1; i <= frames; ++i) {
    const double s = world.stormFrame(size);
    total += s;
    if (s > slowest) slowest = s;
    if (every > 0 && i % every == 0) {
      const StormCensus c = world.census();
      std::printf("frame %d: %.3f ms mean, %.3f ms slowest; fish %d bullets %d nets %d coins %d nodes %d; rss %zu MB\n",
                  i, total * 1e3 / i, slowest * 1e3, c.fish, c.bullets, c.nets, c.coins, c.nodes,
                  BenchWorld::residentBytes() >> 20);
      std::fflush(stdout);
    }
  }
  CALLGRIND_TOGGLE_COLLECT;
  const StormCensus c = world.census();
  std::printf("%d storm frames: %.3f ms mean; fish %d bullets %d nets %d coins %d nodes %d\n", frames,
              total * 1e3 / frames, c.fish, c.bullets, c.nets, c.coins, c.nodes);
  return 0;
}
