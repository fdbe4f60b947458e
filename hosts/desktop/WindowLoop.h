#pragma once
// The loop of window runs: an SDL window drawn every frame, paced by the engine's animation
// interval (the game asks for 60 frames a second) with the real time between frames
// (clamped) as the step. A 60 Hz display paces it through vsync; any other (or one whose
// vsync turns out not to hold the rate) through a timer on a fixed schedule, so the rate is
// right on average whatever a single wait's error. The mouse is finger 0, Escape and the
// system back key are the back key, F11 toggles full screen, and closing the window ends
// the game as leaving from the lobby does.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "FrameDriver.h"
#include "engine/core/Types.h"
#include "engine/scene/Input.h"

class SessionRecorder;

namespace reef {
class SdlRenderer;
}

class WindowLoop : public FrameDriver {
 public:
  static constexpr double kLongestStep = 0.1;  // a stall (a drag of the window) is not a leap

  // Window pixels (origin top left) to design points (origin bottom left) under the
  // fixed-height policy, and back.
  static reef::Vec2 toDesign(const reef::Vec2& windowPixel, const reef::Size& window, float designHeight);
  static reef::Vec2 toWindow(const reef::Vec2& designPoint, const reef::Size& window, float designHeight);
  // An SDL key code as the engine's key: Escape and the system back key are Back.
  static reef::Key keyOf(int sdlKey);

  // Opens the window at the engine's frame size; nullptr, logged, when there is no display.
  static std::unique_ptr<WindowLoop> open(const std::string& title);
  explicit WindowLoop(std::unique_ptr<reef::SdlRenderer> renderer);  // use open()
  ~WindowLoop() override;

  // The game has launched: takes its view title and design resolution.
  void followLaunch();

  bool step() override;
  // The engine's animation interval, which the game sets at launch.
  double stepSeconds() const override;

  // Scripts reach the game through synthetic SDL events, the path a real mouse takes.
  void fingerDown(const reef::Vec2& designPoint) override;
  void fingerMove(const reef::Vec2& designPoint) override;
  void fingerUp(const reef::Vec2& designPoint) override;
  void backKey() override;
  void closeRequest() override;
  bool screenshot(const std::string& file, std::string& error) override;

  // Runs until the game ends, or `frames` frames when that is not negative.
  void run(int64_t frames);

  // Every input from now on goes to `recorder` too (nullptr: none), and the game steps by
  // exactly 1/60 s a frame, so that a headless run replays the session.
  void record(SessionRecorder* recorder);

  reef::SdlRenderer& renderer() { return *renderer_; }

 private:
  enum class Pacing { VSync, Timer };
  using Clock = std::chrono::steady_clock;

  // Sleeps until this frame's start on the timer's schedule; the milliseconds waited.
  double waitForFrame();
  // A while into the run: falls back to the timer if vsync does not give 60 frames a second.
  void checkVSync(Clock::time_point frameStart);
  void pumpEvents();
  void followWindowSize();
  void toggleFullScreen();
  reef::Size windowSize() const;
  void pushMouse(uint32_t type, const reef::Vec2& designPoint, bool held);
  void pushKey(int sdlKey);

  std::unique_ptr<reef::SdlRenderer> renderer_;
  float designHeight_ = 0.0f;
  Pacing pacing_ = Pacing::Timer;
  Clock::time_point deadline_{};  // when the next frame starts on the timer's schedule
  Clock::time_point lastStart_{};
  Clock::time_point vsyncFrom_{};  // the start of the frames that test vsync's rate
  int vsyncFrames_ = 0;
  bool mouseHeld_ = false;
  SessionRecorder* recorder_ = nullptr;
  int windowedWidth_ = 0;  // the window's size before full screen, to come back to
  int windowedHeight_ = 0;
};
