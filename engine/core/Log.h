#pragma once
// One log for the whole process. Lines go to stderr, never stdout: stdout carries
// machine-readable dumps that tools parse.
#include <functional>
#include <string>

namespace reef {

enum class LogLevel { Debug = 0, Info, Warn, Error };

using LogSink = std::function<void(LogLevel, const std::string& tag, const std::string& line)>;

void logMessage(LogLevel level, const char* tag, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void logDebug(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void logInfo(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void logWarn(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void logError(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Default Info; the environment variable FISH_LOG (debug, info, warn, error) sets it at start.
void setLogLevel(LogLevel minimum);
LogLevel logLevel();

// Tests capture lines here; an empty function restores stderr. The sink sees only lines
// at or above the current level.
void setLogSink(LogSink sink);

}  // namespace reef
