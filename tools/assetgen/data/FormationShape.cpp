#include "data/FormationShape.h"

#include <cmath>
#include <cstdlib>

namespace assetgen {
namespace data {
namespace {

constexpr double kPi = 3.14159265358979323846;

int pick(const std::vector<int>& fish, int index) { return fish[static_cast<size_t>(index) % fish.size()]; }

// The classic heart curve, x in [-16, 16]; t = 0 is the notch at the top, t = pi the tip.
void heartPoint(double t, double& x, double& y) {
  x = 16.0 * std::pow(std::sin(t), 3.0);
  y = 13.0 * std::cos(t) - 5.0 * std::cos(2.0 * t) - 2.0 * std::cos(3.0 * t) - std::cos(4.0 * t);
}

// count points evenly spaced along the heart's outline, scaled to width x height (u x v)
// and centred, the first on the notch; by symmetry point i and point count - i share a v.
void heartSlots(int count, double width, double height, double cu, double cv, const std::vector<int>& fish,
                std::vector<FormationSlot>& slots) {
  constexpr int kSteps = 4000;
  std::vector<double> xs(kSteps + 1), ys(kSteps + 1), arc(kSteps + 1, 0.0);
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (int i = 0; i <= kSteps; ++i) {
    heartPoint(2.0 * kPi * i / kSteps, xs[i], ys[i]);
    minX = std::fmin(minX, xs[i]);
    maxX = std::fmax(maxX, xs[i]);
    minY = std::fmin(minY, ys[i]);
    maxY = std::fmax(maxY, ys[i]);
  }
  const double sx = width / (maxX - minX);
  const double sy = height / (maxY - minY);
  for (int i = 1; i <= kSteps; ++i) {
    arc[i] = arc[i - 1] + std::hypot((xs[i] - xs[i - 1]) * sx, (ys[i] - ys[i - 1]) * sy);
  }
  int step = 0;
  for (int k = 0; k < count; ++k) {
    const double target = arc[kSteps] * k / count;
    while (step < kSteps && arc[step + 1] < target) ++step;
    const double span = arc[step + 1] - arc[step];
    const double f = span > 0.0 ? (target - arc[step]) / span : 0.0;
    const double x = xs[step] + (xs[step + 1] - xs[step]) * f;
    const double y = ys[step] + (ys[step + 1] - ys[step]) * f;
    slots.push_back({cu + (x - (minX + maxX) / 2.0) * sx, cv + (y - (minY + maxY) / 2.0) * sy, pick(fish, k)});
  }
}

}  // namespace

bool FormationShape::isRigid(const std::string& shape) { return shape != "trail"; }

bool FormationShape::addSlots(DataParams part, std::vector<FormationSlot>& slots, std::string& error) {
  const std::string shape = part.text("shape");
  const std::vector<double> at = part.numbers("at", std::vector<double>{0.0, 0.0});
  const std::vector<int> fish = part.integers("fish");
  const double cu = at[0];
  const double cv = at[1];
  if (!part.ok()) {
    error = part.error();
    return false;
  }

  if (shape == "single") {
    slots.push_back({cu, cv, fish[0]});
  } else if (shape == "line") {
    const int count = part.integer("count");
    const double spacing = part.number("spacing");
    for (int i = 0; part.ok() && i < count; ++i) {
      slots.push_back({cu + ((count - 1) / 2.0 - i) * spacing, cv, pick(fish, i)});
    }
  } else if (shape == "block" || shape == "frame") {
    const int rows = part.integer("rows");
    const int cols = part.integer("cols");
    const std::vector<double> spacing = part.numbers("spacing", 2);
    for (int r = 0; part.ok() && r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        const bool border = r == 0 || r == rows - 1 || c == 0 || c == cols - 1;
        if (shape == "frame" && !border) continue;
        slots.push_back(
            {cu + ((cols - 1) / 2.0 - c) * spacing[0], cv + ((rows - 1) / 2.0 - r) * spacing[1], pick(fish, r)});
      }
    }
  } else if (shape == "diamond") {
    // Rows from the top tip to the bottom one; a row's fish stand two steps apart and the
    // rows alternate, which packs them on a lattice and gives clean diagonal sides.
    const int radius = part.integer("radius");
    const std::vector<double> spacing = part.numbers("spacing", 2);
    const bool hollow = part.integer("hollow", 0) != 0;
    for (int i = -radius; part.ok() && i <= radius; ++i) {
      const int reach = radius - std::abs(i);
      for (int j = -reach; j <= reach; j += 2) {
        if (hollow && std::abs(j) != reach) continue;
        slots.push_back({cu + j * spacing[0], cv - i * spacing[1], pick(fish, radius + i)});
      }
    }
  } else if (shape == "triangle") {
    // Column 0 is the tip at the front; column c holds c + 1 fish.
    const int columns = part.integer("columns");
    const std::vector<double> spacing = part.numbers("spacing", 2);
    const bool hollow = part.integer("hollow", 0) != 0;
    for (int c = 0; part.ok() && c < columns; ++c) {
      for (int m = 0; m <= c; ++m) {
        if (hollow && c != columns - 1 && m != 0 && m != c) continue;
        slots.push_back({cu + ((columns - 1) / 2.0 - c) * spacing[0], cv + (m - c / 2.0) * spacing[1], pick(fish, c)});
      }
    }
  } else if (shape == "heart") {
    const int count = part.integer("count");
    const std::vector<double> size = part.numbers("size", 2);
    if (part.ok()) heartSlots(count, size[0], size[1], cu, cv, fish, slots);
  } else {
    part.fail("unknown shape \"" + shape + "\"");
  }
  if (!part.ok()) {
    error = part.error();
    return false;
  }
  return true;
}

}  // namespace data
}  // namespace assetgen
