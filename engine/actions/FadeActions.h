/*
 * Declares one opacity fade and two presets of it. The presets inherit the start and update steps,
 * so they differ only in goal, copy and reverse.
 */
#pragma once
// Opacity over time (0 transparent .. 255 opaque).
#include <cstdint>

#include "engine/scene/Action.h"

namespace reef {

class FadeTo : public IntervalAction {
 public:
  static FadeTo* create(float seconds, uint8_t opacity);
  bool init(float seconds, uint8_t opacity);

  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 public:
  FadeTo() = default;

 protected:
  uint8_t to_ = 255;
  // Replaced by the node's opacity at each start with a target.
  uint8_t from_ = 255;
};

// Does not begin from 0: a node already at 255 shows no change.
class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float seconds);
  Action* clone() const override;
  Action* reverse() const override;

 public:
  FadeIn() = default;
};

class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float seconds);
  Action* clone() const override;
  Action* reverse() const override;

 public:
  FadeOut() = default;
};

}  // namespace reef
