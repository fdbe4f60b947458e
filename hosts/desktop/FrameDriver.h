#pragma once
// What the script runner needs of a host loop: one more frame, and its length.
class FrameDriver {
 public:
  virtual ~FrameDriver() = default;
  // Runs one frame; false once the game has ended.
  virtual bool step() = 0;
  virtual double stepSeconds() const = 0;
};
