#pragma once
// Moves a fish along one cubic bezier piece of its path and turns it to face where it goes.
// The piece is given in absolute design points and held relative to the start position once
// the action starts; movement that other code gives the fish meanwhile is kept (drift).
#include "data/_FishBezierConfig.h"
#include "engine/core/Types.h"
#include "engine/scene/Action.h"

class FishBezier : public reef::IntervalAction {
 public:
  static FishBezier* create(float duration, const _FishBezierConfig& config);
  bool initWithDuration(float duration, const _FishBezierConfig& config);

  ~FishBezier() override = default;
  reef::Action* clone() const override;
  reef::Action* reverse() const override;
  void startWithTarget(reef::Node* target) override;
  void update(float t) override;

  const _FishBezierConfig& getConfig() const { return config; }
  // The engine rotation of a fish heading from `from` towards `to` (the same rounding as a
  // step of the piece); `to` must differ from `from`.
  static float headingRotation(const reef::Vec2& from, const reef::Vec2& to);

  FishBezier() = default;

 protected:
  _FishBezierConfig config;
  reef::Vec2 startPosition;
  reef::Vec2 previousPosition;
};
