// fishgame: runs the game on the desktop, in a window or headless.
#include <SDL2/SDL.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "BuildSettings.h"
#include "DesktopHost.h"
#include "FrameDriver.h"
#include "FrameStats.h"
#include "HeadlessLoop.h"
#include "HostOptions.h"
#include "ScriptRunner.h"
#include "SessionRecorder.h"
#include "StateDump.h"
#include "WindowLoop.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlAudio.h"
#include "engine/core/Clock.h"
#include "engine/core/Language.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace {
constexpr int kUsageError = 2;
// Distinct from the others so scripts (run.sh) can fall back to a headless run.
constexpr int kNoWindow = 3;

int fail(const std::string& message, int code = kUsageError) {
  std::fprintf(stderr, "fishgame: %s\n", message.c_str());
  return code;
}

// Whatever went to standard output (a dump, the help) must have arrived: a full disk or a
// closed pipe is a failed run, not a quiet one.
bool outputArrived() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

// Video and audio subsystems are started on demand by the backends; this ends SDL after them.
struct SdlSession {
  ~SdlSession() { SDL_Quit(); }
};
}  // namespace

int main(int argc, char** argv) {
  HostOptions options;
  std::string error;
  switch (HostOptions::parse(argc, argv, options, error)) {
    case HostOptions::Outcome::Help:
      std::fputs(HostOptions::usage().c_str(), stdout);
      return outputArrived() ? 0 : fail("cannot write to standard output", 1);
    case HostOptions::Outcome::Version:
      std::printf("fishgame %s\n", settings::kVersion);
      return outputArrived() ? 0 : fail("cannot write to standard output", 1);
    case HostOptions::Outcome::Error:
      return fail(error);
    case HostOptions::Outcome::Run:
      break;
  }
  if (options.headless && options.frames < 0 && options.script.empty()) {
    return fail("--headless needs --frames N or --script FILE");
  }
  if (options.headless && !options.record.empty()) {
    return fail("--record writes a window session; a headless run has its script already");
  }
  if (!options.record.empty()) {
    // Whatever the player did not fix is fixed now and written down, so the replay meets
    // the same seed, day and language.
    if (!options.seedGiven) {
      options.seed = std::random_device()();
      options.seedGiven = true;
    }
    if (options.date.empty()) options.date = reef::Clock::today();
    if (options.lang.empty()) options.lang = reef::deviceLanguage() == reef::Language::Chinese ? "zh" : "en";
  }

  ScriptRunner script;
  if (!options.script.empty() && !script.load(options.script, error)) return fail(error);

  const SdlSession sdl;
  DesktopHost host;
  if (!host.prepare(options, error)) return fail(error);
  // Headless runs stay silent (the recording backend) unless sound is asked for.
  if (!options.headless || options.audio) {
    std::unique_ptr<reef::SdlAudio> audio = reef::SdlAudio::open();
    if (audio) reef::Audio::install(std::move(audio));
  }
  reef::logInfo("fishgame", "sound: %s", reef::Audio::get().backendName());
  // The window opens before the launch, so that every picture the game decodes goes
  // straight up to its device and is never held twice.
  std::unique_ptr<WindowLoop> window;
  if (!options.headless) {
    window = WindowLoop::open("fishgame");
    if (!window) {
      host.shutdown();
      reef::Audio::install(nullptr);
      return fail("cannot open a window (no display?); --headless runs without one", kNoWindow);
    }
  }
  // The window's real pixels picked the design resolution, whatever --size asked.
  if (window) options.frameSize = reef::Engine::get().getFrameSize();
  host.launch(options.roomId);

  SessionRecorder recorder;
  std::unique_ptr<FrameDriver> driver;
  if (window) {
    window->followLaunch();
    if (!options.record.empty()) {
      if (!recorder.open(options.record, options, error)) {
        host.shutdown();
        reef::Audio::install(nullptr);
        return fail(error, 1);
      }
      window->record(&recorder);
    }
    driver = std::move(window);
  } else {
    driver = std::make_unique<HeadlessLoop>();
  }

  FrameStats stats;
  if (!options.frameStats.empty()) driver->watchFrames(&stats);

  int failures = 0;
  if (!options.script.empty()) {
    const StateDump dump(DumpContext{&host.services()});
    failures = script.run(*driver, dump);
  } else if (options.headless) {
    static_cast<HeadlessLoop&>(*driver).run(options.frames);
  } else {
    static_cast<WindowLoop&>(*driver).run(options.frames);
  }
  recorder.finish(reef::Engine::get().getFrameCount());
  if (!options.screenshot.empty()) {
    if (reef::Engine::get().isEnded()) {
      failures += fail("the game ended; no frame left for the screenshot " + options.screenshot, 1);
    } else if (!driver->screenshot(options.screenshot, error)) {
      failures += fail(error, 1);
    }
  }
  if (!options.frameStats.empty()) {
    driver->watchFrames(nullptr);
    std::fprintf(stderr, "%s\n", stats.summaryLine().c_str());
    if (!stats.write(options.frameStats, error)) failures += fail(error, 1);
  }
  host.logSummary();
  host.shutdown();
  driver.reset();
  reef::Audio::install(nullptr);
  if (!outputArrived()) failures += fail("cannot write to standard output", 1);
  return failures > 0 ? 1 : 0;
}
