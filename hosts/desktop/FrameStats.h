#pragma once
// Per-frame timings of a run (--frame-stats FILE): what each frame's work cost, phase by
// phase, and how long the loop then waited for the display or its pacing timer. Kept in
// memory during the run and written at its end as a JSON array of
// {frame, total, input, timers, actions, contacts, draw, present, wait} in milliseconds;
// `total` is the frame's work without `wait`.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"

class FrameStats {
 public:
  struct Record {
    uint64_t frame = 0;
    double total = 0.0;
    reef::FrameTimes phases;
    double wait = 0.0;
  };

  struct Summary {
    std::size_t frames = 0;
    double meanFps = 0.0;  // from the starts of the first and last frames
    double median = 0.0;   // of `total`
    double p99 = 0.0;
    double max = 0.0;
  };

  // Where the engine writes the phases of the frame about to run.
  reef::FrameTimes* phases() { return &current_; }
  // A frame's work began (before its input is read).
  void frameStarted();
  // The frame that began last is over. `hostInput` ms of the host's own event handling
  // count as input; `wait` ms went on the pacing timer before it. With `presentWaits` the
  // present phase was the display holding the frame until its refresh (vsync): it counts
  // as waiting, not work (a GPU rasterises out of sight anyway).
  void frameEnded(uint64_t frame, double hostInput, double wait, bool presentWaits);

  const std::vector<Record>& records() const { return records_; }
  Summary summary() const;
  // One line for standard error: frames, mean fps, median, p99 and max of the frame's work.
  std::string summaryLine() const;
  // The JSON array; false with a one-line reason when the file cannot be written.
  bool write(const std::string& file, std::string& error) const;

 private:
  reef::FrameTimes current_;
  std::vector<Record> records_;
  int64_t firstStart_ = -1;  // steady-clock nanoseconds
  int64_t lastStart_ = -1;
  int64_t start_ = 0;
};
