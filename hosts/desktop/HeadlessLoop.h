#pragma once
// The loop of runs without a window: a fixed 1/60 s step, as fast as the machine allows,
// nothing drawn.
#include <cstdint>

#include "FrameDriver.h"

class HeadlessLoop : public FrameDriver {
 public:
  static constexpr double kStep = 1.0 / 60.0;

  HeadlessLoop();
  bool step() override;
  double stepSeconds() const override { return kStep; }
  // Runs up to `frames` frames; stops early when the game ends.
  void run(int64_t frames);
};
