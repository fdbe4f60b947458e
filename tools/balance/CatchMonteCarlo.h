#pragma once
// The fast estimate: shots into water sampled from real sessions, resolved by the fishing
// screen's own catch rule (its reach test and candidate choice, the kinds' own catch draw
// and multiplier, the room rate and the net's level).
//
// Where a bullet opens its net: a bouncing bullet ends in some fish, and a straight line in
// a random direction meets a box in proportion to its perimeter, so the target is drawn
// among the fish on screen with weight width + height. The net opens where the bullet's
// box first overlaps the fish's: a point on the fish box grown by half a bullet, pushed in
// by up to one frame of flight.
#include <cstdint>
#include <functional>
#include <vector>

#include "ReturnEstimate.h"
#include "WaterSample.h"
#include "data/FishModel.h"

class CatchMonteCarlo {
 public:
  static constexpr float kBulletHalf = 10.0f;  // half the bullet's contact box
  static constexpr float kBulletStep = 20.0f;  // a bullet's flight in one frame
  static constexpr int64_t kProgressEvery = 1 << 16;

  // `kinds` are the rows the samples' kind indexes name.
  CatchMonteCarlo(std::vector<FishModel> kinds, std::vector<WaterSample> water);

  // False when no sample has a fish on screen to shoot at.
  bool usable() const { return !targets.empty(); }
  // `shots` shots at cannon `level` in a room of `roomRate`, each costing rate x level.
  // progress(done) is called every kProgressEvery shots.
  ReturnEstimate run(int roomRate, int level, int64_t shots, const std::function<void(int64_t)>& progress = {}) const;
  // One shot: the gold it pays (0 for an escape or an empty net).
  int shoot(int roomRate, int level) const;
  // A player who starts with `gold` and fires every `interval` seconds for `seconds`:
  // the gold after each second, from second 0. Firing stops when a shot cannot be paid.
  std::vector<int64_t> goldCurve(int roomRate, int level, int64_t gold, double seconds, double interval) const;

 private:
  // A fish as a candidate: all the catch rule needs of it.
  struct NearFish {
    reef::Vec2 position;
    int kind = 0;
  };
  // The fish one target's nets can reach, as a registry for the scene's candidate rule.
  struct NearSpan {
    using value_type = NearFish;
    const NearFish* first;
    const NearFish* last;
    const NearFish* begin() const { return first; }
    const NearFish* end() const { return last; }
    size_t size() const { return static_cast<size_t>(last - first); }
  };
  // A fish on screen that a shot may end in, with its neighbourhood and its slot of the
  // alias table that draws targets (each sample equally likely, within it by weight).
  struct Target {
    reef::Vec2 position;
    float width = 0.0f;  // the contact box grown by half a bullet
    float height = 0.0f;
    uint32_t nearBegin = 0;
    uint32_t nearEnd = 0;
    uint32_t alias = 0;
    float keep = 1.0f;  // chance to keep this slot rather than take its alias
  };

  // Where the shot lands is this model's own guess, not a game rule, so it draws from a
  // cheap generator of its own (splitmix64, seeded from the game's); the catch itself uses
  // the game's draws.
  uint64_t placementBits() const {
    uint64_t z = (placement += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  static float unitFrom(uint32_t bits) { return static_cast<float>(bits >> 8) * (1.0f / 16777216.0f); }
  reef::Vec2 netPoint(const Target& target) const;
  void addSample(const WaterSample& sample, std::vector<double>& weights);
  void buildAlias(const std::vector<double>& weights);

  std::vector<FishModel> kinds;
  std::vector<Target> targets;
  std::vector<NearFish> nearFish;  // every target's neighbours, one run after another
  // Reused by every shot so the hot loop allocates nothing; one thread per instance.
  mutable std::vector<const NearFish*> scratch;
  mutable uint64_t placement;
};
