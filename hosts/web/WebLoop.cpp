/*
 * Runs the game on a browser canvas, turning irregular animation frames into engine steps of fixed
 * length. animationFrame pumps SDL events into reef::Input, adds the elapsed time to a debt, and
 * pays it off through advance, drawing only the last step. Touches and the mouse share the
 * engine's finger numbers through the slots in fingers_. A lift that arrives together with its
 * press is held back in lifts_ until advance has run, so pumpEvents and advance must keep taking
 * turns. Timings of recent animation frames are kept for statsJson.
 */
#include "WebLoop.h"

#include <SDL2/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>

#include "ScreenCapture.h"
#include "WindowLoop.h"
#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Input.h"
#include "engine/scene/Scene.h"

namespace {
constexpr int kMouseFinger = 0;
constexpr std::size_t kSamples = 240;  // four seconds of animation frames
constexpr double kStatsWindowMs = 2000.0;
// A step is taken once this much of it is owed, so a 60 Hz display whose frames come a
// hair early or late still gets exactly one step each (the debt carries to the next).
constexpr double kStepSlack = 0.25;
}  // namespace

std::unique_ptr<WebLoop> WebLoop::open(const std::string& title) {
  // Touches arrive as fingers; SDL's own mouse copies of them would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The reverse copy is switched off as well, or a mouse press would also arrive as a finger.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  const reef::Engine& engine = reef::Engine::get();
  double cssWidth = 0.0;
  double cssHeight = 0.0;
  emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
  // The sizes start at zero and are raised to 1, so a canvas that is not laid out yet still gives
  // a valid window size.
  const int width = std::max(1, static_cast<int>(std::lround(cssWidth)));
  const int height = std::max(1, static_cast<int>(std::lround(cssHeight)));
  std::unique_ptr<reef::SdlRenderer> renderer =
      reef::SdlRenderer::createWindow(title, width, height, engine.getDesignResolution().height);
  if (!renderer) return nullptr;
  return std::make_unique<WebLoop>(std::move(renderer));
}

// The engine gets a plain pointer to the renderer owned here. The samples' room is reserved now,
// so that recording them does not allocate during play.
WebLoop::WebLoop(std::unique_ptr<reef::SdlRenderer> renderer)
    : renderer_(std::move(renderer)), designHeight_(reef::Engine::get().getDesignResolution().height) {
  reef::Engine& engine = reef::Engine::get();
  engine.setRenderer(renderer_.get());
  engine.setRendering(true);
  followCanvasSize();
  samples_.reserve(kSamples);
}

WebLoop::~WebLoop() {
  reef::Engine& engine = reef::Engine::get();
  // Taken back only if it is still ours; a renderer installed later stays.
  if (engine.getRenderer() == renderer_.get()) engine.setRenderer(nullptr);
}

reef::Size WebLoop::windowSize() const {
  int w = 1;
  int h = 1;
  SDL_GetWindowSize(renderer_->window(), &w, &h);
  return reef::Size(static_cast<float>(std::max(1, w)), static_cast<float>(std::max(1, h)));
}

reef::Vec2 WebLoop::designPoint(float windowX, float windowY) const {
  return WindowLoop::toDesign(reef::Vec2(windowX, windowY), windowSize(), designHeight_);
}

void WebLoop::followCanvasSize() {
  // The page lays the canvas out; the window (and so the drawing buffer) takes its size.
  double cssWidth = 0.0;
  double cssHeight = 0.0;
  // If the canvas cannot be measured the window keeps its size, but the renderer and the engine
  // are still brought in line with it.
  if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS) {
    const int w = std::max(1, static_cast<int>(std::lround(cssWidth)));
    const int h = std::max(1, static_cast<int>(std::lround(cssHeight)));
    int haveW = 0;
    int haveH = 0;
    SDL_GetWindowSize(renderer_->window(), &haveW, &haveH);
    // Setting the size can raise a new size event, which pumpEvents answers by coming back here;
    // the comparison ends that circle.
    if (w != haveW || h != haveH) SDL_SetWindowSize(renderer_->window(), w, h);
  }
  renderer_->followOutputSize();
  reef::Engine::get().setFrameSize(
      reef::Size(static_cast<float>(renderer_->pixelWidth()), static_cast<float>(renderer_->pixelHeight())));
}

// A slot's index is the finger number the engine sees, so it must not change while the finger is
// down. With SDL fingers 7 and 9 in slots 0 and 1, lifting 7 leaves 9 in slot 1, and the next new
// finger can take slot 0. Without create, an unknown finger gives -1.
int WebLoop::fingerSlot(int64_t sdlFinger, bool create) {
  for (std::size_t i = 0; i < fingers_.size(); ++i) {
    if (fingers_[i] == sdlFinger) return static_cast<int>(i);
  }
  if (!create) return -1;
  for (std::size_t i = 0; i < fingers_.size(); ++i) {
    if (fingers_[i] == kFree && !(i == kMouseFinger && mouseHeld_)) {
      fingers_[i] = sdlFinger;
      return static_cast<int>(i);
    }
  }
  fingers_.push_back(sdlFinger);
  return static_cast<int>(fingers_.size() - 1);
}

// Mouse releases come here too, though the mouse stores nothing in fingers_: its slot may lie past
// the end or not be lifting, and then nothing changes.
void WebLoop::freeSlot(int slot) {
  const auto at = static_cast<std::size_t>(slot);
  if (at < fingers_.size() && fingers_[at] == kLifting) fingers_[at] = kFree;
}

void WebLoop::pumpEvents() {
  reef::Input& input = reef::Input::get();
  const reef::Size size = windowSize();
  const double now = emscripten_get_now();
  // Browsers can send mouse events of their own after a touch. Mouse presses are therefore refused
  // while a slot is in use and for kMouseAfterTouchMs after the last touch.
  const bool touching = std::any_of(fingers_.begin(), fingers_.end(), [](int64_t f) { return f != kFree; });
  bool touchNear = touching || now - lastTouchMs_ < kMouseAfterTouchMs;
  downThisBatch_.clear();
  // A quick tap can put press and release in one batch. Queuing both now would show them to the
  // engine in the same frame, so the release waits in lifts_ until advance has run a step with the
  // finger down.
  const auto lift = [&](int slot, const reef::Vec2& point) {
    if (std::find(downThisBatch_.begin(), downThisBatch_.end(), slot) != downThisBatch_.end()) {
      lifts_.push_back(Lift{slot, point});
      return;
    }
    input.queueTouchEnded(slot, point);
    freeSlot(slot);
  };
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
          followCanvasSize();
        }
        break;
      case SDL_FINGERDOWN: {
        lastTouchMs_ = now;
        touchNear = true;
        const int slot = fingerSlot(e.tfinger.fingerId, true);
        // SDL gives finger positions as fractions of the window: 0.25 across a window 800 wide is
        // x = 200 before the conversion to design points.
        input.queueTouchBegan(slot, designPoint(e.tfinger.x * size.width, e.tfinger.y * size.height));
        downThisBatch_.push_back(slot);
        break;
      }
      case SDL_FINGERMOTION: {
        const int slot = fingerSlot(e.tfinger.fingerId, false);
        // Motion of a finger without a slot is dropped; only a press may create one.
        if (slot >= 0) input.queueTouchMoved(slot, designPoint(e.tfinger.x * size.width, e.tfinger.y * size.height));
        break;
      }
      case SDL_FINGERUP: {
        lastTouchMs_ = now;
        const int slot = fingerSlot(e.tfinger.fingerId, false);
        if (slot < 0) break;
        // Free at once: the SDL finger id may come back with the next touch.
        fingers_[static_cast<std::size_t>(slot)] = kLifting;
        // Until the end of the touch is queued the slot stays marked as lifting, so fingerSlot can
        // neither match it to a returning id nor hand it to a new finger.
        lift(slot, designPoint(e.tfinger.x * size.width, e.tfinger.y * size.height));
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT || mouseHeld_ || e.button.which == SDL_TOUCH_MOUSEID || touchNear) break;
        // Slot 0 may belong to a touch, or to one whose lift still waits; the mouse must not begin
        // a second touch under that number.
        if (!fingers_.empty() && fingers_[kMouseFinger] != kFree) break;
        mouseHeld_ = true;
        input.queueTouchBegan(kMouseFinger, designPoint(e.button.x, e.button.y));
        downThisBatch_.push_back(kMouseFinger);
        break;
      case SDL_MOUSEMOTION:
        if (mouseHeld_) input.queueTouchMoved(kMouseFinger, designPoint(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        // The release is not tested against touchNear: once a press was let in it must end, even
        // if a touch came in between.
        if (e.button.button != SDL_BUTTON_LEFT || !mouseHeld_) break;
        mouseHeld_ = false;
        lift(kMouseFinger, designPoint(e.button.x, e.button.y));
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat == 0 && WindowLoop::keyOf(e.key.keysym.sym) != reef::Key::Unknown) {
          input.queueKeyPressed(WindowLoop::keyOf(e.key.keysym.sym));
        }
        break;
      case SDL_KEYUP:
        if (WindowLoop::keyOf(e.key.keysym.sym) != reef::Key::Unknown) {
          input.queueKeyReleased(WindowLoop::keyOf(e.key.keysym.sym));
        }
        break;
      default:
        // SDL_QUIT comes as the page unloads; the page itself saves then.
        break;
    }
  }
}

// Runs one fixed step, with rendering off for steps that only catch up. The flag is turned back on
// afterwards, so that a skipped picture does not leave rendering off.
bool WebLoop::advance(bool draw) {
  reef::Engine& engine = reef::Engine::get();
  if (engine.isEnded()) return false;
  if (engine.isAnimating()) {
    engine.setRendering(draw);
    engine.frame(static_cast<float>(kStep));
    engine.setRendering(true);
    if (draw) noteDrawn(emscripten_get_now());
  }
  reef::Input& input = reef::Input::get();
  // Held-back lifts are queued after the frame, so the engine meets them in the next one. Their
  // slots become free only now.
  for (const Lift& l : lifts_) {
    input.queueTouchEnded(l.slot, l.point);
    freeSlot(l.slot);
  }
  lifts_.clear();
  return !engine.isEnded();
}

bool WebLoop::step() {
  pumpEvents();
  return advance(true);
}

// The debt is counted in steps plus the slack: 0.8 of a step owed gives floor(1.05) = 1 and leaves
// -0.2 for the next frame to make up, while 0.7 gives floor(0.95) = 0 and is carried whole. Time
// running backwards counts as zero.
void WebLoop::animationFrame(double nowMs) {
  const double started = emscripten_get_now();
  pumpEvents();
  // The first frame draws at once; a tab that slept owes at most a quarter second.
  const double gone = lastMs_ < 0.0 ? kStep : std::clamp((nowMs - lastMs_) / 1000.0, 0.0, 0.25);
  lastMs_ = nowMs;
  owedSeconds_ += gone;
  int steps = static_cast<int>(std::floor(owedSeconds_ / kStep + kStepSlack));
  // A machine that cannot keep up forgets the rest of the debt and the game slows down; keeping it
  // would make each later frame owe more.
  if (steps > kMostSteps) {
    steps = kMostSteps;
    owedSeconds_ = 0.0;
  } else {
    owedSeconds_ -= steps * kStep;
  }
  // A negative budget means no limit. With 1 left and 2 steps due, one runs and the budget reaches
  // 0, after which no more run. The debt was already reduced above, so steps cut here are not made
  // up later.
  if (stepBudget_ >= 0) {
    steps = static_cast<int>(std::min<int64_t>(steps, stepBudget_));
    stepBudget_ -= steps;
  }
  for (int i = 0; i < steps; ++i) {
    if (!advance(i == steps - 1)) break;
  }

  const Sample sample{nowMs, emscripten_get_now() - started, steps};
  // Once full, the list is a ring. nextSample_ also advances while it fills, so it is back at 0,
  // the oldest entry, when overwriting begins.
  if (samples_.size() < kSamples) {
    samples_.push_back(sample);
  } else {
    samples_[nextSample_] = sample;
  }
  nextSample_ = (nextSample_ + 1) % kSamples;
}

void WebLoop::noteDrawn(double nowMs) {
  const reef::Scene* const scene = reef::Engine::get().getRunningScene();
  // emplace leaves an existing entry alone, so each scene type keeps the time of its first
  // picture.
  if (scene != nullptr) firstDrawnMs_.emplace(scene->typeName(), nowMs);
}

bool WebLoop::screenshot(const std::string& file, std::string& error) {
  return ScreenCapture::save(*renderer_, file, error);
}

// The ring is not in time order, so the newest sample is searched for first and the window is
// measured back from it.
std::string WebLoop::statsJson() const {
  double newest = 0.0;
  for (const Sample& s : samples_) newest = std::max(newest, s.atMs);
  double oldest = newest;
  int oldestSteps = 0;
  int frames = 0;
  int steps = 0;
  double work = 0.0;
  double worst = 0.0;
  for (const Sample& s : samples_) {
    if (s.atMs < newest - kStatsWindowMs) continue;
    if (s.atMs <= oldest) {
      oldest = s.atMs;
      oldestSteps = s.steps;
    }
    ++frames;
    steps += s.steps;
    work += s.workMs;
    worst = std::max(worst, s.workMs);
  }
  // Rates count what happened after the window's first frame, over the time since it.
  const double span = (newest - oldest) / 1000.0;
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> out(buffer);
  out.StartObject();
  out.Key("frames");
  out.Int(frames);
  out.Key("fps");
  // With 121 frames spread over 2.0 s there are 120 intervals, which gives 60 fps; the steps of
  // the oldest frame are left out for the same reason. No samples, or a single one, give a span of
  // 0 and a rate of 0 instead of a division by zero, whose result JSON cannot hold.
  out.Double(span > 0.0 ? (frames - 1) / span : 0.0);
  out.Key("stepsPerSecond");
  out.Double(span > 0.0 ? (steps - oldestSteps) / span : 0.0);
  out.Key("workMeanMs");
  out.Double(frames > 0 ? work / frames : 0.0);
  out.Key("workWorstMs");
  out.Double(worst);
  out.Key("firstDrawnMs");
  out.StartObject();
  for (const auto& [scene, ms] : firstDrawnMs_) {
    out.Key(scene.c_str());
    out.Double(ms);
  }
  out.EndObject();
  out.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}
