/*
 * Keeps a count of the frames a replay would have run and writes each input at its place in that
 * count. Inputs reach the file through emit(); a move is held back until another event or a later
 * frame needs it written, so the other inputs call flushMove() first. open() and start() come
 * before the inputs and finish() after them; without an open file nothing is written.
 */
#include "SessionRecorder.h"

#include <cinttypes>

#include "HostOptions.h"

namespace {

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);  // a float comes back exactly
  return text;
}

}  // namespace

// --date, --lang and --room appear only when they are set; a negative roomId leaves --room out.
std::string SessionRecorder::replayFlags(const HostOptions& o) {
  std::string flags = "--headless --seed " + std::to_string(o.seed) + " --size " + number(o.frameSize.width) + "x" +
                      number(o.frameSize.height);
  if (!o.date.empty()) flags += " --date " + o.date;
  if (!o.lang.empty()) flags += " --lang " + o.lang;
  if (o.roomId >= 0) flags += " --room " + std::to_string(o.roomId);
  flags += " --host-pay " + o.hostPay + " --host-delay " + number(o.hostDelay) + " --host-points " +
           std::to_string(o.hostPoints);
  return flags;
}

bool SessionRecorder::open(const std::string& file, const HostOptions& options, std::string& error) {
  file_.reset(std::fopen(file.c_str(), "w"));
  if (!file_) {
    error = "cannot write the recording " + file;
    return false;
  }
  std::fprintf(file_.get(),
               "# A window session recorded by fishgame --record. Replay it headless, with the same\n"
               "# save data it started from, to the same state:\n"
               "#   fishgame %s --script %s\n",
               replayFlags(options).c_str(), file.c_str());
  std::fflush(file_.get());
  return true;
}

void SessionRecorder::start(uint64_t frame) {
  first_ = frame;
  written_ = 0;
}

std::string SessionRecorder::point(const char* verb, const reef::Vec2& p) {
  return std::string(verb) + " " + number(p.x) + " " + number(p.y);
}

// With first_ at 100, a "down" at frame 130 writes "frames 30" and the command, which runs a frame
// itself, so written_ becomes 31. An "up" also at frame 130 is 30 from the start, behind 31, so it
// follows without a gap and counts as shifted.
void SessionRecorder::emit(uint64_t frame, const std::string& command) {
  if (!file_) return;
  const uint64_t at = frame >= first_ ? frame - first_ : 0;
  if (at > written_) {
    std::fprintf(file_.get(), "frames %" PRIu64 "\n", at - written_);
    written_ = at;
  } else if (at < written_) {
    ++shifted_;
  }
  std::fprintf(file_.get(), "%s\n", command.c_str());
  std::fflush(file_.get());
  ++written_;
}

void SessionRecorder::flushMove() {
  if (!moveHeld_) return;
  moveHeld_ = false;
  // A move to where the finger already is would only cost the replay a frame, so it is dropped.
  if (movePoint_ == fingerAt_) return;
  fingerAt_ = movePoint_;
  emit(moveFrame_, point("move", movePoint_));
}

void SessionRecorder::fingerDown(uint64_t frame, const reef::Vec2& p) {
  flushMove();
  fingerAt_ = p;
  emit(frame, point("down", p));
}

void SessionRecorder::fingerMove(uint64_t frame, const reef::Vec2& p) {
  // Moves within one frame overwrite each other; the first one of a new frame writes out the one
  // held from before.
  if (moveHeld_ && moveFrame_ != frame) flushMove();
  moveHeld_ = true;
  moveFrame_ = frame;
  movePoint_ = p;
}

void SessionRecorder::fingerUp(uint64_t frame, const reef::Vec2& p) {
  // "up" lifts the finger where it is: a release elsewhere moves it there first.
  if (!moveHeld_ && !(p == fingerAt_)) fingerMove(frame, p);
  if (moveHeld_) movePoint_ = p;
  flushMove();
  emit(frame, "up");
}

void SessionRecorder::backKey(uint64_t frame) {
  flushMove();
  emit(frame, "back");
}

void SessionRecorder::close(uint64_t frame) {
  flushMove();
  emit(frame, "close");
}

void SessionRecorder::remark(const std::string& text) {
  if (!file_) return;
  std::fprintf(file_.get(), "# %s\n", text.c_str());
  std::fflush(file_.get());
}

void SessionRecorder::finish(uint64_t frame) {
  // A second call writes nothing, so the closing lines appear once.
  if (!file_ || finished_) return;
  finished_ = true;
  flushMove();
  const uint64_t at = frame >= first_ ? frame - first_ : 0;
  if (at > written_) std::fprintf(file_.get(), "frames %" PRIu64 "\n", at - written_);
  if (shifted_ > 0) {
    std::fprintf(file_.get(), "# %d input(s) shared a frame with the one before and follow a frame later here\n",
                 shifted_);
  }
  std::fprintf(file_.get(), "# end of the session after %" PRIu64 " frames\n", at);
  std::fflush(file_.get());
}
