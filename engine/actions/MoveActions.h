#pragma once
// Movement over time. The "by" actions add their movement to whatever else moves the node
// meanwhile (another action, the game's own code), so two of them on one node add up.
#include "engine/core/Types.h"
#include "engine/scene/Action.h"

namespace reef {

class MoveBy : public IntervalAction {
 public:
  static MoveBy* create(float seconds, const Vec2& delta);
  bool init(float seconds, const Vec2& delta);

  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;
  Action* reverse() const override;

 public:
  MoveBy() = default;

 private:
  Vec2 delta_;
  Vec2 start_;
  Vec2 previous_;
};

// Moves from wherever the node is when it starts to `to`, and ends exactly there.
class MoveTo : public IntervalAction {
 public:
  static MoveTo* create(float seconds, const Vec2& to);
  bool init(float seconds, const Vec2& to);

  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 public:
  MoveTo() = default;

 private:
  Vec2 to_;
  Vec2 start_;
};

// `jumps` hops of `height` points while travelling `delta`; ends `delta` from the start.
class JumpBy : public IntervalAction {
 public:
  static JumpBy* create(float seconds, const Vec2& delta, float height, int jumps);
  bool init(float seconds, const Vec2& delta, float height, int jumps);

  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;
  Action* reverse() const override;

 public:
  JumpBy() = default;

 private:
  Vec2 delta_;
  float height_ = 0.0f;
  int jumps_ = 1;
  Vec2 start_;
  Vec2 previous_;
};

}  // namespace reef
