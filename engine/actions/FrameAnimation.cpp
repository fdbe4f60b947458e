#include "engine/actions/FrameAnimation.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"

namespace reef {

FrameAnimation* FrameAnimation::create(const std::vector<Frame*>& frames, float delay) {
  return create(frames, std::vector<float>(frames.size(), delay));
}

FrameAnimation* FrameAnimation::create(const std::vector<Frame*>& frames, const std::vector<float>& delays) {
  return make<FrameAnimation>(frames, delays);
}

bool FrameAnimation::init(const std::vector<Frame*>& frames, const std::vector<float>& delays) {
  if (frames.size() != delays.size()) {
    logWarn("action", "frame animation: %zu frames but %zu times", frames.size(), delays.size());
    return false;
  }
  // ends_ holds each kept frame's time first, then becomes the running fraction in place.
  frames_.reserve(frames.size());
  ends_.reserve(frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i] == nullptr) continue;
    frames_.emplace_back(frames[i]);
    ends_.push_back(std::max(0.0f, delays[i]));
  }
  if (frames_.empty()) {
    logWarn("action", "frame animation without frames");
    return false;
  }
  float total = 0.0f;
  for (const float d : ends_) total += d;
  float sum = 0.0f;
  const std::size_t count = ends_.size();
  for (std::size_t i = 0; i < count; ++i) {
    sum += ends_[i];
    // With no time at all every frame gets an equal share of the step.
    ends_[i] = total > 0.0f ? sum / total : static_cast<float>(i + 1) / static_cast<float>(count);
  }
  ends_.back() = 1.0f;
  return initWithDuration(total);
}

int FrameAnimation::frameIndexAt(float t) const {
  for (std::size_t k = 0; k < ends_.size(); ++k) {
    if (t < ends_[k]) return static_cast<int>(k);
  }
  return static_cast<int>(ends_.size()) - 1;
}

void FrameAnimation::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  shown_ = -1;
  sprite_ = dynamic_cast<Sprite*>(target);
  if (sprite_ == nullptr) logWarn("action", "frame animation on a node that is not a sprite");
}

void FrameAnimation::stop() {
  sprite_ = nullptr;
  IntervalAction::stop();
}

void FrameAnimation::update(float t) {
  Sprite* const sprite = sprite_;
  if (sprite == nullptr || frames_.empty()) return;
  // Most steps fall inside the frame already shown; the ends only grow, so that is the answer.
  if (shown_ >= 0 && t < shownUntil_ && t >= shownFrom_) return;
  const int k = frameIndexAt(t);
  if (k == shown_) return;
  shown_ = k;
  const std::size_t s = static_cast<std::size_t>(k);
  // The first frame has no lower end: any t under its end (even one eased below 0) is in it.
  shownFrom_ = s == 0 ? -std::numeric_limits<float>::infinity() : ends_[s - 1];
  shownUntil_ = ends_[s];
  sprite->setFrame(frames_[s].get());
}

Action* FrameAnimation::clone() const {
  std::vector<Frame*> frames;
  std::vector<float> delays;
  float previous = 0.0f;
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    frames.push_back(frames_[i].get());
    delays.push_back((ends_[i] - previous) * getDuration());
    previous = ends_[i];
  }
  return create(frames, delays);
}

}  // namespace reef
