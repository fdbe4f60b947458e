#pragma once
// --record FILE: writes a window session as an automation script that a headless run
// replays to the same state. The header names the replay command with every flag that
// shapes the run (the seed, the frame size, the date, the language, the room, the stand-in
// host); then each input, as it reaches the game, as a script command preceded by the
// frames that passed since the one before. Lines are flushed as they are written, so a
// session that crashes still leaves its script behind.
//
// A recorded session steps the game by exactly 1/60 s a frame, as a headless run does. A
// script command runs one frame, so inputs that share a frame (a drag's several moves are
// kept as the last) follow one another a frame apart in the replay; the script says how
// many did.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Types.h"

struct HostOptions;

class SessionRecorder {
 public:
  // The replay command for a run with `options` (its seed given), without the script.
  static std::string replayFlags(const HostOptions& options);

  // Opens the script and writes its header; false with a one-line reason.
  bool open(const std::string& file, const HostOptions& options, std::string& error);
  // Frame numbers are the engine's frame count when the input is handed over; the first
  // frame of the session is `frame` at start().
  void start(uint64_t frame);
  void fingerDown(uint64_t frame, const reef::Vec2& designPoint);
  void fingerMove(uint64_t frame, const reef::Vec2& designPoint);
  void fingerUp(uint64_t frame, const reef::Vec2& designPoint);
  void backKey(uint64_t frame);
  void close(uint64_t frame);
  // A comment line: what the replay cannot repeat (a resized window).
  void remark(const std::string& text);
  // The frames run after the last input, and the closing remarks.
  void finish(uint64_t frame);

  bool isOpen() const { return file_ != nullptr; }

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  // Writes "frames N" up to `frame`, then `command` (which runs one frame itself).
  void emit(uint64_t frame, const std::string& command);
  void flushMove();
  static std::string point(const char* verb, const reef::Vec2& p);

  std::unique_ptr<std::FILE, FileCloser> file_;
  uint64_t first_ = 0;     // the session's first frame
  uint64_t written_ = 0;   // frames the script has run so far, counted from first_
  bool moveHeld_ = false;  // a move waits: a later move in its frame replaces it
  uint64_t moveFrame_ = 0;
  reef::Vec2 movePoint_;
  reef::Vec2 fingerAt_;  // where the finger is as the script has it
  int shifted_ = 0;      // inputs a frame later than in the session
  bool finished_ = false;
};
