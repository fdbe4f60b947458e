#pragma once
// The paths single fish and teams swim: each enters from beyond one edge of the water,
// bends across it and leaves beyond another edge. Laid out from assets/paths/ordinary.json
// (seed, routes, bend and piece ranges) by a seeded generator, so a designer tunes the
// feel and the file stays the same bytes until the parameters change.
#include <string>
#include <vector>

#include "data/DataParams.h"
#include "data/Vec2.h"

namespace assetgen {
namespace data {

class OrdinaryPathGenerator {
 public:
  // Reads the parameters; false with error when one is missing or out of range.
  bool configure(DataParams params, std::string& error);
  // How far the largest fish reaches from its position: the ends of every path lie at
  // least that far off screen (and at least "outside").
  void setFishReach(double reach) { reach_ = reach; }
  // Every path of every route, routes in file order.
  std::vector<std::vector<Vec2>> generate() const;

 private:
  enum class Edge { Left, Right, Bottom, Top };
  struct Route {
    Edge from;
    Edge to;
    int count;
  };

  static bool edgeNamed(const std::string& name, Edge& edge);
  Vec2 pointBeyond(Edge edge, double along) const;
  double margin() const { return outside_ > reach_ ? outside_ : reach_; }

  unsigned seed_ = 0;
  double outside_ = 150.0;
  double reach_ = 0.0;
  double inset_ = 80.0;
  int minPieces_ = 3;
  int maxPieces_ = 5;
  double minBend_ = 0.0;
  double maxBend_ = 0.0;
  double minAlong_ = 0.1;
  double maxAlong_ = 0.9;
  std::vector<Route> routes_;
};

}  // namespace data
}  // namespace assetgen
