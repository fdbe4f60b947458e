#pragma once
// The playfield's shake after a blast: an offset that swings and dies away over a fraction
// of a second. A fixed pattern of frame time, so it draws no random number and needs no timer.
#include "engine/core/Types.h"

class ScreenShake {
 public:
  static constexpr double kSeconds = 0.45;
  static constexpr float kAmplitude = 12.0f;  // design points at the start

  void start(double now) {
    startedAt = now;
    running = true;
  }
  bool isRunning(double now) const { return running && now >= startedAt && now < startedAt + kSeconds; }
  // Zero outside the shake.
  reef::Vec2 offsetAt(double now) const;

 private:
  double startedAt = 0.0;
  bool running = false;
};
