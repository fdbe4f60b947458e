// fishgame: runs the game on the desktop. Only headless runs exist so far.
#include <cstdio>
#include <string>

#include "BuildSettings.h"
#include "DesktopHost.h"
#include "HeadlessLoop.h"
#include "HostOptions.h"
#include "ScriptRunner.h"
#include "StateDump.h"

namespace {
constexpr int kUsageError = 2;

int fail(const std::string& message) {
  std::fprintf(stderr, "fishgame: %s\n", message.c_str());
  return kUsageError;
}
}  // namespace

int main(int argc, char** argv) {
  HostOptions options;
  std::string error;
  switch (HostOptions::parse(argc, argv, options, error)) {
    case HostOptions::Outcome::Help:
      std::fputs(HostOptions::usage().c_str(), stdout);
      return 0;
    case HostOptions::Outcome::Version:
      std::printf("fishgame %s\n", settings::kVersion);
      return 0;
    case HostOptions::Outcome::Error:
      return fail(error);
    case HostOptions::Outcome::Run:
      break;
  }
  if (!options.headless) return fail("only headless runs exist yet: add --headless");
  if (options.frames < 0 && options.script.empty()) return fail("--headless needs --frames N or --script FILE");

  ScriptRunner script;
  if (!options.script.empty() && !script.load(options.script, error)) return fail(error);

  DesktopHost host;
  if (!host.prepare(options, error)) return fail(error);
  host.launch();

  HeadlessLoop loop;
  int failures = 0;
  if (!options.script.empty()) {
    const StateDump dump(DumpContext{&host.services()});
    failures = script.run(loop, dump);
  } else {
    loop.run(options.frames);
  }
  host.logSummary();
  host.shutdown();
  return failures > 0 ? 1 : 0;
}
