/*
 * Advances the engine by a fixed step with rendering off, so game time depends on the number of
 * steps and not on the wall clock.
 */
#include "HeadlessLoop.h"

#include "FrameStats.h"
#include "ScreenCapture.h"
#include "engine/scene/Engine.h"

HeadlessLoop::HeadlessLoop() {
  reef::Engine& engine = reef::Engine::get();
  engine.setRenderer(nullptr);
  engine.setRendering(false);
}

double HeadlessLoop::stepSeconds() const { return reef::Engine::get().getAnimationInterval(); }

bool HeadlessLoop::step() {
  reef::Engine& engine = reef::Engine::get();
  if (engine.isEnded()) return false;
  // A stopped frame loop (the app in the background) lets the time pass without frames.
  if (engine.isAnimating()) {
    // Read before the frame runs, so the record carries the number the frame began with.
    const uint64_t frame = engine.getFrameCount();
    if (stats_ != nullptr) stats_->frameStarted();
    engine.frame(static_cast<float>(stepSeconds()));
    if (stats_ != nullptr) stats_->frameEnded(frame, 0.0, 0.0, false);
  }
  return !engine.isEnded();
}

// A paused engine still uses up steps from this count.
void HeadlessLoop::run(int64_t frames) {
  for (int64_t i = 0; i < frames; ++i) {
    if (!step()) return;
  }
}

bool HeadlessLoop::screenshot(const std::string& file, std::string& error) {
  return ScreenCapture::saveOffscreen(file, error);
}
