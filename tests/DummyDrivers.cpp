// Every unit test executable runs on SDL's dummy video and audio drivers unless the caller
// chose others: no display or sound card is needed, and no system video stack (with its
// threads and thread-local storage, which upset the leak checker at exit) is loaded. Set
// here rather than through CTest, whose test discovery splits a two-variable ENVIRONMENT
// into a property of its own and kept only the first.
#include <cstdlib>

namespace {
const bool kDummyDrivers = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
}  // namespace
