#pragma once
// The command line of fishgame. Every flag takes "--flag VALUE" or "--flag=VALUE".
#include <cstdint>
#include <string>

#include "engine/core/Types.h"

struct HostOptions {
  enum class Outcome { Run, Help, Version, Error };

  bool headless = false;
  int64_t frames = -1;              // -1: not given
  reef::Size frameSize{1136, 640};  // picks the design resolution
  std::string dataDir;              // resolved: the flag or the per-user default
  std::string assetsDir;            // resolved: the flag, the build's assets or an installed copy; "" if none
  bool assetsGiven = false;
  bool seedGiven = false;
  uint32_t seed = 0;
  std::string lang;                 // "", "en" or "zh"
  std::string date;                 // "" or YYYY-MM-DD
  std::string script;               // "" or a file
  std::string record;               // "" or the script a window session is recorded to
  std::string screenshot;           // "" or the PNG written from the run's last frame
  std::string frameStats;           // "" or the JSON file of per-frame timings
  bool audio = false;               // real sound in a headless run
  std::string hostPay = "success";  // the stand-in host's purchase answer: success, fail or never
  double hostDelay = 1.0;           // seconds before the stand-in host answers
  int64_t hostPoints = 0;           // the stand-in points wall's balance
  int64_t roomId = -1;              // -1: start on the start screen; else quick play of that room

  // Parses argv into `out` and fills in the defaults. On Error, `error` is one line naming
  // the flag or value at fault.
  static Outcome parse(int argc, const char* const* argv, HostOptions& out, std::string& error);
  static std::string usage();
  static std::string defaultDataDir();
  static std::string defaultAssetsDir();
};
