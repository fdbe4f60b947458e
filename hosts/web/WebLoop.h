#pragma once
// The browser's loop: the page's canvas drawn from the browser's animation frames, the game
// stepped by the same fixed 1/60 s as everywhere else. The real time between animation
// frames is gathered and spent in whole steps, so a 120 Hz screen plays no faster and a
// slow frame catches up (a few steps at most; a tab that slept does not leap).
//
// A finger on the screen is a finger; the mouse is finger 0 too, but not while a touch is
// down or just ended, since browsers follow a touch with an emulated mouse press. Escape
// and the browser's back gesture are the back key. The page sizes the canvas (letterbox);
// the frame follows its size as a desktop window's does.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FrameDriver.h"
#include "engine/core/Types.h"

namespace reef {
class SdlRenderer;
}

class WebLoop : public FrameDriver {
 public:
  static constexpr double kStep = 1.0 / 60.0;
  static constexpr int kMostSteps = 4;                 // per animation frame
  static constexpr double kMouseAfterTouchMs = 800.0;  // emulated presses come within this

  // The canvas at the engine's frame size; nullptr, logged, without WebGL.
  static std::unique_ptr<WebLoop> open(const std::string& title);
  explicit WebLoop(std::unique_ptr<reef::SdlRenderer> renderer);  // use open()
  ~WebLoop() override;

  // One animation frame at `nowMs` (the page's clock): events, then the steps due.
  void animationFrame(double nowMs);
  // The animation frames take `steps` steps in all and then only scripts step the game
  // (a desktop run's --frames), so a seeded page can replay a headless run exactly.
  void limitSteps(int64_t steps) { stepBudget_ = steps; }

  // The page laid the canvas out anew: the drawing buffer and the frame follow it.
  void followCanvasSize();

  // One fixed step, drawn: what scripts advance by.
  bool step() override;
  double stepSeconds() const override { return kStep; }
  bool screenshot(const std::string& file, std::string& error) override;

  // The page's own frame statistics as JSON: animation frames a second and steps a second
  // over the last two seconds, the work of one animation frame (mean and worst, ms), and
  // when each kind of screen was first drawn (ms since navigation).
  std::string statsJson() const;

 private:
  void pumpEvents();
  bool advance(bool draw);
  int fingerSlot(int64_t sdlFinger, bool create);
  void freeSlot(int slot);
  reef::Size windowSize() const;
  reef::Vec2 designPoint(float windowX, float windowY) const;
  void noteDrawn(double nowMs);

  std::unique_ptr<reef::SdlRenderer> renderer_;
  float designHeight_ = 0.0f;
  double lastMs_ = -1.0;
  double owedSeconds_ = 0.0;
  int64_t stepBudget_ = -1;  // -1: no limit
  bool mouseHeld_ = false;
  double lastTouchMs_ = -1e9;
  static constexpr int64_t kFree = -1;
  static constexpr int64_t kLifting = -2;  // lifted, its end not yet handed on
  std::vector<int64_t> fingers_;           // slot i: the SDL finger that is engine finger i, or the above
  // A finger lifted in the same batch of events that put it down is lifted a step later:
  // the game sees every touch for at least one frame, however quick the tap.
  struct Lift {
    int slot;
    reef::Vec2 point;
  };
  std::vector<Lift> lifts_;
  std::vector<int> downThisBatch_;

  struct Sample {
    double atMs;
    double workMs;
    int steps;
  };
  std::vector<Sample> samples_;  // a ring of the latest animation frames
  std::size_t nextSample_ = 0;
  std::map<std::string, double> firstDrawnMs_;
};
