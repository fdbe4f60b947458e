/*
 * Exercises connecting, emitting and disconnecting between a Signal and objects derived from
 * has_slots. Listeners append to a shared log, so its contents show both who was called and in
 * what order. The later tests destroy one side, or change the connections from inside a handler,
 * and then check that the other side's count has dropped to zero.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "services/Signal.h"

namespace {

struct Listener : has_slots {
  Listener(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
  void hear(int value) { log->push_back(name + ":" + std::to_string(value)); }
  void hearAgain(int value) { log->push_back(name + "+" + std::to_string(value)); }
  // Not owned; the vector must outlive each listener that writes to it.
  std::vector<std::string>* log;
  std::string name;
};

TEST(SignalTest, EmitCallsEveryConnectionInConnectionOrder) {
  std::vector<std::string> log;
  Signal<int> signal;
  Listener a(&log, "a");
  Listener b(&log, "b");
  signal.connect(&b, &Listener::hear);
  signal.connect(&a, &Listener::hear);
  signal.connect(&b, &Listener::hearAgain);
  signal.emit(7);
  EXPECT_EQ(log, (std::vector<std::string>{"b:7", "a:7", "b+7"}));

  log.clear();
  signal.disconnect(&b);  // both of b's connections
  signal(8);
  EXPECT_EQ(log, (std::vector<std::string>{"a:8"}));
  EXPECT_EQ(b.signalCount(), 0u);
}

TEST(SignalTest, EitherSideMayBeDestroyedFirst) {
  std::vector<std::string> log;
  Signal<int> signal;
  {
    Listener gone(&log, "gone");
    signal.connect(&gone, &Listener::hear);
    EXPECT_EQ(signal.connectionCount(), 1u);
  }
  EXPECT_EQ(signal.connectionCount(), 0u);
  signal.emit(1);
  EXPECT_TRUE(log.empty());

  Listener stays(&log, "stays");
  {
    Signal<int> shortLived;
    shortLived.connect(&stays, &Listener::hear);
    EXPECT_EQ(stays.signalCount(), 1u);
  }
  EXPECT_EQ(stays.signalCount(), 0u);  // its destructor must not touch the dead signal
}

// A handler that leaves (or frees another listener) in the middle of an emit.
struct Leaver : has_slots {
  // Runs inside emit, so both the current connection and the one after it vanish while the signal
  // is still going through its list.
  void hear(int) {
    ++heard;
    signal->disconnect(this);
    victim.reset();
  }
  // Must be set before the first emit, because hear() dereferences it.
  Signal<int>* signal = nullptr;
  std::unique_ptr<Listener> victim;
  int heard = 0;
};

TEST(SignalTest, ListenersRemovedDuringEmitAreNotCalled) {
  std::vector<std::string> log;
  Signal<int> signal;
  Leaver leaver;
  leaver.signal = &signal;
  leaver.victim = std::make_unique<Listener>(&log, "victim");
  signal.connect(&leaver, &Leaver::hear);
  signal.connect(leaver.victim.get(), &Listener::hear);
  // The first emit reaches only the leaver, which raises heard to 1 and frees the victim before
  // its turn; the second finds no connections, so heard stays 1.
  signal.emit(3);
  signal.emit(4);
  EXPECT_EQ(leaver.heard, 1);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(signal.connectionCount(), 0u);
}

}  // namespace
