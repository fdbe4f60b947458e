#pragma once
// `fishgame-balance [flags]`: what each room and cannon level returns to the player,
// worked out from the tables, by a fast Monte-Carlo over the catch rule, and by a bot
// playing the real fishing screen; with 95 % intervals, as a table, CSV or JSON, and a
// chart on request.
#include <cstdint>
#include <string>

struct BalanceOptions {
  enum class Format { Table, Csv, Json };
  int64_t shots = 1000000;      // Monte-Carlo shots per room and level
  int64_t gameShots = 600;      // shots the bot fires per room and level
  double waterSeconds = 600.0;  // game time sampled per room for the Monte-Carlo's water
  bool seedGiven = false;
  uint32_t seed = 0;
  Format format = Format::Table;
  std::string plot;       // "" or the PNG to draw
  std::string assetsDir;  // "" for the default asset tree
};

class BalanceCommand {
 public:
  // Parses the flags after the program's name; false with a one-line reason.
  static bool parse(int argc, const char* const* argv, BalanceOptions& out, std::string& error);
  static std::string usage();
  // The whole tool; the process exit code.
  static int main(int argc, const char* const* argv);
  static int run(const BalanceOptions& options);
};
