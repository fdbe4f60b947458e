#pragma once
// Actions made of actions: waits, chains, parallel groups and repeats.
//
// Children may be interval or instant actions (instants take no time). A chain hands the
// time left over when one child ends to the next, so a call placed after a 1 s move fires
// on the frame the move ends, and a whole chain lasts the sum of its parts to the frame.
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/scene/Action.h"

namespace reef {

// Changes nothing while it runs, so a chain does not step it (a kind derived from it is
// stepped as usual).
class DelayTime : public IntervalAction {
 public:
  static DelayTime* create(float seconds);
  bool init(float seconds) { return initWithDuration(seconds); }
  Action* clone() const override;
  Action* reverse() const override;

 public:
  DelayTime() = default;
};

// One child after another. nullptr (logged) for an empty list, a null child or a child that
// never ends (repeat forever).
class Sequence : public IntervalAction {
 public:
  static Sequence* create(std::initializer_list<Action*> actions);
  static Sequence* create(const std::vector<Action*>& actions);
  bool init(const std::vector<Action*>& actions);

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Action* clone() const override;
  // The reversed children in reverse order; nullptr if a child has no reverse.
  Action* reverse() const override;

 public:
  Sequence() = default;

 private:
  struct Part {
    Handle<Action> action;
    float end;  // when it ends, seconds from the start
    bool idle;  // a wait, which has nothing to show
  };
  bool initParts(Action* const* actions, std::size_t count);
  // Makes part `index` (or none, past the last) the current one.
  void enterPart(std::size_t index);

  // The current part and its times, kept beside the chain's own state so that a step reads
  // the chain's first lines and the part, not the whole list.
  Action* current_ = nullptr;
  float currentBegin_ = 0.0f;
  float currentEnd_ = 0.0f;
  bool currentIdle_ = false;
  bool currentStarted_ = false;
  std::size_t currentIndex_ = 0;
  std::vector<Part> parts_;
};

// Every child at once; lasts as long as the longest. nullptr (logged) like Sequence.
class Spawn : public IntervalAction {
 public:
  static Spawn* create(std::initializer_list<Action*> actions);
  static Spawn* create(const std::vector<Action*>& actions);
  bool init(const std::vector<Action*>& actions);

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Action* clone() const override;
  // Reversed children that all end together; nullptr if a child has no reverse.
  Action* reverse() const override;

 public:
  Spawn() = default;

 private:
  struct Part {
    Handle<Action> action;
    float duration;
    bool finished;
  };
  bool initParts(Action* const* actions, std::size_t count);

  std::vector<Part> parts_;
};

// The child `times` times over, restarted from the node's state each time.
class Repeat : public IntervalAction {
 public:
  static Repeat* create(Action* action, unsigned times);
  bool init(Action* action, unsigned times);

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Action* clone() const override;
  Action* reverse() const override;

 public:
  Repeat() = default;

 private:
  Handle<Action> inner_;
  float innerDuration_ = 0.0f;
  unsigned times_ = 1;
  unsigned completed_ = 0;
};

// The child over and over; never done (stop it, or let the node's cleanup stop it).
class RepeatForever : public Action {
 public:
  static RepeatForever* create(IntervalAction* action);
  bool init(IntervalAction* action);

  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() const override { return false; }
  Action* clone() const override;
  Action* reverse() const override;
  IntervalAction* getInnerAction() const { return inner_.get(); }

 public:
  RepeatForever() = default;

 private:
  Handle<IntervalAction> inner_;
};

}  // namespace reef
