#pragma once
// A small signal/slot facility: a listener derives from has_slots and connects its member
// functions to a Signal. Either side may go first: a destroyed listener leaves every signal
// it was connected to, and a destroyed signal lets go of every listener.
//
// Single-threaded: connect, disconnect and emit all run on the rendering thread.
#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

class has_slots;

// What a listener needs to know of a signal it is connected to.
class SignalBase {
 public:
  virtual ~SignalBase() = default;
  // The listener is going: forget its connections without calling back into it.
  virtual void listenerGone(has_slots* listener) = 0;
};

class has_slots {
 public:
  has_slots() = default;
  // A copy is a new listener: it inherits no connections.
  has_slots(const has_slots&) {}
  has_slots& operator=(const has_slots&) { return *this; }
  virtual ~has_slots();

  // Leaves every signal this listener is connected to.
  void disconnect_all();

  // Book-keeping for Signal.
  void attachedTo(SignalBase* signal) { signals_.insert(signal); }
  void detachedFrom(SignalBase* signal) { signals_.erase(signal); }
  std::size_t signalCount() const { return signals_.size(); }

 private:
  std::set<SignalBase*> signals_;
};

template <class Arg>
class Signal : public SignalBase {
 public:
  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  ~Signal() override { disconnect_all(); }

  // Appends a connection; emit calls connections in the order they were made.
  template <class Listener>
  void connect(Listener* listener, void (Listener::*member)(Arg)) {
    if (listener == nullptr || member == nullptr) return;
    connections_.push_back({nextId++, listener, [listener, member](Arg arg) { (listener->*member)(arg); }});
    listener->attachedTo(this);
  }

  // Removes every connection of the listener.
  void disconnect(has_slots* listener) {
    if (removeConnectionsOf(listener)) listener->detachedFrom(this);
  }

  void disconnect_all() {
    std::vector<Connection> old;
    old.swap(connections_);
    for (const Connection& c : old) c.listener->detachedFrom(this);
  }

  // A listener may connect or disconnect (itself or others) from inside its handler: those
  // removed meanwhile are not called, those added hear the next emit.
  void emit(Arg arg) {
    const std::vector<Connection> snapshot = connections_;
    for (const Connection& c : snapshot) {
      if (isConnected(c.id)) c.call(arg);
    }
  }
  void operator()(Arg arg) { emit(arg); }

  std::size_t connectionCount() const { return connections_.size(); }

  void listenerGone(has_slots* listener) override { removeConnectionsOf(listener); }

 private:
  struct Connection {
    uint64_t id;
    has_slots* listener;
    std::function<void(Arg)> call;
  };

  bool removeConnectionsOf(has_slots* listener) {
    const std::size_t before = connections_.size();
    std::vector<Connection> kept;
    for (Connection& c : connections_) {
      if (c.listener != listener) kept.push_back(std::move(c));
    }
    connections_.swap(kept);
    return connections_.size() != before;
  }
  bool isConnected(uint64_t id) const {
    for (const Connection& c : connections_) {
      if (c.id == id) return true;
    }
    return false;
  }

  std::vector<Connection> connections_;
  uint64_t nextId = 1;
};
