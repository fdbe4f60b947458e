/*
 * Runs the frame-driven scheduler by hand, one fixed step per tick, and checks which callbacks
 * fire on which frame. Nodes own timers by string key and may also ask for a per-frame update; the
 * fixture enters its node without a parent, ticks through run, and counts frames so callbacks can
 * note when they ran. The later tests change the lists from inside callbacks, from a destructor
 * and by dropping a node, and use the scheduler's timer count to see that nothing is left behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Timers.h"

namespace reef {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A node marked running without a parent, the way service singletons run their timers.
class TimersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::get().reset();
    node = Handle<Node>(Node::create());
    // Needed before any tick, because the timers of a node that is not running do not fire.
    node->enterWithoutParent();
  }
  void TearDown() override {
    node->exitWithoutParent();
    node.reset();
    Engine::get().reset();
  }

  // Ticks `frames` frames at 1/60 s; `frame` is the number of the tick being run (1-based).
  void run(int frames) {
    for (int i = 0; i < frames; ++i) {
      ++frame;
      Timers::get().tick(kDt);
    }
  }

  Handle<Node> node;
  int frame = 0;
};

// repeat counts the runs after the first, so 2 means three in all. A delay above zero takes the
// place of the interval for the first run: interval 0.5 with delay 1.0 and repeat 1 fires on
// frames 60 and 90.
struct TimerCase {
  const char* name;
  float interval;
  unsigned repeat;
  float delay;
  int frames;
  std::vector<int> firesAt;
};

TEST_F(TimersTest, IntervalRepeatAndDelayDecideWhenATimerFires) {
  const TimerCase cases[] = {
      {"every frame", 0.0f, Node::kForever, 0.0f, 4, {1, 2, 3, 4}},
      {"half a second", 0.5f, Node::kForever, 0.0f, 95, {30, 60, 90}},
      {"one second lands on frame 60", 1.0f, Node::kForever, 0.0f, 185, {60, 120, 180}},
      {"two repeats after the first", 0.1f, 2, 0.0f, 60, {6, 12, 18}},
      {"no repeat", 0.25f, 0, 0.0f, 60, {15}},
      {"delay before the first", 0.5f, 1, 1.0f, 200, {60, 90}},
      {"delay with every frame after", 0.0f, 2, 0.1f, 20, {6, 7, 8}},
  };
  for (const TimerCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> fired;
    frame = 0;
    node->schedule(
        "t", [&](float) { fired.push_back(frame); }, c.interval, c.repeat, c.delay);
    run(c.frames);
    EXPECT_EQ(fired, c.firesAt);
    // The callback refers to fired, which ends with this pass of the loop, so a timer that runs
    // forever must be gone before then.
    node->unschedule("t");
  }
}

TEST_F(TimersTest, ScheduleOnceFiresOnceAfterItsDelay) {
  std::vector<int> fired;
  node->scheduleOnce(
      "once", [&](float) { fired.push_back(frame); }, 1.0f);
  run(150);
  EXPECT_EQ(fired, std::vector<int>{60});
  EXPECT_FALSE(node->isScheduled("once"));
}

TEST_F(TimersTest, DtIsTheTimeSinceTheTimerLastRan) {
  std::vector<float> every, slow;
  node->schedule(
      "every", [&](float dt) { every.push_back(dt); }, 0.0f);
  node->schedule(
      "slow", [&](float dt) { slow.push_back(dt); }, 0.5f, Node::kForever, 1.0f);
  run(90);
  ASSERT_EQ(slow.size(), 2u);
  // Both times are sums of many 1/60 steps, so they are compared with a tolerance: frames 1 to 60
  // make 1.0, frames 61 to 90 make 0.5.
  EXPECT_NEAR(slow[0], 1.0f, 1e-4f) << "the first run counts from scheduling, delay included";
  EXPECT_NEAR(slow[1], 0.5f, 1e-4f);
  ASSERT_EQ(every.size(), 90u);
  EXPECT_FLOAT_EQ(every.front(), kDt);
}

TEST_F(TimersTest, PausedOrStoppedNodesLoseNoTimeAndMissNoState) {
  std::vector<int> fired;
  node->schedule(
      "t", [&](float) { fired.push_back(frame); }, 0.5f);
  run(20);
  node->pause();
  // 20 frames count before the pause and 10 after it, which makes the 30 that half a second needs;
  // the 100 in between just move the frame number, hence 130.
  run(100);
  EXPECT_TRUE(fired.empty()) << "a paused node's timers wait";
  node->resume();
  run(10);
  EXPECT_EQ(fired, std::vector<int>{130}) << "the paused time does not count";

  node->exitWithoutParent();
  run(60);
  EXPECT_EQ(fired.size(), 1u) << "a node that is not running has no timers firing";
  // Leaving keeps the timer and its key; entering again lets it go on with no new schedule call.
  EXPECT_TRUE(node->isScheduled("t"));
  node->enterWithoutParent();
  run(30);
  EXPECT_EQ(fired.size(), 2u);
}

TEST_F(TimersTest, UpdatesRunEveryFrameBeforeTimers) {
  std::vector<std::string> order;
  class Updater : public Node {
   public:
    std::vector<std::string>* order = nullptr;
    void update(float dt) override { order->push_back(dt == kDt ? "update" : "update with wrong dt"); }
  };
  const Handle<Updater> updater(spawn<Updater>());
  // update writes through this pointer, so it must be set before the first tick.
  updater->order = &order;
  updater->enterWithoutParent();
  updater->schedule(
      "timer", [&](float) { order.push_back("timer"); }, 0.0f);
  // Comes after the timer was scheduled, yet the update still runs first in the tick.
  updater->scheduleUpdate();
  run(2);
  EXPECT_EQ(order, (std::vector<std::string>{"update", "timer", "update", "timer"}));
  updater->unscheduleUpdate();
  run(1);
  EXPECT_EQ(order.back(), "timer");
  updater->exitWithoutParent();
}

TEST_F(TimersTest, CallbacksMayUnscheduleAndScheduleWhileTicking) {
  std::vector<std::string> calls;
  node->schedule(
      "self",
      [&](float) {
        calls.push_back("self");
        // Removes the timer whose callback is running, so the scheduler has to cope with an entry
        // that goes away under it.
        node->unschedule("self");
      },
      0.0f);
  node->schedule(
      "killer",
      [&](float) {
        calls.push_back("killer");
        // The victim is already due in this tick and comes later in the list, so its removal has
        // to be seen by the loop that is walking the list.
        node->unschedule("victim");
        node->schedule(
            "newcomer", [&](float) { calls.push_back("newcomer"); }, 0.0f);
      },
      0.0f, 0);
  node->schedule(
      "victim", [&](float) { calls.push_back("victim"); }, 0.0f);
  run(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "killer"}))
      << "a timer unscheduled earlier in the tick does not run; a new one waits for the next tick";
  run(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "killer", "newcomer"}));
  EXPECT_EQ(Timers::get().timerCount(), 1u);
}

TEST_F(TimersTest, TimersFireInScheduleOrderAcrossNodesThroughRemovals) {
  std::vector<std::string> order;
  const auto note = [&order](const char* what) { return [&order, what](float) { order.push_back(what); }; };
  const Handle<Node> other(Node::create());
  other->enterWithoutParent();
  node->schedule("a", note("a"), 0.0f);
  other->schedule("b", note("b"), 0.0f);
  node->schedule("c", note("c"), 0.0f);
  other->schedule("d", note("d"), 0.0f);
  node->schedule("e", note("e"), 0.0f);
  run(1);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d", "e"}));

  // Scheduling a key again puts it last; the removals leave the lists half dead.
  order.clear();
  node->schedule("a", note("a again"), 0.0f);
  other->unscheduleAllTimers();
  node->unschedule("c");
  run(1);
  EXPECT_EQ(order, (std::vector<std::string>{"e", "a again"}));
  EXPECT_FALSE(node->isScheduled("c"));
  EXPECT_FALSE(other->isScheduled("b"));

  // A callback whose captures, as they go, unschedule a timer of another node.
  struct Parting {
    std::function<void()> then;
    ~Parting() { then(); }
  };
  auto parting = std::make_shared<Parting>();
  parting->then = [this] { node->unschedule("e"); };
  other->schedule(
      "p", [parting](float) {}, 0.0f);
  other->schedule("q", note("q"), 0.0f);
  // Drops the test's own reference, so the one captured by p is the last. Removing p then runs the
  // destructor, which unschedules e while other's timers are still being removed.
  parting.reset();
  other->unscheduleAllTimers();
  EXPECT_FALSE(node->isScheduled("e"));
  order.clear();
  run(1);
  EXPECT_EQ(order, (std::vector<std::string>{"a again"}));
  EXPECT_EQ(Timers::get().timerCount(), 1u);
  other->exitWithoutParent();
}

TEST_F(TimersTest, RescheduledKeyReplacesTheOldTimer) {
  int first = 0, second = 0;
  node->schedule(
      "k", [&](float) { ++first; }, 0.0f);
  node->schedule(
      "k", [&](float) { ++second; }, 0.0f);
  run(3);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 3);
}

TEST_F(TimersTest, ADestroyedNodeTakesItsTimersWithIt) {
  int fired = 0;
  {
    const Handle<Node> doomed(Node::create());
    doomed->enterWithoutParent();
    doomed->schedule(
        "t", [&](float) { ++fired; }, 0.0f);
    // Clears the pool's hold on the node, so the handle is the last one and the node dies at the
    // closing brace, still entered and with its timer scheduled.
    FramePool::drain();
  }
  run(3);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(Timers::get().timerCount(), 0u);
}

TEST_F(TimersTest, UnschedulingAllStopsWhateverTheNodeStillHas) {
  // The scheduler keeps a count of each node's timers and updates so that nodes with none
  // cost nothing to clean up; every path that adds or drops one must keep it right.
  class Counter : public Node {
   public:
    int updates = 0;
    void update(float) override { ++updates; }
  };
  struct Case {
    const char* name;
    std::function<void(Counter&)> history;
  };
  int fired = 0;
  auto tick = [&fired](float) { ++fired; };
  const Case cases[] = {
      {"only an update", [](Counter& n) { n.scheduleUpdate(); }},
      {"an update scheduled again after its removal",
       [](Counter& n) {
         n.scheduleUpdate();
         // A second request must not count twice, or one removal would leave the count too high.
         n.scheduleUpdate();
         n.unscheduleUpdate();
         n.scheduleUpdate();
       }},
      {"a timer left after the update went",
       [&](Counter& n) {
         n.schedule("t", tick, 0.0f);
         n.scheduleUpdate();
         n.unscheduleUpdate();
         // Nothing is left to drop here; counting down again would make the node look empty while
         // t still runs, and the later clean-up would skip it.
         n.unscheduleUpdate();
       }},
      {"a timer left after another went",
       [&, this](Counter& n) {
         n.schedule("a", tick, 0.0f);
         n.schedule("b", tick, 0.0f);
         n.unschedule("a");
         n.unschedule("a");
         n.unschedule("never there");
       }},
      {"a key scheduled twice",
       [&, this](Counter& n) {
         n.schedule("k", tick, 0.0f);
         n.schedule("k", tick, 0.0f);
       }},
      {"a repeating timer after a one-shot fired",
       [&, this](Counter& n) {
         n.scheduleOnce("once", tick, 0.0f);
         // The first tick fires the one-shot and drops it, so the count must go down without an
         // explicit unschedule.
         run(2);
         n.schedule("r", tick, 0.0f);
       }},
      {"an update and a timer held while a one-shot fired and the lists were compacted",
       [&, this](Counter& n) {
         n.scheduleUpdate();
         n.schedule("r", tick, 0.0f);
         n.scheduleOnce("once", tick, 0.0f);
         run(2);
       }},
      {"a timer that dropped itself, then a new one",
       [&, this](Counter& n) {
         n.schedule(
             "self", [&n](float) { n.unschedule("self"); }, 0.0f);
         run(1);
         n.schedule("t", tick, 0.0f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Handle<Counter> n(spawn<Counter>());
    n->enterWithoutParent();
    c.history(*n);
    run(1);
    EXPECT_GT(fired + n->updates, 0) << "the history leaves something running";
    fired = 0;
    n->updates = 0;
    // Must end the per-frame update as well as the timers; the three ticks after it would show
    // either one still running.
    n->unscheduleAllTimers();
    run(3);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(n->updates, 0);
    EXPECT_EQ(Timers::get().timerCount(), 0u);
    n->exitWithoutParent();
  }
}

}  // namespace
}  // namespace reef
