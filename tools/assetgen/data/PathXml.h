#pragma once
// Writes path documents in the layout the game's path store reads: <Paths> with one child
// per path and one <Point x= y=> child per point. Coordinates are written divided by
// WaterBounds::kFileScale (the reader multiplies them back) with a fixed number of
// decimals, so the same paths always give the same bytes.
#include <string>
#include <vector>

#include "data/Vec2.h"

namespace assetgen {
namespace data {

// What a formation path tells the wave: which kind swims it, how many follow each other,
// and when.
struct FormationTiming {
  int fishId = 0;
  int numcount = 0;
  int speed = 0;
  double startTime = 0.0;
  double betweenTime = 0.0;
  double totalTime = 0.0;
};

class PathXml {
 public:
  void addPath(const std::vector<Vec2>& points);
  void addPath(const std::vector<Vec2>& points, const FormationTiming& timing);
  // The whole document; the object can go on collecting afterwards.
  std::string document() const;
  int pathCount() const { return count_; }

 private:
  void addPoints(const std::vector<Vec2>& points);

  std::string body_;
  int count_ = 0;
};

}  // namespace data
}  // namespace assetgen
