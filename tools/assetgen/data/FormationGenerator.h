#pragma once
// The formation waves: for each of the game's 14 formation files, the paths that make the
// shape. Rigid shapes (blocks, frames, diamonds, triangles, hearts, lines) cross the water
// on parallel straight lanes at one speed, each lane's fish leaving the edge at the moment
// that keeps their place in the shape, so the shape enters whole and holds together.
// Trails are sinuous columns of fish that follow one another along one curve.
// Parameters come from assets/paths/formations.json.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/DataParams.h"
#include "data/FishSizes.h"
#include "data/FormationShape.h"
#include "data/PathXml.h"
#include "data/Vec2.h"

namespace assetgen {
namespace data {

class FormationGenerator {
 public:
  // The files the game reads, in its order; it stops at the first one missing.
  static const std::vector<std::string>& names();

  // fishIds: the kinds of the fish table; a formation may only name those.
  bool configure(DataParams params, const std::set<int>& fishIds, std::string& error);
  // One (name, XML document) per formation, in the order of names(); the sizes keep each
  // formation's path ends beyond the screen by its largest fish's reach.
  bool generate(const FishSizes& sizes, std::vector<std::pair<std::string, std::string>>& documents,
                std::string& error) const;

 private:
  struct Trail {
    int fishId = 0;
    int count = 0;
    double spacing = 0.0;
    int headId = 0;  // 0: no leader
    double headGap = 0.0;
    double offset = 0.0;
    double amplitude = 0.0;
    double wavelength = 0.0;
    double phase = 0.0;  // degrees
    double delay = 0.0;
  };
  struct Formation {
    std::string name;
    int speed = 0;
    double direction = 0.0;  // degrees, counter-clockwise from travelling right
    Vec2 centre;
    std::vector<FormationSlot> slots;
    std::vector<Trail> trails;
  };
  struct TimedPath {
    std::vector<Vec2> points;
    FormationTiming timing;
  };
  // One formation being laid out: its fish's reach sets how far off screen its paths end.
  struct Layout {
    const Formation& f;
    const FishSizes& sizes;
    double margin;
  };

  bool readTrail(DataParams part, const std::set<int>& fishIds, Trail& trail, std::string& error) const;
  bool layOut(const Formation& f, const FishSizes& sizes, std::vector<TimedPath>& paths, std::string& error) const;
  bool layOutSlots(const Layout& l, Vec2 along, Vec2 across, std::vector<TimedPath>& paths, std::string& error) const;
  bool layOutTrail(const Layout& l, const Trail& t, Vec2 along, Vec2 across, std::vector<TimedPath>& paths,
                   std::string& error) const;
  // How far from p (inside the water) along dir until a fish reaching margin is off every screen.
  static double distanceOut(Vec2 p, Vec2 dir, double margin);

  double outside_ = 150.0;
  double minTotalTime_ = 40.0;
  double maxTotalTime_ = 70.0;
  std::vector<Formation> formations_;
};

}  // namespace data
}  // namespace assetgen
