#pragma once
// Plays a real fishing screen the way a player would, through reef::Engine frames: a finger
// held on the water, aimed before every shot at the fish nearest the cannon, at a random
// fish on screen, or at open water (a third of the shots each). It also samples how
// crowded the water is for the fast Monte-Carlo.
//
// The engine, files and player must already be set up (a host's launch). The bot gives the
// player enough gold that no shot is refused; run it on a scratch store.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "ReturnEstimate.h"
#include "WaterSample.h"
#include "data/FishModel.h"
#include "data/RoomModel.h"

class GameScene;

class BalanceBot {
 public:
  static constexpr float kStep = 1.0f / 60.0f;
  static constexpr int64_t kBankroll = 1000000000;  // held gold at the start of a session
  // Bullets still flying when the last shot is fired get this long to open their nets.
  static constexpr double kDrainSeconds = 20.0;

  enum class Aim { Nearest, Random, OpenWater };

  // Builds the room's fishing screen and runs it; false (logged) if it cannot be built.
  bool open(const RoomModel& room);
  // Game time run since open().
  double seconds() const { return frames * static_cast<double>(kStep); }

  // Runs `runSeconds` without shooting, taking a sample every `every` seconds. Kinds are
  // appended to `kinds` the first time one is seen.
  void sampleWater(double runSeconds, double every, std::vector<WaterSample>& out, std::vector<FishModel>& kinds);

  // Fires `shots` shots at cannon `level` (then lets the last bullets land) and measures
  // the return in batches of `batch` shots, the units of the interval: shots that share
  // the same water are not independent. progress(shotsDone) after every shot; when
  // `goldPerSecond` is given it gets the held gold at every whole second of play.
  ReturnEstimate play(int level, int64_t shots, int64_t batch, const std::function<void(int64_t)>& progress = {},
                      std::vector<int64_t>* goldPerSecond = nullptr);

  // The aim for one shot: a point in the water, given the scene's fish.
  static reef::Vec2 aimPoint(Aim aim, const GameScene& scene);

 private:
  void frame();
  int64_t gold() const;
  int bulletsInFlight() const;

  GameScene* scene = nullptr;  // the running scene; the engine holds it
  int64_t frames = 0;
  std::map<int, int> kindIndex;  // fish table id -> index into the caller's kinds
};
