/*
 * Runs the whole balance report: reads the flags, starts the game headless on a throwaway data
 * folder, and measures each room at each cannon level in three ways. The analytic figure comes
 * from the tables, the Monte-Carlo one from water the bot sampled, and the game one from the bot
 * shooting in the real screen. Rows gather in memory and are printed once the measuring is over. A
 * room or output that fails is counted rather than ending the run, and the count decides the exit
 * code.
 */
#include "BalanceCommand.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "BalanceAnalytic.h"
#include "BalanceBot.h"
#include "BalanceOutput.h"
#include "BalancePlot.h"
#include "CatchMonteCarlo.h"
#include "DesktopHost.h"
#include "HostOptions.h"
#include "data/BetteryModel.h"
#include "data/FishListModel.h"
#include "data/RoomListModel.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Engine.h"
#include "game/GameScene.h"

namespace {
constexpr const char* kTag = "balance";
constexpr double kHour = 3600.0;
constexpr int kCurvePlayers = 24;
// Rough costs of one unit of work in seconds, only to move the progress bar evenly.
constexpr double kCostMonteCarloShot = 1.0 / 5e6;
constexpr double kCostGameShot = 24.0 / 8000.0;
constexpr double kCostWaterSecond = 60.0 / 12000.0;

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Accepts a whole decimal number and nothing after it: an empty text, "12x" or a value beyond 64
// bits fails and leaves out untouched. errno is cleared first because strtoll() sets it on
// overflow but does not reset it.
bool number(const char* text, int64_t& out) {
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') return false;
  out = value;
  return true;
}

// Bounds that keep a run within days, not centuries, and every product of them in range.
constexpr int64_t kMostShots = 1000000000;      // Monte-Carlo: about a quarter of an hour a room and level
constexpr int64_t kMostGameShots = 10000000;    // the bot in the real screen
constexpr int64_t kMostWaterSeconds = 1000000;  // eleven and a half days of sampled play

// A bar on stderr, drawn only once the run has taken more than a second.
class Progress {
 public:
  // A total of 0 becomes 1, so the fraction never divides by zero.
  explicit Progress(double totalCost) : total(totalCost > 0 ? totalCost : 1.0), start(Clock::now()) {}
  // Ends the bar's line, so whatever is printed next starts on a fresh one. This is why the bar
  // lives in a block that closes before the report.
  ~Progress() {
    if (shown) std::fputs("\n", stderr);
  }
  void advance(double cost) {
    done += cost;
    const double elapsed = since(start);
    // After the first second, redraws at most ten times a second, however often a callback
    // reports.
    if (elapsed < 1.0 || elapsed - lastDrawn < 0.1) return;
    lastDrawn = elapsed;
    shown = true;
    // Capped at 1 so that filled stays within 40 and the padding width cannot go negative. Half
    // done gives 20 marks and 20 blanks.
    const double fraction = std::fmin(1.0, done / total);
    const int filled = static_cast<int>(fraction * 40);
    std::fprintf(stderr, "\r[%.*s%*s] %3d%% %5.0fs", filled, "########################################", 40 - filled,
                 "", static_cast<int>(fraction * 100), elapsed);
    std::fflush(stderr);
  }

 private:
  double total;
  double done = 0.0;
  Clock::time_point start;
  double lastDrawn = 0.0;
  bool shown = false;
};

// Removes the folder on every way out of run(). It is declared before the host there, so it is
// destroyed after it. A failed removal is ignored, since the error_code form does not throw.
struct Scratch {
  std::string dir;
  ~Scratch() {
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }
};

// Keeps the order of the fish table. An id listed twice in the room still gives one entry, because
// the inner loop stops at the first match, and an id absent from the table gives none.
std::vector<FishModel> roomKinds(const RoomModel& room) {
  std::vector<FishModel> kinds;
  for (const FishModel& row : FishListModel::getInstance()->fish_model_list()) {
    for (int id : room.fishId) {
      if (id == row.id) {
        kinds.push_back(row);
        break;
      }
    }
  }
  return kinds;
}

BalanceRow row(int room, int level, const char* method, const ReturnEstimate& e, int64_t shots) {
  BalanceRow out;
  out.room = room;
  out.level = level;
  out.method = method;
  out.value = e.value();
  out.ciLow = e.ciLow();
  out.ciHigh = e.ciHigh();
  out.shots = shots;
  return out;
}
}  // namespace

std::string BalanceCommand::usage() {
  return "usage: fishgame-balance [flags]\n"
         "  --shots N         Monte-Carlo shots per room and cannon level (default 1000000)\n"
         "  --game-shots N    shots the bot fires in the real fishing screen per room and level (default 600)\n"
         "  --water S         seconds of play sampled per room for the Monte-Carlo's water (default 600)\n"
         "  --seed N          repeatable run\n"
         "  --csv | --json    machine-readable output instead of the table\n"
         "  --plot FILE.png   also draw the chart (adds an hour of bot play)\n"
         "  --assets DIR      the generated asset tree\n";
}

// Fills out as it goes, so after a failure it may be partly set and should not be used. A repeated
// flag overrides the earlier one. Asking for help also returns false, with the error "help", which
// main() tells apart from a real mistake.
bool BalanceCommand::parse(int argc, const char* const* argv, BalanceOptions& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    std::string value;
    // Splits at the first '=', so --plot=a=b.png yields the value a=b.png.
    const size_t eq = flag.find('=');
    const bool inlineValue = eq != std::string::npos;
    if (inlineValue) {
      value = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
    }
    if (flag == "--csv" || flag == "--json") {
      out.format = flag == "--csv" ? BalanceOptions::Format::Csv : BalanceOptions::Format::Json;
      continue;
    }
    if (flag == "--help" || flag == "-h") {
      error = "help";
      return false;
    }
    // Settled before a value is taken, so an unknown flag is reported as such and does not swallow
    // the argument after it.
    const bool takesValue = flag == "--shots" || flag == "--game-shots" || flag == "--water" || flag == "--seed" ||
                            flag == "--plot" || flag == "--assets";
    if (!takesValue) {
      error = "balance: unknown flag " + flag;
      return false;
    }
    if (!inlineValue) {
      if (i + 1 >= argc) {
        error = "balance: " + flag + " needs a value";
        return false;
      }
      value = argv[++i];
    }
    // The path flags are handled first and take any text; the rest must be whole numbers. --water
    // and --seed may be 0, the shot counts must be at least 1, and a seed must fit in 32 bits. The
    // upper bounds are checked last, on a number already known to be valid.
    int64_t n = 0;
    if (flag == "--plot") {
      out.plot = value;
    } else if (flag == "--assets") {
      out.assetsDir = value;
    } else if (!number(value.c_str(), n) || n < 0 || (flag != "--seed" && flag != "--water" && n == 0) ||
               (flag == "--seed" && n > 0xFFFFFFFFll)) {
      error = "balance: " + flag + " wants a " + (flag == "--seed" ? "32-bit unsigned" : "positive") +
              " whole number, not '" + value + "'";
      return false;
    } else if (const int64_t most = flag == "--shots"        ? kMostShots
                                    : flag == "--game-shots" ? kMostGameShots
                                    : flag == "--water"      ? kMostWaterSeconds
                                                             : INT64_MAX;
               n > most) {
      error = "balance: " + flag + " is at most " + std::to_string(most) + ", not " + value;
      return false;
    } else if (flag == "--shots") {
      out.shots = n;
    } else if (flag == "--game-shots") {
      out.gameShots = n;
    } else if (flag == "--water") {
      out.waterSeconds = static_cast<double>(n);
    } else {
      out.seedGiven = true;
      out.seed = static_cast<uint32_t>(n);
    }
  }
  return true;
}

int BalanceCommand::main(int argc, const char* const* argv) {
  BalanceOptions options;
  std::string error;
  if (!parse(argc, argv, options, error)) {
    if (error == "help") {
      std::fputs(usage().c_str(), stdout);
      // Flushing here brings out a write error, such as a full disk, while it can still change the
      // exit code.
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    std::fprintf(stderr, "fishgame-balance: %s\n%s", error.c_str(), usage().c_str());
    return 2;
  }
  return run(options);
}

int BalanceCommand::run(const BalanceOptions& options) {
  // Frame logs would bury the bar and the table; FISH_LOG still asks for them.
  if (std::getenv("FISH_LOG") == nullptr) reef::setLogLevel(reef::LogLevel::Warn);

  // The bot plays with a bankroll on a store of its own: the player's saved game is never touched.
  Scratch scratch;
  // mkdtemp() writes the chosen name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/fishgame_balance_XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::fprintf(stderr, "fishgame-balance: cannot make a scratch folder\n");
    return 1;
  }
  scratch.dir = pattern;
  HostOptions host;
  host.assetsDir = options.assetsDir.empty() ? HostOptions::defaultAssetsDir() : options.assetsDir;
  std::error_code ec;
  // The error_code form reports an unreadable path as "not a directory" instead of throwing.
  if (host.assetsDir.empty() || !std::filesystem::is_directory(host.assetsDir, ec)) {
    std::fprintf(stderr, "fishgame-balance: no asset tree at '%s'; pass --assets DIR\n", host.assetsDir.c_str());
    return 1;
  }
  host.headless = true;
  host.dataDir = scratch.dir;
  host.seedGiven = options.seedGiven;
  host.seed = options.seed;
  DesktopHost desktop;
  std::string error;
  if (!desktop.prepare(host, error)) {
    std::fprintf(stderr, "fishgame-balance: %s\n", error.c_str());
    return 1;
  }
  reef::Engine::get().setRenderer(nullptr);
  reef::Engine::get().setRendering(false);
  desktop.launch();

  const std::vector<RoomModel> rooms = RoomListModel::getInstance()->room_model_list();
  std::vector<BetteryModel> cannons;
  BetteryModel::getInstance()->getAllModels(cannons);
  if (rooms.empty() || cannons.empty() || FishListModel::getInstance()->fish_model_list().empty()) {
    std::fprintf(stderr, "fishgame-balance: the room, cannon or fish table is missing or empty in %s\n",
                 host.assetsDir.c_str());
    // From launch() onwards a return has to go through shutdown(); the returns above come before
    // it.
    desktop.shutdown();
    return 1;
  }

  // With the default flags the water costs 3 s, and each level 0.2 s of Monte-Carlo plus 1.8 s of
  // bot play, so five levels make 13 s a room.
  const double perRoom = options.waterSeconds * kCostWaterSecond +
                         cannons.size() * (options.shots * kCostMonteCarloShot + options.gameShots * kCostGameShot);
  const double hourCost = options.plot.empty() ? 0.0 : kHour / GameScene::kFireInterval * kCostGameShot;
  std::vector<BalanceRow> rows;
  std::vector<BalanceRow> pooled;  // level 0: all levels together
  std::vector<GoldCurve> curves;
  std::string curveTitle;
  double monteCarloSeconds = 0.0;
  double gameWall = 0.0;
  double gameTime = 0.0;
  int64_t monteCarloShots = 0;
  int failures = 0;
  {
    Progress bar(perRoom * rooms.size() + hourCost);
    for (const RoomModel& room : rooms) {
      // A new bot for each room, because its kind index must match the kinds vector that starts
      // empty here.
      BalanceBot bot;
      if (!bot.open(room)) {
        ++failures;
        continue;
      }
      std::vector<WaterSample> water;
      std::vector<FishModel> kinds;
      // Sampled before the first shot, so the bot's own catches have not thinned out the water.
      bot.sampleWater(options.waterSeconds, 1.0, water, kinds);
      bar.advance(options.waterSeconds * kCostWaterSecond);
      const CatchMonteCarlo monteCarlo(kinds, water);
      // The analytic and game rows do not need the samples, so the room goes on without its
      // Monte-Carlo rows.
      if (!monteCarlo.usable()) {
        reef::logError(kTag, "room %d: no fish on screen in %.0f s of water; no Monte-Carlo figure", room.roomId,
                       options.waterSeconds);
        if (options.waterSeconds > 0) ++failures;  // water was asked for and none came
      }
      // Uses the room's kinds from the fish table, not those seen in the water. The figure does
      // not depend on the cannon, so it is worked out once and repeated for each level.
      const double analytic = BalanceAnalytic::roomReturn(roomKinds(room));
      ReturnEstimate allFast;
      ReturnEstimate allPlayed;
      int64_t allFastShots = 0;
      int64_t allPlayedShots = 0;
      for (const BetteryModel& cannon : cannons) {
        const int level = cannon.getId();
        BalanceRow exact;
        exact.room = room.roomId;
        exact.level = level;
        exact.method = "analytic";
        exact.value = exact.ciLow = exact.ciHigh = analytic;  // no sampling error
        rows.push_back(exact);

        if (monteCarlo.usable()) {
          const Clock::time_point start = Clock::now();
          int64_t reported = 0;
          const ReturnEstimate fast = monteCarlo.run(room.rate, level, options.shots, [&](int64_t done) {
            // done is a running total while the bar wants increments: 1500 after 1000 advances it
            // by 500 shots.
            bar.advance((done - reported) * kCostMonteCarloShot);
            reported = done;
          });
          monteCarloSeconds += since(start);
          monteCarloShots += options.shots;
          // Pays in whatever the callback did not report, so the bar still moves by the full cost
          // of the run.
          bar.advance((options.shots - reported) * kCostMonteCarloShot);
          rows.push_back(row(room.roomId, level, "montecarlo", fast, options.shots));
          allFast.merge(fast);
          allFastShots += options.shots;
        }

        const Clock::time_point start = Clock::now();
        // seconds() counts from open() and so includes the water sampling; the difference is the
        // play alone.
        const double gameBefore = bot.seconds();
        // About 30 batches whatever the shot count: 600 shots make batches of 20. Below 30 shots
        // the division gives 0, which is raised to one shot a batch.
        const int64_t batch = std::max<int64_t>(1, options.gameShots / 30);
        int64_t fired = 0;
        const ReturnEstimate played = bot.play(level, options.gameShots, batch, [&](int64_t done) {
          bar.advance((done - fired) * kCostGameShot);
          fired = done;
        });
        gameWall += since(start);
        gameTime += bot.seconds() - gameBefore;
        // fired is the last count reported, so a run that stopped early is listed with the shots
        // it really made.
        rows.push_back(row(room.roomId, level, "game", played, fired));
        allPlayed.merge(played);
        allPlayedShots += fired;
      }
      // Merges the levels of the room into one estimate. The Monte-Carlo row is left out when no
      // such run took place, while the game row is added for each room that opened.
      if (allFastShots > 0) pooled.push_back(row(room.roomId, 0, "montecarlo", allFast, allFastShots));
      pooled.push_back(row(room.roomId, 0, "game", allPlayed, allPlayedShots));
    }

    if (!options.plot.empty()) {
      // An hour at the first room's top level: the bot in the real screen, and Monte-Carlo
      // players for the spread.
      const RoomModel& room = rooms.front();
      // Takes the last cannon in the table as the top one, so this relies on the table's order.
      const int level = cannons.back().getId();
      char title[160];
      std::snprintf(title, sizeof title, "Gold won or lost in an hour (room %d, level %d, a shot each %.1f s)",
                    room.roomId, level, GameScene::kFireInterval);
      curveTitle = title;
      // Opens the room again, so the hour starts from a refilled purse and a fresh screen, with
      // its own water sample for the simulated players.
      BalanceBot bot;
      std::vector<WaterSample> water;
      std::vector<FishModel> kinds;
      if (bot.open(room)) {
        bot.sampleWater(options.waterSeconds, 1.0, water, kinds);
        const CatchMonteCarlo monteCarlo(kinds, water);
        for (int p = 0; p < kCurvePlayers && monteCarlo.usable(); ++p) {
          GoldCurve curve;
          // A bankroll no hour can empty, so the curve shows the gold won or lost.
          curve.gold = monteCarlo.goldCurve(room.rate, level, BalanceBot::kBankroll, kHour, GameScene::kFireInterval);
          for (int64_t& g : curve.gold) g -= BalanceBot::kBankroll;
          // One label stands for the whole group of players.
          if (p == 0) curve.label = "Monte-Carlo players";
          curves.push_back(std::move(curve));
        }
        GoldCurve real;
        real.label = "bot in the fishing screen";
        real.highlight = true;
        const Clock::time_point start = Clock::now();
        const double gameBefore = bot.seconds();
        int64_t fired = 0;
        const int64_t shots = static_cast<int64_t>(kHour / GameScene::kFireInterval);
        // The returned estimate is not used, so the hour is a single batch; what matters is the
        // gold noted at each second.
        bot.play(
            level, shots, shots,
            [&](int64_t done) {
              bar.advance((done - fired) * kCostGameShot);
              fired = done;
            },
            &real.gold);
        gameWall += since(start);
        gameTime += bot.seconds() - gameBefore;
        // Shifts the curve to start at 0, to match the players' curves, which have their bankroll
        // taken off.
        const int64_t base = real.gold.empty() ? 0 : real.gold.front();
        for (int64_t& g : real.gold) g -= base;
        // Keeps 3601 points at most, seconds 0 to 3600, as the bot may need a little more than an
        // hour for its shots.
        if (real.gold.size() > static_cast<size_t>(kHour) + 1) real.gold.resize(static_cast<size_t>(kHour) + 1);
        curves.push_back(std::move(real));
      } else {
        ++failures;
      }
    }
  }

  BalanceThroughput speed;
  speed.monteCarloShotsPerSecond = monteCarloSeconds > 0 ? monteCarloShots / monteCarloSeconds : 0.0;
  // 12000 s of play in 60 s of real time gives 12000 here, shown in CSV mode as 200 minutes per
  // minute. With no time measured the rate is 0 instead of a division by zero.
  speed.gameSecondsPerMinute = gameWall > 0 ? gameTime / gameWall * 60.0 : 0.0;
  switch (options.format) {
    case BalanceOptions::Format::Table:
      std::fputs(BalanceOutput::table(rows, pooled, speed).c_str(), stdout);
      break;
    case BalanceOptions::Format::Csv:
      std::fputs(BalanceOutput::csv(rows).c_str(), stdout);
      // Goes to stderr so that stdout holds nothing but the CSV.
      std::fprintf(stderr, "Monte-Carlo: %.2f million shots per second; game: %.1f minutes of play per minute\n",
                   speed.monteCarloShotsPerSecond / 1e6, speed.gameSecondsPerMinute / 60.0);
      break;
    case BalanceOptions::Format::Json:
      std::fputs(BalanceOutput::json(rows, pooled, speed).c_str(), stdout);
      break;
  }
  // Output is buffered, so a closed pipe or full disk may not show until the flush. The chart is
  // still written after such a failure.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "fishgame-balance: cannot write the report to standard output: %s\n", std::strerror(errno));
    ++failures;
  }
  if (!options.plot.empty()) {
    if (!BalancePlot::write(options.plot, rows, pooled, curves, curveTitle, error)) {
      std::fprintf(stderr, "fishgame-balance: %s\n", error.c_str());
      ++failures;
    }
  }
  // Must come before the return, which destroys the scratch folder holding the host's data.
  desktop.shutdown();
  return failures > 0 ? 1 : 0;
}
