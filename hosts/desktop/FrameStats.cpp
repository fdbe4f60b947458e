/*
 * Collects one timing record per frame and reduces the records to a summary or a JSON file. Each
 * frame calls frameStarted, lets the engine fill current_ through phases(), then calls frameEnded,
 * which stores the record and clears current_ for the next frame.
 */
#include "FrameStats.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <memory>

namespace {

int64_t nowNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The value below which `share` of the sorted values lie (nearest rank).
double rank(const std::vector<double>& sorted, double share) {
  if (sorted.empty()) return 0.0;
  // Adding 0.5 rounds to the nearest index: five values at share 0.5 give 2.5, cut to index 2, the
  // middle one. Four values give index 2, the upper of the middle pair.
  const auto i = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(i, sorted.size() - 1)];
}

struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

void FrameStats::frameStarted() {
  start_ = nowNanos();
  // The initial -1 marks that no frame has started, so only the first start is kept here.
  if (firstStart_ < 0) firstStart_ = start_;
  lastStart_ = start_;
}

void FrameStats::frameEnded(uint64_t frame, double hostInput, double wait, bool presentWaits) {
  Record r;
  r.frame = frame;
  r.phases = current_;
  r.phases.input += hostInput;
  r.wait = wait;
  r.total = static_cast<double>(nowNanos() - start_) * 1e-6;
  // For a 16 ms frame with 12 ms in present, this records 4 ms of work, adds 12 ms to the wait and
  // zeroes present.
  if (presentWaits) {
    r.total = std::max(0.0, r.total - r.phases.present);
    r.wait += r.phases.present;
    r.phases.present = 0.0;
  }
  records_.push_back(r);
  current_ = reef::FrameTimes{};
}

FrameStats::Summary FrameStats::summary() const {
  Summary s;
  s.frames = records_.size();
  if (records_.empty()) return s;
  std::vector<double> totals;
  totals.reserve(records_.size());
  for (const Record& r : records_) totals.push_back(r.total);
  std::sort(totals.begin(), totals.end());
  s.median = rank(totals, 0.5);
  s.p99 = rank(totals, 0.99);
  s.max = totals.back();
  const double span = static_cast<double>(lastStart_ - firstStart_) * 1e-9;
  // Frame starts bound one interval fewer than there are frames: 61 starts spread over 1 s give 60
  // fps. A single frame has no interval and leaves the mean at 0.
  if (records_.size() > 1 && span > 0.0) s.meanFps = static_cast<double>(records_.size() - 1) / span;
  return s;
}

std::string FrameStats::summaryLine() const {
  const Summary s = summary();
  char line[200];
  std::snprintf(line, sizeof line,
                "frame stats: %zu frames, mean %.2f fps, frame work median %.2f ms, p99 %.2f ms, max %.2f ms", s.frames,
                s.meanFps, s.median, s.p99, s.max);
  return line;
}

bool FrameStats::write(const std::string& file, std::string& error) const {
  const std::unique_ptr<std::FILE, FileClose> out(std::fopen(file.c_str(), "w"));
  if (!out) {
    error = "cannot write the frame stats to " + file;
    return false;
  }
  std::fputs("[", out.get());
  for (std::size_t i = 0; i < records_.size(); ++i) {
    const Record& r = records_[i];
    const reef::FrameTimes& p = r.phases;
    std::fprintf(out.get(),
                 "%s\n{\"frame\":%" PRIu64
                 ",\"total\":%.4f,\"input\":%.4f,\"timers\":%.4f,\"actions\":%.4f,\"contacts\":%.4f,"
                 "\"draw\":%.4f,\"present\":%.4f,\"wait\":%.4f}",
                 i == 0 ? "" : ",", r.frame, r.total, p.input, p.timers, p.actions, p.contacts, p.draw, p.present,
                 r.wait);
  }
  std::fputs("\n]\n", out.get());
  // Output is buffered, so a full disk may only show once it is flushed; checking earlier could
  // miss it.
  if (std::fflush(out.get()) != 0 || std::ferror(out.get()) != 0) {
    error = "cannot write the frame stats to " + file;
    return false;
  }
  return true;
}
