#pragma once
// The result queue: records posted from any thread are delivered on the rendering thread,
// once per frame, in posting order, through resultSignal to every connected listener.
// Each record is freed after delivery; listeners must not keep the pointer.
//
// A node only to receive the engine's per-frame tick; it is never in a scene.
#include <deque>
#include <memory>
#include <mutex>

#include "engine/scene/Node.h"
#include "services/BaseHttpObject.h"
#include "services/Signal.h"

class CommonMsgHandler : public reef::Node {
 public:
  // Created, marked running and ticking on first use.
  static CommonMsgHandler* sharedMsgHandler();

  // Thread-safe. Takes ownership; a null record is ignored.
  void addHttpEvent(BaseHttpObject* record);
  void addHttpEvent(std::unique_ptr<BaseHttpObject> record);

  // Delivers everything queued before this call. Records posted by a listener while it
  // hears one arrive on the next frame.
  void update(float dt) override;

  // The queue's lock (not recursive).
  void WaitMutex();
  void ClearMutex();

  std::size_t pendingCount();

  Signal<BaseHttpObject*> resultSignal;

  CommonMsgHandler() = default;

 private:
  // Puts the per-frame delivery on the engine's scheduler unless it is there already.
  void ensureTicking();

  std::mutex lock_;
  std::deque<std::unique_ptr<BaseHttpObject>> queue_;
};
