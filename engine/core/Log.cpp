/*
 * Formats printf-style messages and hands them to the installed sink, or to stderr if there is
 * none. The public functions differ only in the level they pass to emit(), which filters, formats
 * and writes. Level, sink and mutex share one state, built on first use, so logging also works
 * during static initialisation.
 */
#include "engine/core/Log.h"

#include <strings.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace reef {
namespace {

LogLevel levelFromEnvironment() {
  const char* env = std::getenv("FISH_LOG");
  if (env == nullptr) return LogLevel::Info;
  if (strcasecmp(env, "debug") == 0) return LogLevel::Debug;
  if (strcasecmp(env, "warn") == 0) return LogLevel::Warn;
  if (strcasecmp(env, "error") == 0) return LogLevel::Error;
  // "info" and unknown words both end here.
  return LogLevel::Info;
}

struct LogState {
  std::mutex mutex;
  std::atomic<LogLevel> minimum{levelFromEnvironment()};
  LogSink sink;
};

LogState& state() {
  static LogState s;
  return s;
}

char levelLetter(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return 'D';
    case LogLevel::Info:
      return 'I';
    case LogLevel::Warn:
      return 'W';
    case LogLevel::Error:
      return 'E';
  }
  return '?';
}

void emit(LogLevel level, const char* tag, const char* fmt, va_list args) {
  LogState& s = state();
  // Checked before formatting and without the lock, which is why the level is atomic.
  if (static_cast<int>(level) < static_cast<int>(s.minimum.load())) return;

  va_list measure;
  // The first pass only measures and uses up its argument list, so it gets a copy; the second pass
  // needs the original.
  va_copy(measure, args);
  const int needed = std::vsnprintf(nullptr, 0, fmt, measure);
  va_end(measure);
  std::string line;
  if (needed > 0) {
    // The measured length excludes the terminating zero, hence the extra byte.
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
    line.assign(buffer.data(), static_cast<size_t>(needed));
  }
  const std::string tagText = tag != nullptr ? tag : "";

  // The sink runs under this lock, and the mutex is not recursive: a sink must not log at an
  // enabled level or call setLogSink().
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.sink) {
    s.sink(level, tagText, line);
    return;
  }
  std::fprintf(stderr, "[%c] %s: %s\n", levelLetter(level), tagText.c_str(), line.c_str());
}

}  // namespace

void logMessage(LogLevel level, const char* tag, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  emit(level, tag, fmt, args);
  va_end(args);
}

// A variadic function cannot pass its "..." on to another, so each generated function opens its
// own va_list for emit().
#define REEF_LOG_AT(fnName, levelValue)                \
  void fnName(const char* tag, const char* fmt, ...) { \
    va_list args;                                      \
    va_start(args, fmt);                               \
    emit(levelValue, tag, fmt, args);                  \
    va_end(args);                                      \
  }

REEF_LOG_AT(logDebug, LogLevel::Debug)
REEF_LOG_AT(logInfo, LogLevel::Info)
REEF_LOG_AT(logWarn, LogLevel::Warn)
REEF_LOG_AT(logError, LogLevel::Error)

#undef REEF_LOG_AT

void setLogLevel(LogLevel minimum) { state().minimum = minimum; }

LogLevel logLevel() { return state().minimum; }

void setLogSink(LogSink sink) {
  LogState& s = state();
  // Waits for a line being delivered, so once this returns the previous sink is not called again.
  std::lock_guard<std::mutex> lock(s.mutex);
  s.sink = std::move(sink);
}

}  // namespace reef
