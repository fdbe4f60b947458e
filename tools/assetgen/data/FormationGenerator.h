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
  // One (name, XML document) per formation, in the order of names().
  bool generate(std::vector<std::pair<std::string, std::string>>& documents, std::string& error) const;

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

  bool readTrail(DataParams part, const std::set<int>& fishIds, Trail& trail, std::string& error) const;
  bool layOut(const Formation& f, std::vector<TimedPath>& paths, std::string& error) const;
  bool layOutSlots(const Formation& f, Vec2 along, Vec2 across, std::vector<TimedPath>& paths,
                   std::string& error) const;
  bool layOutTrail(const Formation& f, const Trail& t, Vec2 along, Vec2 across, std::vector<TimedPath>& paths,
                   std::string& error) const;
  // How far from p (inside the water) along dir until the path is off every screen.
  double distanceOut(Vec2 p, Vec2 dir) const;

  double outside_ = 150.0;
  double minTotalTime_ = 40.0;
  double maxTotalTime_ = 70.0;
  std::vector<Formation> formations_;
};

}  // namespace data
}  // namespace assetgen
