#pragma once
// The loop of runs without a window: a fixed step (the game's 1/60 s), as fast as the machine allows,
// nothing drawn except the frames a screenshot asks for.
#include <cstdint>
#include <string>

#include "FrameDriver.h"

class HeadlessLoop : public FrameDriver {
 public:
  HeadlessLoop();
  bool step() override;
  // The engine's animation interval, which the game sets at launch (1/60 s).
  double stepSeconds() const override;
  // Draws the current frame on a one-off offscreen surface of the frame size.
  bool screenshot(const std::string& file, std::string& error) override;
  // Runs up to `frames` frames; stops early when the game ends.
  void run(int64_t frames);
};
