#include "services/CommonMsgHandler.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace {
constexpr const char* kTag = "CommonMsgHandler";
constexpr const char* kTickKey = "CommonMsgHandler::update";
}  // namespace

CommonMsgHandler* CommonMsgHandler::sharedMsgHandler() {
  static CommonMsgHandler* const instance = [] {
    CommonMsgHandler* const made = reef::construct<CommonMsgHandler>();
    made->init();
    made->enterWithoutParent();
    return made;
  }();
  // The engine forgets every timer when it is reset (tests do): put ours back.
  instance->ensureTicking();
  return instance;
}

void CommonMsgHandler::ensureTicking() {
  if (!isScheduled(kTickKey))
    schedule(
        kTickKey, [this](float dt) { update(dt); }, 0.0f);
}

void CommonMsgHandler::addHttpEvent(BaseHttpObject* record) { addHttpEvent(std::unique_ptr<BaseHttpObject>(record)); }

void CommonMsgHandler::addHttpEvent(std::unique_ptr<BaseHttpObject> record) {
  if (!record) {
    reef::logWarn(kTag, "null result record ignored");
    return;
  }
  WaitMutex();
  queue_.push_back(std::move(record));
  ClearMutex();
}

void CommonMsgHandler::update(float) {
  // Taken out under the lock and delivered without it, so a listener that posts (or a
  // producer thread) never waits on a slow screen and never deadlocks.
  std::deque<std::unique_ptr<BaseHttpObject>> due;
  WaitMutex();
  due.swap(queue_);
  ClearMutex();
  for (std::unique_ptr<BaseHttpObject>& record : due) resultSignal.emit(record.get());
}

void CommonMsgHandler::WaitMutex() { lock_.lock(); }

void CommonMsgHandler::ClearMutex() { lock_.unlock(); }

std::size_t CommonMsgHandler::pendingCount() {
  const std::lock_guard<std::mutex> guard(lock_);
  return queue_.size();
}
