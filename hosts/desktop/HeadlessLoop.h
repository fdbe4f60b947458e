#pragma once
// The loop of runs without a window: a fixed 1/60 s step, as fast as the machine allows,
// nothing drawn except the frames a screenshot asks for.
#include <cstdint>
#include <string>

#include "FrameDriver.h"

class HeadlessLoop : public FrameDriver {
 public:
  static constexpr double kStep = 1.0 / 60.0;

  HeadlessLoop();
  bool step() override;
  double stepSeconds() const override { return kStep; }
  // Draws the current frame on a one-off offscreen surface of the frame size.
  bool screenshot(const std::string& file, std::string& error) override;
  // Runs up to `frames` frames; stops early when the game ends.
  void run(int64_t frames);
};
