#include "data/OrdinaryPathGenerator.h"

#include <algorithm>
#include <cmath>

#include "data/BezierChain.h"
#include "data/SeededRandom.h"
#include "data/WaterBounds.h"

namespace assetgen {
namespace data {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMinPiece = 60.0;

}  // namespace

bool OrdinaryPathGenerator::edgeNamed(const std::string& name, Edge& edge) {
  if (name == "left")
    edge = Edge::Left;
  else if (name == "right")
    edge = Edge::Right;
  else if (name == "bottom")
    edge = Edge::Bottom;
  else if (name == "top")
    edge = Edge::Top;
  else
    return false;
  return true;
}

bool OrdinaryPathGenerator::configure(DataParams p, std::string& error) {
  seed_ = static_cast<unsigned>(p.integer("seed"));
  outside_ = p.number("outside");
  inset_ = p.number("inset");
  const std::vector<double> pieces = p.numbers("pieces", 2);
  const std::vector<double> bend = p.numbers("bend", 2);
  const std::vector<double> along = p.numbers("along", 2);
  routes_.clear();
  int total = 0;
  for (DataParams r : p.objects("routes")) {
    Route route{};
    const std::string from = r.text("from");
    const std::string to = r.text("to");
    route.count = r.integer("count");
    if (r.ok() && (!edgeNamed(from, route.from) || !edgeNamed(to, route.to))) {
      r.fail("\"from\" and \"to\" are left, right, bottom or top");
    } else if (r.ok() && (route.from == route.to || route.count < 1)) {
      r.fail("a route leaves by another edge than it enters and has a count of at least 1");
    }
    if (!r.ok()) {
      error = r.error();
      return false;
    }
    total += route.count;
    routes_.push_back(route);
  }
  if (!p.ok()) {
    error = p.error();
    return false;
  }
  minPieces_ = static_cast<int>(pieces[0]);
  maxPieces_ = static_cast<int>(pieces[1]);
  minBend_ = bend[0];
  maxBend_ = bend[1];
  minAlong_ = along[0];
  maxAlong_ = along[1];
  // Fewer than two pieces leaves no anchor inside the water to pull the path through it.
  if (minPieces_ < 2 || maxPieces_ < minPieces_ || maxPieces_ > 12 || outside_ < 50.0 || inset_ < 0.0 ||
      inset_ > 250.0 || minBend_ < 0.0 || maxBend_ < minBend_ || minAlong_ < 0.0 || maxAlong_ > 1.0 ||
      maxAlong_ < minAlong_ || total < 1) {
    error = p.where() + ": pieces, bend, along, inset, outside or the route counts are out of range";
    return false;
  }
  return true;
}

Vec2 OrdinaryPathGenerator::pointBeyond(Edge edge, double along) const {
  const double w = WaterBounds::kWidth;
  const double h = WaterBounds::kHeight;
  const double m = margin();
  switch (edge) {
    case Edge::Left:
      return {-m, h * along};
    // Beyond the widest screen too, so the fish is never seen popping in.
    case Edge::Right:
      return {WaterBounds::kWidestWidth + m, h * along};
    case Edge::Bottom:
      return {w * along, -m};
    case Edge::Top:
      break;
  }
  // Above the taller 4:3 water too.
  return {w * along, WaterBounds::kTallHeight + m};
}

std::vector<std::vector<Vec2>> OrdinaryPathGenerator::generate() const {
  SeededRandom random(seed_);
  const Vec2 centre{WaterBounds::kWidth / 2.0, WaterBounds::kHeight / 2.0};
  std::vector<std::vector<Vec2>> paths;
  for (const Route& route : routes_) {
    for (int n = 0; n < route.count; ++n) {
      const Vec2 entry = pointBeyond(route.from, random.uniform(minAlong_, maxAlong_));
      const Vec2 exit = pointBeyond(route.to, random.uniform(minAlong_, maxAlong_));
      const int pieces = random.integer(minPieces_, maxPieces_);
      // The course bows through a point drawn towards the middle of the water, so a route
      // round a corner still crosses open water instead of cutting the corner off screen.
      const Vec2 middle = lerp(lerp(entry, exit, 0.5), centre, random.uniform(0.3, 0.7));
      // On top of that one hump (an arc) or two (an S), bowed to either side.
      const double humps = static_cast<double>(random.integer(1, 2));
      const double bend = random.uniform(minBend_, maxBend_) * random.sign();

      std::vector<Vec2> anchors{entry};
      for (int i = 1; i < pieces; ++i) {
        // A little jitter along the course keeps the pieces from all having one length.
        const double t = (i + random.uniform(-0.2, 0.2)) / pieces;
        const Vec2 base = lerp(lerp(entry, middle, t), lerp(middle, exit, t), t);
        const Vec2 heading = lerp(middle - entry, exit - middle, t);
        const Vec2 side = Vec2{-heading.y, heading.x} * (1.0 / length(heading));
        double sway = bend * std::sin(kPi * humps * t);
        // Ease the bend rather than clamp it, so paths do not bunch up along the inset line.
        while (std::fabs(sway) > 1.0 && !WaterBounds::inWater(base + side * sway, inset_)) sway *= 0.8;
        const Vec2 a = base + side * sway;
        // Near the edges the course itself may still lie off screen; an anchor there adds
        // nothing the entry or exit does not, and one too close to the last makes a piece
        // so short that the fish would jump and lose its heading.
        if (WaterBounds::inWater(a, 0.0) && length(a - anchors.back()) >= kMinPiece) anchors.push_back(a);
      }
      if (anchors.size() == 1) {
        anchors.push_back({std::clamp(middle.x, inset_, WaterBounds::kWidth - inset_),
                           std::clamp(middle.y, inset_, WaterBounds::kHeight - inset_)});
      }
      anchors.push_back(exit);
      paths.push_back(BezierChain::smoothThrough(anchors));
    }
  }
  return paths;
}

}  // namespace data
}  // namespace assetgen
