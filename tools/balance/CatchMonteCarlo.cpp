/*
 * Estimates what a shot returns by replaying the catch rule on sampled water instead of running
 * the game. Construction turns each shootable fish into a target with a slice of nearby fish, then
 * builds a table for drawing targets by weight. A shot draws a target, places a net at its rim,
 * picks one fish in reach and rolls for the kill. Both the return estimate and the gold curve are
 * loops over that one shot.
 */
#include "CatchMonteCarlo.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "combat/NetReach.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/GameScene.h"

CatchMonteCarlo::CatchMonteCarlo(std::vector<FishModel> kindRows, std::vector<WaterSample> water)
    : kinds(std::move(kindRows)),
      placement((static_cast<uint64_t>(reef::Random::next()) << 32) | reef::Random::next()) {
  std::vector<double> weights;
  // Adds one weight per target, so weights[i] belongs to targets[i]. buildAlias relies on that and
  // must run after the last sample.
  for (const WaterSample& sample : water) addSample(sample, weights);
  buildAlias(weights);
}

void CatchMonteCarlo::addSample(const WaterSample& sample, std::vector<double>& weights) {
  const std::vector<SampledFish>& fish = sample.fish;
  std::vector<size_t> shootable;
  double sum = 0.0;
  for (size_t f = 0; f < fish.size(); ++f) {
    if (fish[f].kind < 0 || fish[f].kind >= static_cast<int>(kinds.size())) {
      reef::logWarn("balance", "a sampled fish names kind %d of %zu; left out", fish[f].kind, kinds.size());
      continue;
    }
    const double weight = static_cast<double>(fish[f].box.width) + fish[f].box.height;
    // Written as a negated test so that a NaN size is refused along with zero and negative ones.
    if (!fish[f].onScreen || !(weight > 0.0)) continue;
    shootable.push_back(f);
    sum += weight;
  }
  for (size_t f : shootable) {
    Target target;
    target.position = fish[f].position;
    target.width = fish[f].box.width + 2.0f * kBulletHalf;
    target.height = fish[f].box.height + 2.0f * kBulletHalf;
    // Every net on this target opens inside its grown box, so a fish farther than the reach
    // plus that box's half diagonal can never be a candidate. The rest keep their registry
    // order, so each net's candidate list is exactly the one the whole water would give.
    const double limit = NetReach::kReach + std::hypot(target.width / 2, target.height / 2) + 1.0;
    // The slice is kept as indices because nearFish still grows and may move its storage.
    target.nearBegin = static_cast<uint32_t>(nearFish.size());
    // Off-screen fish are kept here although they cannot be targets, and the target itself is
    // included at distance 0.
    for (const SampledFish& other : fish) {
      if (other.kind < 0 || other.kind >= static_cast<int>(kinds.size())) continue;
      const double dx = other.position.x - target.position.x;
      const double dy = other.position.y - target.position.y;
      if (dx * dx + dy * dy < limit * limit) nearFish.push_back(NearFish{other.position, other.kind});
    }
    target.nearEnd = static_cast<uint32_t>(nearFish.size());
    targets.push_back(target);
    // Dividing by the sample's sum gives every sample with shootable fish the same total weight of
    // 1, however crowded it is. Fish measuring 30 by 10 and 40 by 20 get 0.4 and 0.6.
    weights.push_back((static_cast<double>(fish[f].box.width) + fish[f].box.height) / sum);
  }
}

void CatchMonteCarlo::buildAlias(const std::vector<double>& weights) {
  // Walker's alias method: one draw picks a target in constant time.
  const size_t n = weights.size();
  if (n == 0) return;
  double total = 0.0;
  for (double w : weights) total += w;
  std::vector<double> scaled(n);
  std::vector<uint32_t> small;
  std::vector<uint32_t> large;
  for (size_t i = 0; i < n; ++i) {
    // Scaled so the average is 1. Weights 0.4 and 0.6 become 0.8 and 1.2: the first target keeps
    // 0.8 of its slot and gives 0.2 to the second, which ends up with (1 + 0.2) / 2 = 0.6.
    scaled[i] = weights[i] * static_cast<double>(n) / total;
    (scaled[i] < 1.0 ? small : large).push_back(static_cast<uint32_t>(i));
  }
  while (!small.empty() && !large.empty()) {
    const uint32_t s = small.back();
    small.pop_back();
    const uint32_t l = large.back();
    targets[s].keep = static_cast<float>(scaled[s]);
    targets[s].alias = l;
    // The large target pays for the part of the slot it just filled. Once below 1 it needs filling
    // itself, so it changes lists.
    scaled[l] -= 1.0 - scaled[s];
    if (scaled[l] < 1.0) {
      large.pop_back();
      small.push_back(l);
    }
  }
  for (uint32_t i : small) targets[i].keep = 1.0f;  // rounding leftovers
  for (uint32_t i : large) targets[i].keep = 1.0f;
}

reef::Vec2 CatchMonteCarlo::netPoint(const Target& target) const {
  const float w = target.width;
  const float h = target.height;
  // Walk the grown box's rim: bottom, right, top, left.
  const uint64_t bits = placementBits();
  float along = unitFrom(static_cast<uint32_t>(bits)) * 2.0f * (w + h);
  const float depth = unitFrom(static_cast<uint32_t>(bits >> 32)) * kBulletStep;
  float x = 0.0f;
  float y = 0.0f;
  // Each failed test takes one side off along, so the order of the branches matters. With w 60, h
  // 40 and along 130, 70 is left after the bottom and 30 after the right side, which puts x at 30
  // on the top.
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
  // The position is the box's centre, so half the size is taken off to reach its corner.
  return reef::Vec2(target.position.x - w / 2 + x, target.position.y - h / 2 + y);
}

int CatchMonteCarlo::shoot(int roomRate, int level) const {
  // Gives the gold paid out by one shot, 0 for a miss. The price is left to the callers.
  if (targets.empty()) return 0;
  const uint64_t bits = placementBits();
  // Multiply-shift: the bias for a few thousand targets is below 2^-20, far under the noise.
  const size_t slot = (static_cast<uint64_t>(static_cast<uint32_t>(bits)) * targets.size()) >> 32;
  const Target& drawn = targets[slot];
  const Target& target = unitFrom(static_cast<uint32_t>(bits >> 32)) < drawn.keep ? drawn : targets[drawn.alias];

  const NearSpan near{nearFish.data() + target.nearBegin, nearFish.data() + target.nearEnd};
  std::vector<const NearFish*>& candidates = scratch;
  NetReach::candidates(
      near, netPoint(target), [](const NearFish& one) { return one.position; }, candidates);
  // Must come before the pick, which needs at least one candidate.
  if (candidates.empty()) return 0;
  const NearFish* const chosen = candidates[NetReach::pick(candidates.size())];
  const FishModel& kind = kinds[chosen->kind];
  if (!kind.isKill()) return 0;
  return GameScene::payoutOf(roomRate, kind.getKillRate(), level);
}

ReturnEstimate CatchMonteCarlo::run(int roomRate, int level, int64_t shots,
                                    const std::function<void(int64_t)>& progress) const {
  ReturnEstimate estimate;
  const double price = static_cast<double>(roomRate) * level;
  for (int64_t i = 1; i <= shots; ++i) {
    estimate.add(price, shoot(roomRate, level));
    // Reports only at full multiples of kProgressEvery, so the last shots may go unreported.
    if (progress && i % kProgressEvery == 0) progress(i);
  }
  return estimate;
}

std::vector<int64_t> CatchMonteCarlo::goldCurve(int roomRate, int level, int64_t gold, double seconds,
                                                double interval) const {
  // The curve starts with the gold at second 0, so 3600 seconds give 3601 values.
  std::vector<int64_t> curve{gold};
  const int64_t price = static_cast<int64_t>(roomRate) * level;
  double nextShot = interval;
  for (int second = 1; second <= static_cast<int>(seconds); ++second) {
    // The interval must be above zero or this loop never ends. The remainder carries over: at 0.75
    // the shots fall at 0.75, 1.5, 2.25 and 3.0, so one each in the first two seconds and two in
    // the third.
    while (nextShot <= second) {
      // A player who cannot pay skips the shot while time runs on. Gold changes only by shooting,
      // so the curve stays flat from there.
      if (gold >= price) {
        gold -= price;
        gold += shoot(roomRate, level);
      }
      nextShot += interval;
    }
    curve.push_back(gold);
  }
  return curve;
}
