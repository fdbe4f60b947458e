#pragma once
// Which fish a net can take, and which one it does take: the pure part of the catch rule,
// shared by the fishing screen and the balance report so that the report measures this
// very rule. Positions are design points; the fish's size plays no part.
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/core/Types.h"

class NetReach {
 public:
  static constexpr float kReach = 200.0f;  // fish strictly nearer than this are candidates

  // NaN is never in reach.
  static bool contains(const reef::Vec2& net, const reef::Vec2& fish) {
    return std::hypot(fish.x - net.x, fish.y - net.y) < kReach;
  }
  // The entries of `fish` in reach of `net`, in their order; positionOf(entry) gives an
  // entry's position. `out` is refilled, so a caller that keeps it allocates once.
  template <class Range, class PositionOf>
  static void candidates(const Range& fish, const reef::Vec2& net, PositionOf positionOf,
                         std::vector<const typename Range::value_type*>& out) {
    out.clear();
    for (const auto& entry : fish) {
      if (contains(net, positionOf(entry))) out.push_back(&entry);
    }
  }
  // The uniform choice among `count` (> 0) candidates, from the game's generator: an index
  // in [0, count - 1].
  static int pick(size_t count);
};
