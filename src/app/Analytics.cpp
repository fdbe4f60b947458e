/*
 * Keeps the session's started and background flags, logs each change, and counts frames through an
 * engine hook.
 */
#include "app/Analytics.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace {
constexpr const char* kTag = "Analytics";
constexpr const char* kTickHook = "analytics";
}  // namespace

Analytics& Analytics::getInstance() {
  static Analytics instance;
  return instance;
}

void Analytics::scheduleTick() {
  // The hook captures this, which stays valid because the one instance is a function-local static.
  reef::Engine::get().addFrameHook(kTickHook, [this](float) { ++ticks_; });
}

void Analytics::start(const std::string& appKey, const std::string& channel) {
  started = true;
  background_ = false;
  // The key identifies the app to the kit; it stays out of the log.
  reef::logInfo(kTag, "start: channel %s (app key of %zu characters)", channel.c_str(), appKey.size());
}

void Analytics::enterBackground() {
  background_ = true;
  reef::logInfo(kTag, "background");
}

void Analytics::enterForeground() {
  background_ = false;
  reef::logInfo(kTag, "foreground");
}

void Analytics::end() {
  started = false;
  // Removing the hook stops the count but leaves ticks_ alone, so scheduling again goes on from
  // the old total.
  reef::Engine::get().removeFrameHook(kTickHook);
  reef::logInfo(kTag, "end after %llu ticks", static_cast<unsigned long long>(ticks_));
}
