#pragma once
// How far a fish reaches from its position, whichever way it is turned: half the diagonal
// of its largest sprite frame, read from the fish sheets the art stage wrote. The path
// layouts keep every path end that far beyond the visible water, so a fish shows up and
// dies wholly off screen.
#include <map>
#include <string>

namespace assetgen {
namespace data {

class FishSizes {
 public:
  // Reads the fish table (kind id -> picture) under sources and each picture's sheet
  // "animation/fish_NNNN.plist" under out; false with error when one is missing or empty.
  bool load(const std::string& sources, const std::string& out, std::string& error);
  // The reach of a kind of the fish table (0 for one it lacks).
  double reachOfKind(int fishId) const;
  // The largest reach of any kind: ordinary paths carry every kind.
  double largestReach() const;

 private:
  std::map<int, double> reachByKind_;
};

}  // namespace data
}  // namespace assetgen
