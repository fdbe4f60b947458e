/*
 * Runs the game in an SDL window, one engine frame per call of step. Each step waits for its start
 * time, drains SDL's event queue into reef::Input, and then lets the engine run a frame with the
 * time gone since the last one. Scripted touches and keys are pushed into that same queue, so
 * pumpEvents is the one place where input is converted, filtered and handed to the recorder. The
 * engine holds a plain pointer to the renderer owned here, from the constructor until the
 * destructor takes it back. followLaunch has to run after the game has launched, since it reads
 * what the launch set.
 */
#include "WindowLoop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "FrameStats.h"
#include "ScreenCapture.h"
#include "SessionRecorder.h"
#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Input.h"

namespace {
constexpr const char* kTag = "window";
constexpr int kFinger = 0;
// The frame period the game asked for at launch (1/60 s).
std::chrono::steady_clock::duration period() {
  // The cast cuts the interval down to whole clock ticks, so that deadlines can be added up
  // without floating-point time points.
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(reef::Engine::get().getAnimationInterval()));
}
// A sleep may end this much late; the rest of the wait is spent watching the clock.
constexpr auto kSleepSlack = std::chrono::microseconds(250);
// Frames before vsync's rate is judged (the first ones load and stall), and frames judged.
constexpr int kVSyncSettle = 60;
constexpr int kVSyncJudged = 120;
// A share of the wanted frame time: at 1/60 s (16.67 ms) a mean between about 16.33 and 17.0 ms
// passes.
constexpr double kVSyncTolerance = 0.02;

double millis(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

// Keys that come out as Unknown are dropped by pumpEvents; F11 is handled there before this
// mapping is asked.
reef::Key WindowLoop::keyOf(int sdlKey) {
  switch (sdlKey) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return reef::Key::Back;
    case SDLK_RETURN:
      return reef::Key::Enter;
    case SDLK_SPACE:
      return reef::Key::Space;
    default:
      return reef::Key::Unknown;
  }
}

// One scale serves both axes, because the design height is fixed and the width follows the window.
// With a window 320 high and a design height of 640 the scale is 2, so (100, 20) becomes (200, 640
// - 40) = (200, 600). A window without height falls back to scale 1 instead of dividing by zero.
reef::Vec2 WindowLoop::toDesign(const reef::Vec2& p, const reef::Size& window, float designHeight) {
  const float scale = window.height > 0.0f ? designHeight / window.height : 1.0f;
  return reef::Vec2(p.x * scale, designHeight - p.y * scale);
}

// Undoes toDesign: with the same sizes the scale is 0.5, and (200, 600) goes back to (100, 20).
// The flip has to come before the scaling here, as the design height is in design points.
reef::Vec2 WindowLoop::toWindow(const reef::Vec2& p, const reef::Size& window, float designHeight) {
  const float scale = designHeight > 0.0f ? window.height / designHeight : 1.0f;
  return reef::Vec2(p.x * scale, (designHeight - p.y) * scale);
}

std::unique_ptr<WindowLoop> WindowLoop::open(const std::string& title) {
  reef::Engine& engine = reef::Engine::get();
  const reef::Size frame = engine.getFrameSize();
  std::unique_ptr<reef::SdlRenderer> renderer =
      reef::SdlRenderer::createWindow(title, static_cast<int>(std::lround(frame.width)),
                                      static_cast<int>(std::lround(frame.height)), engine.getDesignResolution().height);
  // The constructor uses the renderer without testing it, so a failed window must stop here.
  if (!renderer) return nullptr;
  SDL_SetWindowResizable(renderer->window(), SDL_TRUE);
  return std::make_unique<WindowLoop>(std::move(renderer));
}

WindowLoop::WindowLoop(std::unique_ptr<reef::SdlRenderer> renderer)
    : renderer_(std::move(renderer)), designHeight_(reef::Engine::get().getDesignResolution().height) {
  reef::Engine& engine = reef::Engine::get();
  engine.setRenderer(renderer_.get());
  engine.setRendering(true);
  followWindowSize();
  // Rates are whole numbers, so a 59.94 Hz display may report 59; one either side of 60 is let
  // through and checkVSync measures the real rate later. setVSync is tried only for such displays,
  // and if it fails the timer stays in charge.
  const int refresh = renderer_->displayRefreshRate();
  if (refresh >= 59 && refresh <= 61 && renderer_->setVSync(true)) {
    pacing_ = Pacing::VSync;
    reef::logInfo(kTag, "pacing: vsync at %d Hz", refresh);
  } else {
    reef::logInfo(kTag, "pacing: a timer at 60 Hz (the display reports %d Hz)", refresh);
  }
  // Gives the first step a real starting point; the time spent launching after this is cut to
  // kLongestStep.
  lastStart_ = Clock::now();
}

WindowLoop::~WindowLoop() {
  reef::Engine& engine = reef::Engine::get();
  // Another renderer may have been installed since; only our own is taken away, so the engine is
  // not left pointing at a destroyed one.
  if (engine.getRenderer() == renderer_.get()) engine.setRenderer(nullptr);
}

// The view's width follows the output's shape: a design height of 640 on 1920x1080 pixels gives
// 640 * 1920 / 1080, about 1138 points. designHeight_ is refreshed first, because the view here
// and later mouse conversions depend on it.
void WindowLoop::followLaunch() {
  const reef::Engine& engine = reef::Engine::get();
  SDL_SetWindowTitle(renderer_->window(), engine.viewTitle().c_str());
  designHeight_ = engine.getDesignResolution().height;
  const float pw = static_cast<float>(renderer_->pixelWidth());
  const float ph = static_cast<float>(std::max(1, renderer_->pixelHeight()));
  renderer_->setView(reef::Rect(0, 0, designHeight_ * pw / ph, designHeight_));
  followWindowSize();
}

// Measured in window coordinates, the unit of SDL's mouse events, which can differ from the
// renderer's pixels on a high-density display. Both sides are at least 1.
reef::Size WindowLoop::windowSize() const {
  int w = 1;
  int h = 1;
  SDL_GetWindowSize(renderer_->window(), &w, &h);
  return reef::Size(static_cast<float>(std::max(1, w)), static_cast<float>(std::max(1, h)));
}

void WindowLoop::followWindowSize() {
  renderer_->followOutputSize();
  // The design resolution picked at launch stays; only the frame (and so the visible width) moves.
  reef::Engine::get().setFrameSize(
      reef::Size(static_cast<float>(renderer_->pixelWidth()), static_cast<float>(renderer_->pixelHeight())));
}

// The windowed size is saved only on the way into full screen, while SDL still reports it; on the
// way out it is put back. SDL_WINDOW_FULLSCREEN_DESKTOP contains the plain full-screen bit, so the
// test for any common bit recognises both modes.
void WindowLoop::toggleFullScreen() {
  SDL_Window* const window = renderer_->window();
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full) SDL_GetWindowSize(window, &windowedWidth_, &windowedHeight_);
  if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    reef::logWarn(kTag, "cannot toggle full screen: %s", SDL_GetError());
  }
  // Some window systems restore the window without telling SDL its size: say it ourselves.
  if (full && windowedWidth_ > 0 && windowedHeight_ > 0) SDL_SetWindowSize(window, windowedWidth_, windowedHeight_);
  followWindowSize();
}

// The recorder is borrowed and must outlive its use here. While one is set, step uses the fixed
// interval instead of measured time.
void WindowLoop::record(SessionRecorder* recorder) {
  recorder_ = recorder;
  if (recorder_ != nullptr) recorder_->start(reef::Engine::get().getFrameCount());
}

void WindowLoop::pumpEvents() {
  reef::Input& input = reef::Input::get();
  const reef::Size size = windowSize();
  // The frame these inputs reach the game in.
  const uint64_t frame = reef::Engine::get().getFrameCount();
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT:
        if (recorder_ != nullptr) recorder_->close(frame);
        // The base class must be named: this class's own closeRequest queues another SDL_QUIT,
        // which this loop would poll again without end. The recorder is told first, with the frame
        // at which the session closes.
        FrameDriver::closeRequest();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          followWindowSize();
          if (recorder_ != nullptr) {
            recorder_->remark("frame " + std::to_string(frame) + ": the window was resized to " +
                              std::to_string(e.window.data1) + "x" + std::to_string(e.window.data2) +
                              "; the replay keeps the first size");
          }
        }
        // SDL also queues SDL_QUIT when the last window closes, so one click can reach both
        // branches; closing twice has to stay harmless.
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          if (recorder_ != nullptr) recorder_->close(frame);
          FrameDriver::closeRequest();
        }
        break;
      case SDL_MOUSEBUTTONDOWN: {
        // mouseHeld_ keeps touches paired: a second press is ignored until the release, and a
        // release or a move counts only after a press. Hovering therefore never reaches the game.
        if (e.button.button != SDL_BUTTON_LEFT || mouseHeld_) break;
        mouseHeld_ = true;
        const reef::Vec2 at = toDesign(reef::Vec2(e.button.x, e.button.y), size, designHeight_);
        input.queueTouchBegan(kFinger, at);
        if (recorder_ != nullptr) recorder_->fingerDown(frame, at);
        break;
      }
      case SDL_MOUSEMOTION: {
        if (!mouseHeld_) break;
        const reef::Vec2 at = toDesign(reef::Vec2(e.motion.x, e.motion.y), size, designHeight_);
        input.queueTouchMoved(kFinger, at);
        if (recorder_ != nullptr) recorder_->fingerMove(frame, at);
        break;
      }
      case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT || !mouseHeld_) break;
        mouseHeld_ = false;
        const reef::Vec2 at = toDesign(reef::Vec2(e.button.x, e.button.y), size, designHeight_);
        input.queueTouchEnded(kFinger, at);
        if (recorder_ != nullptr) recorder_->fingerUp(frame, at);
        break;
      }
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11) {
          // Key repeat is ignored, or holding F11 would flip the mode back and forth.
          if (e.key.repeat == 0) toggleFullScreen();
        } else if (keyOf(e.key.keysym.sym) != reef::Key::Unknown) {
          input.queueKeyPressed(keyOf(e.key.keysym.sym));
        }
        break;
      case SDL_KEYUP:
        if (keyOf(e.key.keysym.sym) != reef::Key::Unknown) input.queueKeyReleased(keyOf(e.key.keysym.sym));
        // The game acts on the back key's release; a script's "back" gives both at once.
        if (recorder_ != nullptr && keyOf(e.key.keysym.sym) == reef::Key::Back) recorder_->backKey(frame);
        break;
      default:
        break;
    }
  }
}

double WindowLoop::stepSeconds() const { return reef::Engine::get().getAnimationInterval(); }

// On the timer, each deadline is the previous one plus a period, not the current time plus a
// period, so small errors do not add up. With a 16.67 ms period, a frame due at 100 ms that starts
// at 105 leaves the next due at 116.67; one that starts at 120 is over a period late and moves the
// schedule to 120. Under vsync nothing waits here and the result is 0.
double WindowLoop::waitForFrame() {
  const Clock::time_point before = Clock::now();
  if (pacing_ == Pacing::VSync) {
    deadline_ = before;
    return 0.0;
  }
  // An empty deadline marks a schedule not yet begun: the first frame starts at once.
  deadline_ = deadline_ == Clock::time_point{} ? before : deadline_ + period();
  if (before >= deadline_) {
    // Late: this frame starts now. Less than a frame late, the schedule stays and the next
    // frames catch up; more, and the schedule starts again from here.
    if (before - deadline_ > period()) deadline_ = before;
    return 0.0;
  }
  std::this_thread::sleep_until(deadline_ - kSleepSlack);
  while (Clock::now() < deadline_) {
  }
  return millis(Clock::now() - before);
}

// Counts animated frames and judges once. Frame 60 sets the starting time and frame 180 ends the
// measurement, so exactly 120 intervals lie between them: 2.0 s gives a mean of 16.67 ms and vsync
// stays, while 1.0 s gives 8.33 ms and the timer takes over. After that the counter is past the
// limit and calls return at once.
void WindowLoop::checkVSync(Clock::time_point frameStart) {
  if (pacing_ != Pacing::VSync || vsyncFrames_ > kVSyncSettle + kVSyncJudged) return;
  if (vsyncFrames_ == kVSyncSettle) vsyncFrom_ = frameStart;
  if (vsyncFrames_ == kVSyncSettle + kVSyncJudged) {
    const double mean = std::chrono::duration<double>(frameStart - vsyncFrom_).count() / kVSyncJudged;
    const double wanted = stepSeconds();
    if (std::fabs(mean - wanted) > kVSyncTolerance * wanted) {
      reef::logInfo(kTag, "vsync gives %.2f fps, not %.2f: pacing by a timer instead", 1.0 / mean, 1.0 / wanted);
      renderer_->setVSync(false);
      pacing_ = Pacing::Timer;
      // Clears any old schedule, so that the next waitForFrame begins a new one from its own time.
      deadline_ = Clock::time_point{};
    }
  }
  ++vsyncFrames_;
}

bool WindowLoop::step() {
  reef::Engine& engine = reef::Engine::get();
  if (engine.isEnded()) return false;
  // Waiting comes before reading input, so that the frame already sees events that arrived during
  // the wait.
  const double waited = waitForFrame();

  // The stats' own clock first: the input timed from `start` then lies inside the frame's
  // work, even when the thread is put aside between the two reads.
  if (stats_ != nullptr) stats_->frameStarted();
  const Clock::time_point start = Clock::now();
  pumpEvents();
  // A close request among the events may have ended the game; no frame may run after that.
  if (engine.isEnded()) return false;
  const double pumped = millis(Clock::now() - start);
  // The step is the time really gone since the last frame began; a recorded session keeps
  // the headless step, so that its replay repeats it.
  const double dt = recorder_ != nullptr
                        ? stepSeconds()
                        : std::min(kLongestStep, std::chrono::duration<double>(start - lastStart_).count());
  // Moved on even when no frame runs, so time spent in the background is not added to the first
  // step afterwards.
  lastStart_ = start;

  // Events are pumped either way. Under vsync waitForFrame returns at once, so without the sleep
  // in the other branch the loop would spin while the game is not animating.
  if (engine.isAnimating()) {
    const uint64_t frame = engine.getFrameCount();
    engine.frame(static_cast<float>(dt));
    if (stats_ != nullptr) stats_->frameEnded(frame, pumped, waited, pacing_ == Pacing::VSync);
    checkVSync(start);
  } else {
    // In the background the window still shows its last picture.
    std::this_thread::sleep_for(period());
  }
  return !engine.isEnded();
}

// Counts calls of step, including those in which the game is not animating; 0 runs none.
void WindowLoop::run(int64_t frames) {
  for (int64_t i = 0; frames < 0 || i < frames; ++i) {
    if (!step()) return;
  }
}

// Positions are rounded to whole window pixels, so a point can come back slightly moved: at a
// scale of 0.5, design x 101 becomes 50.5, then 51, and toDesign returns 102.
void WindowLoop::pushMouse(uint32_t type, const reef::Vec2& designPoint, bool held) {
  const reef::Vec2 p = toWindow(designPoint, windowSize(), designHeight_);
  SDL_Event e{};
  e.type = type;
  // SDL_Event is a union, so only the member that belongs to the type may be filled in.
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = SDL_GetWindowID(renderer_->window());
    e.motion.x = static_cast<int>(std::lround(p.x));
    e.motion.y = static_cast<int>(std::lround(p.y));
    e.motion.state = held ? SDL_BUTTON_LMASK : 0;
  } else {
    e.button.windowID = SDL_GetWindowID(renderer_->window());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = held ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(std::lround(p.x));
    e.button.y = static_cast<int>(std::lround(p.y));
  }
  if (SDL_PushEvent(&e) < 0) reef::logWarn(kTag, "cannot queue a mouse event: %s", SDL_GetError());
}

// Queues the press and the release back to back, as a full keystroke; pumpEvents reports the back
// key to the recorder on the release.
void WindowLoop::pushKey(int sdlKey) {
  for (const uint32_t type : {static_cast<uint32_t>(SDL_KEYDOWN), static_cast<uint32_t>(SDL_KEYUP)}) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(renderer_->window());
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sdlKey;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sdlKey);
    if (SDL_PushEvent(&e) < 0) reef::logWarn(kTag, "cannot queue a key event: %s", SDL_GetError());
  }
}

void WindowLoop::fingerDown(const reef::Vec2& p) { pushMouse(SDL_MOUSEBUTTONDOWN, p, true); }
// pumpEvents drops this move unless a fingerDown came before it and is still held.
void WindowLoop::fingerMove(const reef::Vec2& p) { pushMouse(SDL_MOUSEMOTION, p, true); }
void WindowLoop::fingerUp(const reef::Vec2& p) { pushMouse(SDL_MOUSEBUTTONUP, p, false); }
void WindowLoop::backKey() { pushKey(SDLK_ESCAPE); }

// Goes through the queue so that pumpEvents closes the recording before the game ends. If SDL
// refuses the event, the base class is asked directly and the request is not lost.
void WindowLoop::closeRequest() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  if (SDL_PushEvent(&e) < 0) FrameDriver::closeRequest();
}

bool WindowLoop::screenshot(const std::string& file, std::string& error) {
  return ScreenCapture::save(*renderer_, file, error);
}
