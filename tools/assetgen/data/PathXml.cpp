/*
 * Builds a path document as text: each addPath opens an element and hands over to addPoints, which
 * writes the points and closes it, and document() wraps the collected body in the root.
 */
#include "data/PathXml.h"

#include <cmath>
#include <cstdio>

#include "data/WaterBounds.h"

namespace assetgen {
namespace data {
namespace {

// "%.*f" of v, with -0.00 written as 0.00 so that a sign flip in the last bit of a
// computation never changes the file.
std::string fixed(double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // With 2 decimals, -0.004 scales to 0.4 and becomes plain zero, while -0.006 scales to 0.6 and
  // prints as -0.01.
  if (std::fabs(v) * scale < 0.5) v = 0.0;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

}  // namespace

void PathXml::addPoints(const std::vector<Vec2>& points) {
  for (const Vec2& p : points) {
    body_ += "    <Point x=\"" + fixed(p.x / WaterBounds::kFileScale, 2) + "\" y=\"" +
             fixed(p.y / WaterBounds::kFileScale, 2) + "\"/>\n";
  }
  // Closes the element the caller opened, so the opening tag must already be in body_.
  body_ += "  </Path>\n";
  ++count_;
}

void PathXml::addPath(const std::vector<Vec2>& points) {
  // Ids start at 0, as count_ only advances in addPoints; timed paths advance it too.
  body_ += "  <Path id=\"" + std::to_string(count_) + "\">\n";
  addPoints(points);
}

void PathXml::addPath(const std::vector<Vec2>& points, const FormationTiming& t) {
  body_ += "  <Path fish_id=\"" + std::to_string(t.fishId) + "\" numcount=\"" + std::to_string(t.numcount) +
           "\" speed=\"" + std::to_string(t.speed) + "\" start_time=\"" + fixed(t.startTime, 3) + "\" between_time=\"" +
           fixed(t.betweenTime, 3) + "\" total_time=\"" + fixed(t.totalTime, 1) + "\">\n";
  addPoints(points);
}

// With no paths added, the root is empty but the XML still well formed.
std::string PathXml::document() const {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Paths>\n" + body_ + "</Paths>\n";
}

}  // namespace data
}  // namespace assetgen
