/*
 * Queues finger and back-key input for the engine, ends analytics and then the engine on a close
 * request, and connects a stats recorder to the engine's timing.
 */
#include "FrameDriver.h"

#include "FrameStats.h"
#include "app/Analytics.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Input.h"

namespace {
constexpr int kFinger = 0;
}  // namespace

void FrameDriver::fingerDown(const reef::Vec2& p) { reef::Input::get().queueTouchBegan(kFinger, p); }
void FrameDriver::fingerMove(const reef::Vec2& p) { reef::Input::get().queueTouchMoved(kFinger, p); }
void FrameDriver::fingerUp(const reef::Vec2& p) { reef::Input::get().queueTouchEnded(kFinger, p); }

void FrameDriver::backKey() {
  reef::Input& input = reef::Input::get();
  input.queueKeyPressed(reef::Key::Back);
  input.queueKeyReleased(reef::Key::Back);
}

void FrameDriver::closeRequest() {
  Analytics::getInstance().end();
  reef::Engine::get().end();
}

// The recorder is borrowed: it must outlive its use here, or be detached with nullptr first.
void FrameDriver::watchFrames(FrameStats* stats) {
  stats_ = stats;
  reef::Engine::get().setFrameTimes(stats != nullptr ? stats->phases() : nullptr);
}
