#pragma once
// Actions change a node over time. The runner steps every running action once per frame,
// after the timers; an action keeps its target alive while it runs.
//
// IntervalAction is the public base for timed actions (the game derives its own): step()
// turns elapsed time into progress t in [0, 1] and calls update(t). The frame an action
// starts on counts as t = 0; it is done once the elapsed time reaches its duration.
#include "engine/core/Object.h"

namespace reef {

class Node;

class Action : public Object {
 public:
  virtual void startWithTarget(Node* target);
  virtual void stop();
  virtual bool isDone() const { return true; }
  virtual void step(float /*dt*/) {}
  virtual void update(float /*t*/) {}
  // A fresh, unstarted copy.
  virtual Action* clone() const = 0;
  // The action that undoes this one, or nullptr where there is none.
  virtual Action* reverse() const { return nullptr; }
  // Seconds it takes inside a chain or group: 0 for an instant, -1 for one that never ends.
  virtual float partDuration() const { return -1.0f; }

  Node* getTarget() const { return target_; }
  Node* getOriginalTarget() const { return originalTarget_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 public:
  Action() = default;

 protected:
  int tag_ = -1;
  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;
};

class IntervalAction : public Action {
 public:
  bool initWithDuration(float seconds);
  float getDuration() const { return duration_; }
  float getElapsed() const { return static_cast<float>(elapsed_); }

  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return started_ && elapsed_ >= duration_; }
  float partDuration() const override { return duration_; }

 private:
  float duration_ = 0.0f;
  bool firstTick_ = true;
  bool started_ = false;
  // Double: summing 1/60 s steps in float makes a 1 s action take 61 frames.
  double elapsed_ = 0.0;
};

// Done in one step: update(1) on its first step.
class InstantAction : public Action {
 public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return done_; }
  float partDuration() const override { return 0.0f; }

 private:
  bool done_ = false;
};

}  // namespace reef
