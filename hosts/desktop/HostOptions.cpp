/*
 * Turns the command line into a HostOptions by way of a table of flags. parse splits each argument
 * into name and value, finds the row with that name, and lets the row's apply function check the
 * value and store it. The helpers above the table do the strict checking of numbers, sizes, dates
 * and folders. Default folders are filled in once every argument has been accepted. On an error,
 * options stored by earlier arguments remain in the output.
 */
#include "HostOptions.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool parseInteger(const std::string& text, int64_t low, int64_t high, int64_t& out) {
  // The largest int64_t has 19 digits, so longer text is turned away at once, even when it is
  // padded with zeros. The digit loop then excludes signs, spaces and trailing text.
  if (text.empty() || text.size() > 19) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  // strtoll sets errno on overflow but does not clear it on success, so a stale value would reject
  // good input. Nineteen nines pass the length test and are caught here.
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (errno != 0 || value < low || value > high) return false;
  out = value;
  return true;
}

// SDL's software renderer (headless frames and screenshots) crashes drawing frames about
// 7500 pixels tall; every size up to this side draws.
constexpr int64_t kLargestSide = 4096;

bool parseSize(const std::string& text, reef::Size& out) {
  // The split is at the first x: "1136x640" gives 1136 and 640, while "1136x640x2" leaves "640x2",
  // which the digit check refuses. The output is written only when both sides are good.
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  int64_t w = 0, h = 0;
  if (!parseInteger(text.substr(0, x), 1, kLargestSide, w) || !parseInteger(text.substr(x + 1), 1, kLargestSide, h)) {
    return false;
  }
  out = reef::Size(static_cast<float>(w), static_cast<float>(h));
  return true;
}

bool isLeapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool isDate(const std::string& text) {
  // The fixed length and dash positions make zero padding compulsory: 2024-1-5 is refused,
  // 2024-01-05 is accepted.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int64_t y = 0, m = 0, d = 0;
  if (!parseInteger(text.substr(0, 4), 1970, 9999, y) || !parseInteger(text.substr(5, 2), 1, 12, m) ||
      !parseInteger(text.substr(8, 2), 1, 31, d)) {
    return false;
  }
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month was limited to 1 to 12 above, which keeps the index in range. For 2023-02-29 the
  // last day is 28 and the date fails; for 2024-02-29 it is 29 and the date passes.
  const int last = kDays[m - 1] + (m == 2 && isLeapYear(y) ? 1 : 0);
  return d <= last;
}

bool isFolder(const std::string& path) {
  // The error_code overload makes an unreadable path count as no folder instead of throwing.
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

std::string executableFolder() {
  std::error_code ec;
  // This link exists on Linux. Where it cannot be read, the empty result makes defaultAssetsDir
  // skip the folders near the program.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

// One row per flag: whether it takes a value, and what to do with it. A false return
// means the value is bad.
struct Flag {
  const char* name;
  bool takesValue;
  // Ends the error messages for a missing or bad value, so it is worded to follow "needs a value:"
  // and "expected".
  const char* valueHint;
  std::function<bool(const std::string&, HostOptions&)> apply;
};

const std::vector<Flag>& flags() {
  // Built on the first call and kept for the whole run, so parse can hold pointers to its rows. In
  // the rows, (o.field = v, true) stores the value and reports success; the && before it keeps a
  // bad value from being stored.
  static const std::vector<Flag> table = {
      {"--headless", false, "", [](const std::string&, HostOptions& o) { return o.headless = true; }},
      {"--frames", true, "a whole number of frames",
       [](const std::string& v, HostOptions& o) { return parseInteger(v, 0, 1000000000, o.frames); }},
      {"--size", true, "WIDTHxHEIGHT in pixels, each side 1 to 4096, e.g. 1136x640",
       [](const std::string& v, HostOptions& o) { return parseSize(v, o.frameSize); }},
      {"--data-dir", true, "a folder",
       [](const std::string& v, HostOptions& o) { return !v.empty() && (o.dataDir = v, true); }},
      {"--assets", true, "an existing folder",
       [](const std::string& v, HostOptions& o) { return isFolder(v) && (o.assetsDir = v, o.assetsGiven = true); }},
      {"--seed", true, "a whole number from 0 to 4294967295",
       [](const std::string& v, HostOptions& o) {
         int64_t seed = 0;
         // The range is checked in 64 bits before narrowing, so 4294967296 is refused instead of
         // wrapping to 0.
         if (!parseInteger(v, 0, std::numeric_limits<uint32_t>::max(), seed)) return false;
         o.seed = static_cast<uint32_t>(seed);
         return o.seedGiven = true;
       }},
      {"--lang", true, "en or zh",
       [](const std::string& v, HostOptions& o) { return (v == "en" || v == "zh") && (o.lang = v, true); }},
      {"--date", true, "a date YYYY-MM-DD",
       [](const std::string& v, HostOptions& o) { return isDate(v) && (o.date = v, true); }},
      {"--script", true, "a file",
       [](const std::string& v, HostOptions& o) { return !v.empty() && (o.script = v, true); }},
      {"--record", true, "a script file to write",
       [](const std::string& v, HostOptions& o) { return !v.empty() && (o.record = v, true); }},
      {"--screenshot", true, "a PNG file to write",
       [](const std::string& v, HostOptions& o) { return !v.empty() && (o.screenshot = v, true); }},
      {"--frame-stats", true, "a JSON file to write",
       [](const std::string& v, HostOptions& o) { return !v.empty() && (o.frameStats = v, true); }},
      {"--audio", false, "", [](const std::string&, HostOptions& o) { return o.audio = true; }},
      {"--host-pay", true, "success, fail or never",
       [](const std::string& v, HostOptions& o) {
         return (v == "success" || v == "fail" || v == "never") && (o.hostPay = v, true);
       }},
      {"--host-delay", true, "seconds from 0 to 3600, e.g. 0.5",
       [](const std::string& v, HostOptions& o) {
         char* end = nullptr;
         const double seconds = std::strtod(v.c_str(), &end);
         // end must reach the terminator, so "0.5s" fails. Empty text would pass that test and
         // needs its own. The range test also refuses "nan", for which comparisons are false, and
         // "inf".
         return !v.empty() && end != nullptr && *end == '\0' && seconds >= 0.0 && seconds <= 3600.0 &&
                (o.hostDelay = seconds, true);
       }},
      {"--host-points", true, "a whole number of points from 0 to 1000000000",
       [](const std::string& v, HostOptions& o) { return parseInteger(v, 0, 1000000000, o.hostPoints); }},
      {"--room", true, "a room id, a whole number",
       [](const std::string& v, HostOptions& o) { return parseInteger(v, 0, 1000000000, o.roomId); }},
  };
  return table;
}

}  // namespace

HostOptions::Outcome HostOptions::parse(int argc, const char* const* argv, HostOptions& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Help and version return as soon as they are met, so arguments after them are not checked.
    if (arg == "--help" || arg == "-h") return Outcome::Help;
    if (arg == "--version") return Outcome::Version;

    std::string value;
    bool inlineValue = false;
    // Only the first equals sign splits, so a value may contain more of them: "--script=a=b" names
    // the file "a=b".
    const std::size_t equals = arg.find('=');
    if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = arg.substr(equals + 1);
      arg.resize(equals);
      inlineValue = true;
    }

    const Flag* flag = nullptr;
    for (const Flag& f : flags()) {
      if (arg == f.name) flag = &f;
    }
    if (flag == nullptr) {
      error = "unknown flag " + arg + " (see --help)";
      return Outcome::Error;
    }
    if (flag->takesValue && !inlineValue) {
      if (i + 1 >= argc) {
        error = arg + " needs a value: " + flag->valueHint;
        return Outcome::Error;
      }
      // The next argument is taken whatever it looks like, so "--script --headless" names a file
      // called "--headless". Advancing i keeps the loop from reading the value as a flag.
      value = argv[++i];
    } else if (!flag->takesValue && inlineValue) {
      error = arg + " takes no value";
      return Outcome::Error;
    }
    if (!flag->apply(value, out)) {
      error = "bad value for " + arg + ": \"" + value + "\" (expected " + flag->valueHint + ")";
      return Outcome::Error;
    }
  }
  if (out.dataDir.empty()) out.dataDir = defaultDataDir();
  // Tests the flag, not an empty string, so the search for a default runs only when no folder was
  // given.
  if (!out.assetsGiven) out.assetsDir = defaultAssetsDir();
  return Outcome::Run;
}

std::string HostOptions::defaultDataDir() {
  const char* const xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is passed over in favour of HOME. With neither usable, the save
  // folder is relative to the working directory.
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/fishgame";
  const char* const home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/fishgame";
  return "fishgame-data";
}

std::string HostOptions::defaultAssetsDir() {
#ifdef FISH_ASSETS_DIR
  if (isFolder(FISH_ASSETS_DIR)) return FISH_ASSETS_DIR;
#endif
  const std::string exe = executableFolder();
  if (!exe.empty()) {
    // Tried in order: a folder beside the program, then an installed layout, where a program in
    // /usr/bin leads to /usr/share/fishgame/assets. If neither exists the result is empty, which
    // DesktopHost::prepare answers with a warning.
    for (const char* relative : {"/assets", "/../share/fishgame/assets"}) {
      if (isFolder(exe + relative)) return exe + relative;
    }
  }
  return "";
}

std::string HostOptions::usage() {
  // This text is separate from the flag table, so a new or changed flag has to be entered in both.
  return "usage: fishgame [flags]\n"
         "  (no flags)        play in a window; Escape is the back key, F11 full screen\n"
         "  --headless        run without a window, a fixed 1/60 s step as fast as possible\n"
         "  --frames N        run N frames, then stop (with --script the script decides)\n"
         "  --size WxH        frame size in pixels that picks the design resolution (default 1136x640)\n"
         "  --data-dir DIR    where the save data lives (default $XDG_DATA_HOME/fishgame,\n"
         "                    else ~/.local/share/fishgame)\n"
         "  --assets DIR      the generated asset folder (default: this build's, or an installed copy)\n"
         "  --seed N          seed the game's random draws, for repeatable runs\n"
         "  --lang en|zh      the device language\n"
         "  --date YYYY-MM-DD today's date as the game sees it\n"
         "  --script FILE     run an automation script, then stop\n"
         "  --record FILE     write a window session as a script that --headless --script replays\n"
         "  --screenshot FILE write the run's last frame as a PNG\n"
         "  --frame-stats FILE  write per-frame timings (ms) as JSON; a summary on stderr at exit\n"
         "  --audio           real sound in a headless run (window runs always have it)\n"
         "  --host-pay success|fail|never  how the stand-in host answers purchases (default success)\n"
         "  --host-delay S    seconds before the stand-in host answers (default 1)\n"
         "  --host-points N   the stand-in points wall's balance (default 0)\n"
         "  --room ID         start straight on the fishing screen of room ID (quick play)\n"
         "  --help            this text\n"
         "  --version         the game's version\n";
}
