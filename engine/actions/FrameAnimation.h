#pragma once
// Shows a list of frames on a Sprite, each for its own time; the swim and coin loops run it
// inside a repeat-forever.
#include <vector>

#include "engine/render/Frame.h"
#include "engine/scene/Action.h"

namespace reef {

class Sprite;

class FrameAnimation : public IntervalAction {
 public:
  // Every frame for `delay` seconds. Null frames are dropped; nullptr if none is left.
  static FrameAnimation* create(const std::vector<Frame*>& frames, float delay);
  // Frame k for delays[k] seconds (the lists must be as long as each other).
  static FrameAnimation* create(const std::vector<Frame*>& frames, const std::vector<float>& delays);
  bool init(const std::vector<Frame*>& frames, const std::vector<float>& delays);

  int getFrameCount() const { return static_cast<int>(frames_.size()); }
  // The frame shown at progress t (0..1).
  int frameIndexAt(float t) const;

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Action* clone() const override;

 public:
  FrameAnimation() = default;

 private:
  // The target as a sprite, found once when it starts: a coin's spin steps every frame.
  Sprite* sprite_ = nullptr;
  int shown_ = -1;
  // The shown frame's span of progress, kept here so that a step inside it reads no list.
  float shownFrom_ = 0.0f;
  float shownUntil_ = 0.0f;
  std::vector<Handle<Frame>> frames_;
  std::vector<float> ends_;  // cumulative end time of each frame, 0..1
};

}  // namespace reef
