/*
 * Checks how HTTP results pass from whichever thread posts them to listeners on the frame thread.
 * Posting only queues a record and hands over its ownership; the next engine frame emits it to the
 * connected listeners in posting order and then frees it. The handler is shared by the whole
 * process, so the fixture empties its queue before a test and disconnects leftover listeners after
 * it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Engine.h"
#include "services/BaseHttpObject.h"
#include "services/CommonMsgHandler.h"

namespace {

// Counts its own destruction, so a test can see that delivered records are freed.
struct TracedRecord : BaseHttpObject {
  // The counter belongs to the test and must outlive the record, whose destructor writes to it.
  TracedRecord(int event, int result, int* freed) : BaseHttpObject(event, result), freed(freed) {}
  ~TracedRecord() override { ++*freed; }
  int* freed;
};

struct Screen : has_slots {
  // Copies the two codes, because the record is freed once delivery is over and a kept pointer
  // would dangle.
  void didGetHttpData(BaseHttpObject* record) { heard.emplace_back(record->eventId, record->resultCode); }
  std::vector<std::pair<int, int>> heard;
};

class CommonMsgHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reef::Engine::get().reset();
    handler = CommonMsgHandler::sharedMsgHandler();
    handler->update(0.0f);  // nothing left over from other tests
  }
  void TearDown() override {
    handler->resultSignal.disconnect_all();
    reef::Engine::get().reset();
  }
  static void frame() { reef::Engine::get().frame(1.0f / 60.0f); }

  CommonMsgHandler* handler = nullptr;
};

TEST_F(CommonMsgHandlerTest, OneFrameDeliversEveryRecordInPostingOrderToEveryListenerThenFreesIt) {
  Screen lobby;
  Screen store;
  handler->resultSignal.connect(&lobby, &Screen::didGetHttpData);
  handler->resultSignal.connect(&store, &Screen::didGetHttpData);
  int freed = 0;
  handler->addHttpEvent(std::make_unique<TracedRecord>(50001, -1, &freed));
  // A raw pointer is taken over just like the unique_ptr above, and the null that follows is
  // dropped without being queued.
  handler->addHttpEvent(new TracedRecord(50002, 0, &freed));
  handler->addHttpEvent(nullptr);
  EXPECT_TRUE(lobby.heard.empty()) << "delivery waits for the frame";

  frame();
  const std::vector<std::pair<int, int>> expected = {{50001, -1}, {50002, 0}};
  EXPECT_EQ(lobby.heard, expected);
  EXPECT_EQ(store.heard, expected);
  // Two listeners heard each record, yet each was freed once: the handler deletes, the listeners
  // do not.
  EXPECT_EQ(freed, 2);
  EXPECT_EQ(handler->pendingCount(), 0u);

  frame();
  EXPECT_EQ(lobby.heard.size(), 2u) << "each record once";
}

TEST_F(CommonMsgHandlerTest, AListenerThatLeftBeforeTheFrameHearsNothing) {
  Screen stays;
  Screen leaves;
  handler->resultSignal.connect(&stays, &Screen::didGetHttpData);
  handler->resultSignal.connect(&leaves, &Screen::didGetHttpData);
  handler->addHttpEvent(new BaseHttpObject(50001, 0));
  // Leaving after the record was posted is early enough, since listeners are looked up at
  // delivery.
  handler->resultSignal.disconnect(&leaves);
  {
    Screen destroyed;  // destroyed while connected: must not be called after
    handler->resultSignal.connect(&destroyed, &Screen::didGetHttpData);
  }
  frame();
  EXPECT_EQ(stays.heard.size(), 1u);
  EXPECT_TRUE(leaves.heard.empty());
}

TEST_F(CommonMsgHandlerTest, RecordsPostedFromOtherThreadsArriveOnTheNextUpdate) {
  Screen screen;
  handler->resultSignal.connect(&screen, &Screen::didGetHttpData);
  constexpr int kThreads = 4;
  constexpr int kEach = 200;
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) {
    producers.emplace_back([this, t] {
      for (int i = 0; i < kEach; ++i) handler->addHttpEvent(new BaseHttpObject(t, i));
    });
  }
  // Joining first guarantees that all 4 x 200 = 800 records are queued before the frame runs.
  for (std::thread& producer : producers) producer.join();
  EXPECT_TRUE(screen.heard.empty());
  frame();
  ASSERT_EQ(screen.heard.size(), static_cast<size_t>(kThreads * kEach));
  // Each producer's records keep their own order.
  std::vector<int> next(kThreads, 0);
  // The event id names the producer and the result code its running number. Records of different
  // producers may interleave, but each producer's must count up from 0 without a gap.
  for (const auto& heard : screen.heard) EXPECT_EQ(heard.second, next[heard.first]++);
}

// Posting from inside delivery must neither deadlock nor be lost.
struct Reposter : has_slots {
  void didGetHttpData(BaseHttpObject* record) {
    ++heard;
    // Only event 1 posts again, and it posts event 2, so the chain ends after one step.
    if (record->eventId == 1) CommonMsgHandler::sharedMsgHandler()->addHttpEvent(new BaseHttpObject(2, 0));
  }
  int heard = 0;
};

TEST_F(CommonMsgHandlerTest, ARecordPostedByAListenerArrivesNextFrame) {
  Reposter reposter;
  handler->resultSignal.connect(&reposter, &Reposter::didGetHttpData);
  handler->addHttpEvent(new BaseHttpObject(1, 0));
  // This frame delivers just what was queued when it began; the record posted during delivery
  // waits for the second frame.
  frame();
  EXPECT_EQ(reposter.heard, 1);
  frame();
  EXPECT_EQ(reposter.heard, 2);
}

}  // namespace
