/*
 * Plays random shots at recorded water samples to estimate what firing returns and how a stock of
 * gold develops over time. The constructor turns each sample into a weighted table of targets
 * once; shoot() draws one shot from those tables, and run() and goldCurve() call it in a loop.
 * shoot() returns only the payout, so the callers account for the price themselves.
 */
#include "balance/CatchMonteCarlo.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/GameScene.h"

CatchMonteCarlo::CatchMonteCarlo(std::vector<FishModel> kindRows, std::vector<WaterSample> samples)
    : kinds(std::move(kindRows)), water(std::move(samples)),
      placement((static_cast<uint64_t>(reef::Random::next()) << 32) | reef::Random::next()) {
  for (size_t s = 0; s < water.size(); ++s) {
    Targets entry;
    entry.sample = static_cast<int>(s);
    float sum = 0.0f;
    const std::vector<SampledFish>& fish = water[s].fish;
    for (size_t f = 0; f < fish.size(); ++f) {
      if (fish[f].kind < 0 || fish[f].kind >= static_cast<int>(kinds.size())) {
        reef::logWarn("balance", "a sampled fish names kind %d of %zu; left out", fish[f].kind, kinds.size());
        continue;
      }
      // Half the box's perimeter: a fish is hit in proportion to its rim. The negated test below
      // also drops a NaN weight, which would spoil the running sum.
      const float weight = fish[f].box.width + fish[f].box.height;
      if (!fish[f].onScreen || !(weight > 0.0f)) continue;
      sum += weight;
      // `fish`, `cumulative` and `near` grow together, so one slot number indexes all three. Fish
      // off the screen get no slot, yet they stay in the list given to neighbours() and can still
      // be caught.
      entry.fish.push_back(static_cast<int>(f));
      entry.cumulative.push_back(sum);
      entry.near.push_back(neighbours(fish, fish[f]));
    }
    // Leaving out samples without targets is what lets shoot() call cumulative.back() unchecked.
    if (!entry.fish.empty()) targets.push_back(std::move(entry));
  }
}

std::vector<SampledFish> CatchMonteCarlo::neighbours(const std::vector<SampledFish>& all, const SampledFish& target) {
  // Every net on this target opens inside its grown box, so a fish farther than the reach
  // plus that box's half diagonal can never be a candidate. The rest keep their registry
  // order, so the candidate list of each net is exactly the one the whole water would give.
  const float hw = target.box.width / 2 + kBulletHalf;
  const float hh = target.box.height / 2 + kBulletHalf;
  // The extra point leaves room for rounding, so the filter never drops a fish that the exact test
  // would accept.
  const double limit = GameScene::kNetReach + std::hypot(hw, hh) + 1.0;
  std::vector<SampledFish> near;
  for (const SampledFish& fish : all) {
    const double dx = fish.position.x - target.position.x;
    const double dy = fish.position.y - target.position.y;
    if (dx * dx + dy * dy < limit * limit) near.push_back(fish);
  }
  return near;
}

reef::Vec2 CatchMonteCarlo::netPoint(const SampledFish& target) const {
  const float w = target.box.width + 2.0f * kBulletHalf;
  const float h = target.box.height + 2.0f * kBulletHalf;
  // Walk the grown box's rim: bottom, right, top, left.
  const uint64_t bits = placementBits();
  // Each failed test below subtracts the side it has passed. With w = 100 and h = 60, along = 130
  // leaves 30 on the right side, and along = 200 leaves 40 on the top, so x = 60.
  float along = unitFrom(static_cast<uint32_t>(bits)) * 2.0f * (w + h);
  const float depth = unitFrom(static_cast<uint32_t>(bits >> 32)) * kBulletStep;
  float x = 0.0f;
  float y = 0.0f;
  if (along < w) {
    x = along;
    y = depth;
  } else if ((along -= w) < h) {
    x = w - depth;
    y = along;
  } else if ((along -= h) < w) {
    x = w - along;
    y = h - depth;
  } else {
    along -= w;
    x = depth;
    y = h - along;
  }
  return reef::Vec2(target.position.x - w / 2 + x, target.position.y - h / 2 + y);
}

int CatchMonteCarlo::shoot(int roomRate, int level) const {
  if (targets.empty()) return 0;
  const uint64_t bits = placementBits();
  // Multiply-shift: the bias for a few thousand samples is below 2^-20, far under the noise.
  const Targets& pick = targets[(static_cast<uint64_t>(static_cast<uint32_t>(bits)) * targets.size()) >> 32];
  const std::vector<SampledFish>& fish = water[pick.sample].fish;
  // Weights 30 and 50 give cumulative 30 and 80; at = 29 picks slot 0 and at = 30 picks slot 1.
  // Should rounding bring `at` up to the total, upper_bound returns the end and the min keeps the
  // last slot.
  const float at = unitFrom(static_cast<uint32_t>(bits >> 32)) * pick.cumulative.back();
  const size_t slot = std::min<size_t>(
      std::upper_bound(pick.cumulative.begin(), pick.cumulative.end(), at) - pick.cumulative.begin(),
      pick.fish.size() - 1);
  const SampledFish& target = fish[pick.fish[slot]];

  // The buffer is shared by all calls on this object, so two shots must not run at once. Its
  // pointers lead into the `near` list, not into `water`.
  std::vector<const SampledFish*>& candidates = scratch;
  GameScene::netCandidates(pick.near[slot], netPoint(target), [](const SampledFish& one) { return one.position; },
                           candidates);
  if (candidates.empty()) return 0;
  // The fish that was hit gets no preference over the others in reach.
  const SampledFish* const chosen = candidates[GameScene::pickCandidate(candidates.size())];
  const FishModel& kind = kinds[chosen->kind];
  if (!kind.isKill()) return 0;
  return GameScene::payoutOf(roomRate, kind.getKillRate(), level);
}

ReturnEstimate CatchMonteCarlo::run(int roomRate, int level, int64_t shots,
                                    const std::function<void(int64_t)>& progress) const {
  ReturnEstimate estimate;
  // Multiplied as double, so a high rate and level cannot overflow an int.
  const double price = static_cast<double>(roomRate) * level;
  for (int64_t i = 1; i <= shots; ++i) {
    estimate.add(price, shoot(roomRate, level));
    if (progress && i % kProgressEvery == 0) progress(i);
  }
  return estimate;
}

// Entry n is the gold after n seconds, entry 0 the starting gold; a fraction of a second at the
// end is dropped. `interval` must be above zero for the inner loop to end.
std::vector<int64_t> CatchMonteCarlo::goldCurve(int roomRate, int level, int64_t gold, double seconds,
                                                double interval) const {
  std::vector<int64_t> curve{gold};
  const int64_t price = static_cast<int64_t>(roomRate) * level;
  double nextShot = interval;
  for (int second = 1; second <= static_cast<int>(seconds); ++second) {
    while (nextShot <= second) {
      if (gold >= price) {
        gold -= price;
        gold += shoot(roomRate, level);
      }
      // Time moves on even when the shot was too dear. As gold comes in only through shots, the
      // curve stays flat from then on.
      nextShot += interval;
    }
    curve.push_back(gold);
  }
  return curve;
}
