// fish-sea-check: runs an automation script headless exactly as fishgame does (the same
// flags, the same host, the same dumps) and watches the sea after every frame: no fish
// shows up partly in view, no caught fish outlives its death animation, and ordinary fish
// are back within 5 s of each formation leaving. Prints the figures; exit 1 if a check failed.
//
//   fish-sea-check --headless --script FILE [any fishgame flag]
#include <cstdio>
#include <string>

#include "DesktopHost.h"
#include "HeadlessLoop.h"
#include "HostOptions.h"
#include "ScriptRunner.h"
#include "SeaWatch.h"
#include "StateDump.h"
#include "engine/audio/Audio.h"

namespace {

class WatchedLoop : public HeadlessLoop {
 public:
  explicit WatchedLoop(SeaWatch& watch) : watch_(watch) {}
  bool step() override {
    const bool going = HeadlessLoop::step();
    watch_.observe();
    return going;
  }

 private:
  SeaWatch& watch_;
};

}  // namespace

int main(int argc, char** argv) {
  HostOptions options;
  std::string error;
  if (HostOptions::parse(argc, argv, options, error) != HostOptions::Outcome::Run || !options.headless ||
      options.script.empty()) {
    std::fprintf(stderr, "fish-sea-check: %s\nusage: fish-sea-check --headless --script FILE [fishgame flags]\n",
                 error.empty() ? "wants --headless and --script" : error.c_str());
    return 2;
  }
  ScriptRunner script;
  if (!script.load(options.script, error)) {
    std::fprintf(stderr, "fish-sea-check: %s\n", error.c_str());
    return 2;
  }
  DesktopHost host;
  if (!host.prepare(options, error)) {
    std::fprintf(stderr, "fish-sea-check: %s\n", error.c_str());
    return 2;
  }
  host.launch(options.roomId);
  SeaWatch watch;
  int failures = 0;
  {
    WatchedLoop loop(watch);
    const StateDump dump(DumpContext{&host.services()});
    failures = script.run(loop, dump);
  }
  const bool held = watch.report(stdout);
  host.shutdown();
  reef::Audio::install(nullptr);
  return held && failures == 0 ? 0 : 1;
}
