// fishgame in the browser: the desktop host's wiring, script runner and state dump on the
// page's canvas, stepped from the browser's animation frames. The page passes flags as a
// desktop run takes them (its address's ?args=...) and reaches the game through the
// functions exported below, which its script wraps as fishgame.dump(), fishgame.run(...).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "BuildSettings.h"
#include "DesktopHost.h"
#include "HostOptions.h"
#include "ScriptRunner.h"
#include "StateDump.h"
#include "WebLoop.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlAudio.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"

namespace {
constexpr const char* kTag = "web";
constexpr const char* kDataDir = "/save";
constexpr const char* kAssetsDir = "/assets";

struct WebSession {
  HostOptions options;
  DesktopHost host;
  std::unique_ptr<WebLoop> loop;
  ScriptRunner script;
  std::string answer;  // the text handed to the page last; it stays valid until the next call
};

WebSession& session() {
  static WebSession s;
  return s;
}

bool running() { return session().loop != nullptr; }

void tellPage(const char* what) {
  // clang-format off
  EM_ASM({ if (Module.fishgameStatus) Module.fishgameStatus(UTF8ToString($0)); }, what);
  // clang-format on
}

void endRun() {
  WebSession& s = session();
  emscripten_cancel_main_loop();
  s.host.logSummary();
  s.host.shutdown();
  s.loop.reset();
  reef::Audio::install(nullptr);
  tellPage("ended");
}

void animationFrame() {
  WebSession& s = session();
  s.loop->animationFrame(emscripten_get_now());
  if (reef::Engine::get().isEnded()) endRun();
}

// The saved games are in place: the same start as a desktop window's run.
void start() {
  WebSession& s = session();
  std::string error;
  if (!s.host.prepare(s.options, error)) {
    reef::logError(kTag, "%s", error.c_str());
    tellPage("failed");
    return;
  }
  std::unique_ptr<reef::SdlAudio> audio = reef::SdlAudio::open();
  if (audio) reef::Audio::install(std::move(audio));
  reef::logInfo(kTag, "sound: %s (it starts at the first touch or key)", reef::Audio::get().backendName());
  s.host.launch(s.options.roomId);
  s.loop = WebLoop::open(reef::Engine::get().viewTitle());
  if (!s.loop) {
    reef::logError(kTag, "no WebGL canvas to draw on");
    s.host.shutdown();
    tellPage("failed");
    return;
  }
  if (s.options.frames >= 0) s.loop->limitSteps(s.options.frames);
  tellPage("running");
  emscripten_set_main_loop(animationFrame, 0, 0);
}

}  // namespace

extern "C" {

// The state dump as JSON; "null" before the game runs.
EMSCRIPTEN_KEEPALIVE const char* fishgame_dump() {
  WebSession& s = session();
  s.answer = running() ? StateDump(DumpContext{&s.host.services()}).toJson() : "null";
  return s.answer.c_str();
}

// Runs script commands at once (frames advance synchronously); a finger left down stays
// down for the next call. The failures, or -1 when the text does not parse; each reason
// is logged to the console.
EMSCRIPTEN_KEEPALIVE int fishgame_run(const char* text) {
  WebSession& s = session();
  if (!running() || text == nullptr) return -1;
  std::string error;
  if (!s.script.parse(text, "fishgame.run", error)) {
    reef::logError(kTag, "%s", error.c_str());
    return -1;
  }
  const int failures = s.script.run(*s.loop, StateDump(DumpContext{&s.host.services()}));
  if (reef::Engine::get().isEnded()) endRun();
  return failures;
}

EMSCRIPTEN_KEEPALIVE const char* fishgame_stats() {
  WebSession& s = session();
  s.answer = running() ? s.loop->statsJson() : "null";
  return s.answer.c_str();
}

// The browser's back gesture.
EMSCRIPTEN_KEEPALIVE void fishgame_back() {
  if (running()) session().loop->backKey();
}

EMSCRIPTEN_KEEPALIVE void fishgame_resized() {
  if (running()) session().loop->followCanvasSize();
}

// 1 once every save so far is in the page's storage.
EMSCRIPTEN_KEEPALIVE int fishgame_saved() { return reef::Platform::writableFolderSaved() ? 1 : 0; }

}  // extern "C"

int main(int argc, char** argv) {
  WebSession& s = session();
  std::string error;
  switch (HostOptions::parse(argc, argv, s.options, error)) {
    case HostOptions::Outcome::Run:
      break;
    case HostOptions::Outcome::Error:
      reef::logError(kTag, "%s; playing with the defaults", error.c_str());
      s.options = HostOptions{};
      break;
    default:
      std::printf("fishgame %s\n%s", settings::kVersion, HostOptions::usage().c_str());
      break;
  }
  s.options.headless = false;
  s.options.dataDir = kDataDir;
  s.options.assetsDir = kAssetsDir;
  // The canvas as the page laid it out picks the design resolution, as a window's size does.
  double cssWidth = 0.0;
  double cssHeight = 0.0;
  emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
  const double ratio = emscripten_get_device_pixel_ratio();
  if (cssWidth >= 1.0 && cssHeight >= 1.0) {
    s.options.frameSize =
        reef::Size(static_cast<float>(std::round(cssWidth * ratio)), static_cast<float>(std::round(cssHeight * ratio)));
  }
  // The browser storage is read asynchronously; the game starts once it is in.
  reef::Platform::prepareWritableFolder(kDataDir, start);
  return 0;
}
