#include "engine/scene/Engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/physics/ContactWorld.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ActionRunner.h"
#include "engine/scene/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Timers.h"

namespace reef {

namespace {
constexpr const char* kTag = "engine";
constexpr Size kDefaultSize{1136, 640};
// Objects freed at a drain may hand new ones to the pool; a few rounds empty it.
constexpr int kDrainRounds = 8;

AppBase*& appSlot() {
  static AppBase* app = nullptr;
  return app;
}

// Stamps the end of each phase into a FrameTimes; without one it does nothing at all.
class PhaseClock {
 public:
  explicit PhaseClock(FrameTimes* out) : out_(out) {
    if (out_ != nullptr) {
      *out_ = FrameTimes{};
      last_ = std::chrono::steady_clock::now();
    }
  }
  void lap(double FrameTimes::*phase) {
    if (out_ == nullptr) return;
    const auto now = std::chrono::steady_clock::now();
    out_->*phase += std::chrono::duration<double, std::milli>(now - last_).count();
    last_ = now;
  }

 private:
  FrameTimes* const out_;
  std::chrono::steady_clock::time_point last_;
};

bool usableSize(const Size& s) {
  return std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0.0f && s.height > 0.0f;
}
}  // namespace

// --- application ------------------------------------------------------------

AppBase::AppBase() { appSlot() = this; }

AppBase::~AppBase() {
  if (appSlot() == this) appSlot() = nullptr;
}

AppBase* AppBase::instance() { return appSlot(); }

// --- view -------------------------------------------------------------------

Engine& Engine::get() {
  static Engine engine;
  return engine;
}

void Engine::createView(const std::string& title) {
  hasView_ = true;
  title_ = title;
}

void Engine::setFrameSize(const Size& pixels) {
  if (!usableSize(pixels)) {
    logWarn(kTag, "frame size %gx%g ignored", pixels.width, pixels.height);
    return;
  }
  frameSize_ = pixels;
  updateVisibleSize();
}

void Engine::setDesignResolution(const Size& design) {
  if (!usableSize(design)) {
    logWarn(kTag, "design resolution %gx%g ignored", design.width, design.height);
    return;
  }
  design_ = design;
  updateVisibleSize();
}

void Engine::updateVisibleSize() {
  // Fixed height: the design height always fits; the width shows as much as the frame's
  // aspect ratio allows. Double precision so that exact ratios come out whole.
  const double width = std::ceil(static_cast<double>(frameSize_.width) * design_.height / frameSize_.height);
  const Size before = visible_;
  visible_ = Size(static_cast<float>(width), design_.height);
  if (running_ && !(before == visible_)) running_->onVisibleSizeChanged(before, visible_);
}

// --- scenes -----------------------------------------------------------------

void Engine::runWithScene(Scene* scene) {
  if (scene == nullptr) {
    logError(kTag, "runWithScene without a scene");
    return;
  }
  if (running_) {
    logWarn(kTag, "runWithScene while a scene runs; replacing it instead");
    replaceScene(scene);
    return;
  }
  ended_ = false;
  running_ = Handle<Scene>(scene);
  scene->onEnter();
  scene->onEnterTransitionDidFinish();
}

void Engine::replaceScene(Scene* scene) {
  if (scene == nullptr) {
    logError(kTag, "replaceScene without a scene");
    return;
  }
  if (!running_) {
    runWithScene(scene);
    return;
  }
  next_ = Handle<Scene>(scene);
}

Scene* Engine::getRunningScene() const { return running_.get(); }

void Engine::end() { ended_ = true; }

void Engine::swapScene() {
  // The old scene stays alive until the new one has entered, so nothing it owns dies while
  // the new scene's entry hooks run.
  const Handle<Scene> old = running_;
  running_ = next_;
  next_.reset();
  if (old.get() == running_.get()) return;
  if (old) {
    if (old->isRunning()) old->onExit();
    old->cleanup();
  }
  if (running_) {
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
  }
}

void Engine::tearDown() {
  next_.reset();
  const Handle<Scene> old = running_;
  running_.reset();
  if (old) {
    if (old->isRunning()) old->onExit();
    old->cleanup();
  }
}

// --- the loop ---------------------------------------------------------------

void Engine::addFrameHook(const std::string& key, std::function<void(float)> hook) {
  removeFrameHook(key);
  if (hook) hooks_.push_back({key, std::move(hook)});
}

void Engine::removeFrameHook(const std::string& key) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](const Hook& h) { return h.key == key; }), hooks_.end());
}

void Engine::setAnimationInterval(double seconds) {
  if (!(seconds > 0.0 && seconds <= 1.0)) {
    logWarn(kTag, "animation interval %g s refused; it stays %g s", seconds, interval_);
    return;
  }
  interval_ = seconds;
}

void Engine::frame(float dt) {
  if (!std::isfinite(dt) || dt < 0.0f) {
    logWarn(kTag, "frame step %g treated as 0", dt);
    dt = 0.0f;
  }
  if (ended_) {
    // The host stops calling after end(); whatever it still asks for only lets the scene go.
    tearDown();
    FramePool::drain();
    return;
  }
  if (!animating_) {
    FramePool::drain();
    return;
  }
  PhaseClock clock(times_);
  if (next_) swapScene();

  // A hook may add or remove hooks: run a copy, skipping those removed meanwhile.
  const std::vector<Hook> hooks = hooks_;
  for (const Hook& hook : hooks) {
    const bool stillThere = std::any_of(hooks_.begin(), hooks_.end(), [&](const Hook& h) { return h.key == hook.key; });
    if (stillThere) hook.fn(dt);
  }

  Input::get().dispatchPending();
  clock.lap(&FrameTimes::input);
  Timers::get().tick(dt);
  clock.lap(&FrameTimes::timers);
  ActionRunner::get().tick(dt);
  clock.lap(&FrameTimes::actions);

  // Held for the rest of the frame: a contact handler may replace the scene (deferred) but
  // must not free the world that is stepping.
  const Handle<Scene> scene = running_;
  if (scene && scene->getPhysicsWorld() != nullptr) scene->getPhysicsWorld()->step(dt);
  clock.lap(&FrameTimes::contacts);
  if (scene && renderer_ != nullptr && rendering_) {
    renderer_->beginFrame(Rgba{0, 0, 0, 255});
    scene->visit(*renderer_, Transform{}, 1.0f);
    clock.lap(&FrameTimes::draw);
    renderer_->endFrame();
    clock.lap(&FrameTimes::present);
  }

  FramePool::drain();
  ++frames_;
  totalTime_ += dt;
  Clock::setFrameTime(totalTime_);
}

void Engine::reset() {
  tearDown();
  hooks_.clear();
  ActionRunner::get().reset();
  Timers::get().reset();
  Input::get().reset();
  for (int i = 0; i < kDrainRounds && FramePool::size() > 0; ++i) FramePool::drain();
  hasView_ = false;
  title_.clear();
  frameSize_ = kDefaultSize;
  design_ = kDefaultSize;
  visible_ = kDefaultSize;
  interval_ = 1.0 / 60.0;
  attributes_ = ContextAttributes{};
  ended_ = false;
  animating_ = true;
  renderer_ = nullptr;
  times_ = nullptr;
  rendering_ = true;
  frames_ = 0;
  totalTime_ = 0.0;
  Clock::setFrameTime(0.0);
}

}  // namespace reef
