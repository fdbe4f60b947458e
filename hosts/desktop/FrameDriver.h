#pragma once
// What the script runner needs of a host loop: one more frame, its length, and the ways a
// player reaches the game (finger, back key, close button, screenshots). The defaults hand
// input straight to the engine's queue; a window loop sends it through its own event path
// so scripts exercise the same conversion a real mouse does.
#include <string>

#include "engine/core/Types.h"

class FrameStats;

class FrameDriver {
 public:
  virtual ~FrameDriver() = default;
  // Runs one frame; false once the game has ended.
  virtual bool step() = 0;
  virtual double stepSeconds() const = 0;

  // Finger 0 in design points, origin bottom left. Takes effect on the next step.
  virtual void fingerDown(const reef::Vec2& designPoint);
  virtual void fingerMove(const reef::Vec2& designPoint);
  virtual void fingerUp(const reef::Vec2& designPoint);
  virtual void backKey();
  // The window's close button: the same ending as leaving from the lobby.
  virtual void closeRequest();
  // Writes the current frame as a PNG; false with a one-line reason.
  virtual bool screenshot(const std::string& file, std::string& error) = 0;

  // Every later frame records its timings into `stats` (nullptr: none, and no clock read).
  void watchFrames(FrameStats* stats);

 protected:
  FrameStats* stats_ = nullptr;
};
