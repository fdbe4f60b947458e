/*
 * Turns authored formation parameters into one path document per name in names(). configure comes
 * first: it validates the parameters and stores each formation as fixed slots, swaying trails or
 * both. generate then lays the slots out as straight lanes and the trails as sine curves, running
 * from beyond one edge of the water to beyond another. Distances along the course become start
 * delays and gaps by dividing by the formation's speed, which is how the shape survives as
 * separate timed paths. Finally every path of a formation gets the same wave length, and PathXml
 * writes them out.
 */
#include "data/FormationGenerator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "data/BezierChain.h"
#include "data/WaterBounds.h"

namespace assetgen {
namespace data {
namespace {

constexpr double kPi = 3.14159265358979323846;
// A fish is hidden at its path's first point and shown there 1 s after it is created.
constexpr double kShowDelay = 1.0;
// Closer than this, two fish of a shape would overlap on screen.
constexpr double kMinSlotGap = 30.0;

// About how long an ordinary fish needs from its spawn until it shows: its 1 s start wait
// and the swim in from beyond the edge. The wave ends that much before its last fish has
// gone, so the sea never stands empty in between.
constexpr double kArrival = 4.0;

// The weights sum to 1: t = 0 gives a, t = 1 gives d, and t = 0.5 mixes the points as 1/8, 3/8,
// 3/8, 1/8.
Vec2 cubicAt(Vec2 a, Vec2 b, Vec2 c, Vec2 d, double t) {
  const double u = 1.0 - t;
  return a * (u * u * u) + b * (3.0 * t * u * u) + c * (3.0 * t * t * u) + d * (t * t * t);
}

// Seconds after a fish starts on the path until it is last seen on any screen, walked the
// way the game walks it: piece after piece, each lasting its share of the polyline length
// over the speed, its bezier stepped evenly in time, with the points as the file rounds them.
double lastSeenAfterStart(std::vector<Vec2> points, double speed, double reach) {
  // points is a copy, so rounding leaves the caller's list alone. The two decimals apply in file
  // units, hence the division before and the multiplication after.
  for (Vec2& p : points) {
    p.x = std::round(p.x / WaterBounds::kFileScale * 100.0) / 100.0 * WaterBounds::kFileScale;
    p.y = std::round(p.y / WaterBounds::kFileScale * 100.0) / 100.0 * WaterBounds::kFileScale;
  }
  const size_t n = points.size();
  // Also keeps the division by speed below from meeting zero.
  if (n < 2 || speed <= 0.0) return 0.0;
  std::vector<double> along(n, 0.0);
  // along[i] is the length of the straight lines through the points up to i, controls included,
  // not the length of the curve. Points at 0, 100, 200 and 300 with speed 100 make a piece of 3 s.
  for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + length(points[i] - points[i - 1]);
  constexpr int kSteps = 120;
  double clock = 0.0;
  double seen = 0.0;
  for (size_t i = 0; i + 1 < n; i += 3) {
    // A full piece needs three more points. A shorter tail is walked to the last point with both
    // controls on that end.
    const bool cubic = i + 3 < n;
    const Vec2 end = cubic ? points[i + 3] : points[n - 1];
    const Vec2 c1 = cubic ? points[i + 1] : end;
    const Vec2 c2 = cubic ? points[i + 2] : end;
    const double duration = (along[cubic ? i + 3 : n - 1] - along[i]) / speed;
    for (int k = 0; k <= kSteps; ++k) {
      const double t = static_cast<double>(k) / kSteps;
      // Keeps the latest visible sample, so a path that leaves the screen and returns counts until
      // its final exit. A 12 s piece is sampled every 0.1 s.
      if (WaterBounds::seen(cubicAt(points[i], c1, c2, end, t), reach)) seen = clock + t * duration;
    }
    clock += duration;
  }
  return seen;
}

// Fish of one kind on one line across the shape, front first, evenly spaced: one path.
struct Lane {
  // v is the offset across the course, front the u of the leading fish and gap a distance;
  // layOutSlots turns front and gap into seconds.
  double v = 0.0;
  double front = 0.0;
  int count = 0;
  double gap = 0.0;
  int fishId = 0;
};

// Groups the slots into rows of equal v and kind, then cuts each row into runs of even spacing,
// because a path carries one kind and one time gap.
std::vector<Lane> lanesOf(const std::vector<FormationSlot>& slots) {
  std::map<std::pair<long, int>, std::vector<double>> rows;  // (v in hundredths, kind) -> u
  for (const FormationSlot& s : slots) rows[{std::lround(s.v * 100.0), s.fishId}].push_back(s.u);
  std::vector<Lane> lanes;
  for (auto& row : rows) {
    std::vector<double>& us = row.second;
    // Larger u is further ahead on the course, so descending order puts the leader first.
    std::sort(us.begin(), us.end(), std::greater<double>());
    size_t i = 0;
    // The first gap of a run sets its spacing, and later gaps must match it within 0.5. For u of
    // 300, 200, 100 and 40 the first three fish form a lane with gap 100; the step of 60 ends it,
    // and 40 becomes a lane of one with gap 0.
    while (i < us.size()) {
      Lane lane{row.first.first / 100.0, us[i], 1, 0.0, row.first.second};
      if (i + 1 < us.size()) {
        lane.gap = us[i] - us[i + 1];
        while (i + lane.count < us.size() &&
               std::fabs((us[i + lane.count - 1] - us[i + lane.count]) - lane.gap) < 0.5) {
          ++lane.count;
        }
        if (lane.count == 1) lane.gap = 0.0;
      }
      lanes.push_back(lane);
      i += static_cast<size_t>(lane.count);
    }
  }
  // Top lane first, then front to back: a stable order that reads like the shape.
  std::sort(lanes.begin(), lanes.end(), [](const Lane& a, const Lane& b) {
    // Comparing doubles exactly works here because v was rebuilt from whole hundredths, so lanes
    // of one row have identical values.
    if (a.v != b.v) return a.v > b.v;
    if (a.front != b.front) return a.front > b.front;
    return a.fishId < b.fishId;
  });
  return lanes;
}

}  // namespace

// This order is also the order of the documents from generate, and configure insists on a
// formation for every entry.
const std::vector<std::string>& FormationGenerator::names() {
  static const std::vector<std::string> list = {"lingxin",  "rectangle",  "rectangle2", "rectangle3", "rhombus",
                                                "rhombus2", "shuangxian", "triangle",   "triangle2",  "snake",
                                                "snake2",   "snake3",     "snake4",     "snake5"};
  return list;
}

// part is a copy, so what fails on it does not mark the formation's own reader; the message
// travels through error.
bool FormationGenerator::readTrail(DataParams part, const std::set<int>& fishIds, Trail& t, std::string& error) const {
  const std::vector<int> fish = part.integers("fish");
  // integers() also accepts a list and returns an empty one on failure, hence the guard here and
  // the size check below.
  t.fishId = fish.empty() ? 0 : fish[0];
  t.count = part.integer("count");
  t.spacing = part.number("spacing");
  // A head of 0 means the trail has no leading fish; headGap is then left unchecked.
  t.headId = part.integer("head", 0);
  t.headGap = part.number("headGap", 0.0);
  t.offset = part.number("offset", 0.0);
  t.amplitude = part.number("amplitude");
  t.wavelength = part.number("wavelength");
  t.phase = part.number("phase", 0.0);
  t.delay = part.number("delay", 0.0);
  if (part.ok() &&
      (fish.size() != 1 || t.count < 1 || t.count > 200 || t.spacing < kMinSlotGap || t.wavelength < 200.0 ||
       t.amplitude < 0.0 || t.delay < 0.0 || (t.headId != 0 && t.headGap < kMinSlotGap))) {
    part.fail(
        "a trail needs one fish kind, 1..200 fish, spacing and headGap of at least 30, a wavelength of at "
        "least 200 and no negative amplitude or delay");
  }
  if (part.ok() && (fishIds.count(t.fishId) == 0 || (t.headId != 0 && fishIds.count(t.headId) == 0))) {
    part.fail("names a fish kind that the fish table lacks");
  }
  if (!part.ok()) {
    error = part.error();
    return false;
  }
  return true;
}

bool FormationGenerator::configure(DataParams p, const std::set<int>& fishIds, std::string& error) {
  outside_ = p.number("outside");
  // numbers() returns two elements even on failure, so total can be indexed below. Problems in
  // these two keys wait in p until the loop over the formations is done.
  const std::vector<double> total = p.numbers("totalTime", 2);
  formations_.clear();
  for (DataParams fp : p.objects("formations")) {
    Formation f;
    f.name = fp.text("name");
    f.speed = fp.integer("speed");
    f.direction = fp.number("direction");
    const std::vector<double> centre = fp.numbers("centre", std::vector<double>{0.0, 0.0});
    // The authored centre is an offset from the middle of the kWidth by kHeight water, so [0, 0]
    // or an absent key means the middle itself.
    f.centre = {WaterBounds::kWidth / 2.0 + centre[0], WaterBounds::kHeight / 2.0 + centre[1]};
    if (fp.ok() && (f.speed < 20 || f.speed > 300)) fp.fail("\"speed\" lies outside 20..300");
    if (fp.ok() && std::find(names().begin(), names().end(), f.name) == names().end()) {
      fp.fail("\"" + f.name + "\" is not a formation file the game reads");
    }
    for (const Formation& other : formations_) {
      if (fp.ok() && other.name == f.name) fp.fail("\"" + f.name + "\" appears twice");
    }
    if (!fp.ok()) {
      error = fp.error();
      return false;
    }
    for (DataParams part : fp.objects("parts")) {
      const std::string shape = part.has("shape") ? part.text("shape") : std::string();
      bool ok = true;
      // A shape that isRigid does not accept, or a part without one, is read as a trail.
      if (FormationShape::isRigid(shape)) {
        // The slots of all parts gather in one list; before marks where this part's slots begin,
        // so only the new ones are checked against the fish table.
        const size_t before = f.slots.size();
        ok = FormationShape::addSlots(part, f.slots, error);
        for (size_t i = before; ok && i < f.slots.size(); ++i) {
          if (fishIds.count(f.slots[i].fishId) == 0) {
            error = part.where() + ": fish kind " + std::to_string(f.slots[i].fishId) + " is not in the fish table";
            ok = false;
          }
        }
        if (ok && f.slots.size() == before) {
          error = part.where() + ": lays out no fish";
          ok = false;
        }
      } else {
        Trail t;
        ok = readTrail(part, fishIds, t, error);
        if (ok) f.trails.push_back(t);
      }
      if (!ok) return false;
    }
    // Asked again because reading "parts" can itself fail; a missing key would otherwise be
    // reported as a formation with no parts.
    if (!fp.ok()) {
      error = fp.error();
      return false;
    }
    // Compares every pair across all rigid parts, so two parts cannot be laid over each other.
    // Turning the shape to its course keeps distances, so checking in u and v is enough. A gap of
    // exactly 30 passes.
    for (size_t i = 0; i < f.slots.size(); ++i) {
      for (size_t j = i + 1; j < f.slots.size(); ++j) {
        const Vec2 d{f.slots[i].u - f.slots[j].u, f.slots[i].v - f.slots[j].v};
        if (length(d) < kMinSlotGap) {
          error = fp.where() + " (" + f.name + "): two fish overlap near u " + std::to_string(f.slots[i].u) + ", v " +
                  std::to_string(f.slots[i].v);
          return false;
        }
      }
    }
    if (f.slots.empty() && f.trails.empty()) {
      error = fp.where() + " (" + f.name + "): has no parts";
      return false;
    }
    formations_.push_back(std::move(f));
  }
  if (!p.ok()) {
    error = p.error();
    return false;
  }
  minTotalTime_ = total[0];
  maxTotalTime_ = total[1];
  if (outside_ < 50.0 || minTotalTime_ < 1.0 || maxTotalTime_ < minTotalTime_) {
    error = p.where() + ": \"outside\" or \"totalTime\" out of range";
    return false;
  }
  // Unknown and repeated names were refused above, so passing this loop means exactly one
  // formation per name.
  for (const std::string& name : names()) {
    const bool present =
        std::any_of(formations_.begin(), formations_.end(), [&](const Formation& f) { return f.name == name; });
    if (!present) {
      // The game stops reading formations at the first missing file.
      error = p.where() + ": formation \"" + name + "\" is missing";
      return false;
    }
  }
  return true;
}

// Distance from p along the unit vector dir to the first border of the widest and tallest water,
// widened by margin. With p.x = 100, margin 150 and dir (-1, 0) it is (-150 - 100) / -1 = 250. p
// is expected inside that rectangle.
double FormationGenerator::distanceOut(Vec2 p, Vec2 dir, double margin) {
  const double lo[2] = {-margin, -margin};
  const double hi[2] = {WaterBounds::kWidestWidth + margin, WaterBounds::kTallHeight + margin};
  const double pos[2] = {p.x, p.y};
  const double d[2] = {dir.x, dir.y};
  double best = 1e9;
  for (int axis = 0; axis < 2; ++axis) {
    // A component near zero never reaches its border and is skipped, which also avoids dividing by
    // it.
    if (d[axis] > 1e-9) best = std::min(best, (hi[axis] - pos[axis]) / d[axis]);
    if (d[axis] < -1e-9) best = std::min(best, (lo[axis] - pos[axis]) / d[axis]);
  }
  return best;
}

bool FormationGenerator::layOutSlots(const Layout& l, Vec2 along, Vec2 across, std::vector<TimedPath>& paths,
                                     std::string& error) const {
  const Formation& f = l.f;
  if (f.slots.empty()) return true;
  const std::vector<Lane> lanes = lanesOf(f.slots);
  double front = -1e9;
  double back = 0.0;
  double ahead = 0.0;
  // This pass must finish before any path is built, since back and ahead are the largest distances
  // over all lanes.
  for (const Lane& lane : lanes) {
    front = std::max(front, lane.front);
    const Vec2 p = f.centre + across * lane.v;
    if (!WaterBounds::inWater(p, 0.0)) {
      error = f.name + ": the lane at v " + std::to_string(lane.v) + " runs outside the water";
      return false;
    }
    // One start line and one finish line for every lane, so the shape crosses rigidly.
    back = std::max(back, distanceOut(p, along * -1.0, l.margin));
    ahead = std::max(ahead, distanceOut(p, along, l.margin));
  }
  const double speed = f.speed;
  for (const Lane& lane : lanes) {
    const Vec2 p = f.centre + across * lane.v;
    TimedPath path;
    // Every lane gets the same length and the same direction; the offsets between fish along the
    // course lie wholly in the timing.
    path.points = BezierChain::straight(p - along * back, p + along * ahead, 1);
    path.timing.fishId = lane.fishId;
    path.timing.numcount = lane.count;
    path.timing.speed = f.speed;
    // A lane further back starts later from the shared line: with the foremost fish at u 300, this
    // lane's leader at 150 and speed 100, it waits 1.5 s. A gap of 60 likewise becomes 0.6 s.
    path.timing.startTime = (front - lane.front) / speed;
    path.timing.betweenTime = lane.gap / speed;
    paths.push_back(std::move(path));
  }
  return true;
}

bool FormationGenerator::layOutTrail(const Layout& l, const Trail& t, Vec2 along, Vec2 across,
                                     std::vector<TimedPath>& paths, std::string& error) const {
  const Formation& f = l.f;
  const Vec2 q = f.centre + across * t.offset;
  if (!WaterBounds::inWater(q, 0.0)) {
    error = f.name + ": a trail's centre line at offset " + std::to_string(t.offset) + " misses the water";
    return false;
  }
  // Eight anchors per wavelength; a wavelength of 400 gives a step of 50.
  const double step = t.wavelength / 8.0;
  const double phase = t.phase * kPi / 180.0;
  // u counts from the point of the centre line nearest the formation's centre, negative towards
  // the start, so phase sets the sway at that point.
  auto at = [&](double u) {
    return q + along * u + across * (t.amplitude * std::sin(2.0 * kPi * u / t.wavelength + phase));
  };
  double back = distanceOut(q, along * -1.0, l.margin);
  double ahead = distanceOut(q, along, l.margin);
  // The sway can carry an end back on screen on a slanted course: walk it further out.
  for (int i = 0; i < 64 && !WaterBounds::offScreen(at(-back), l.margin - 1.0); ++i) back += step;
  // Both walks stop after 64 steps, which is eight wavelengths, so they end on any course.
  for (int i = 0; i < 64 && !WaterBounds::offScreen(at(ahead), l.margin - 1.0); ++i) ahead += step;
  // Rounding up keeps the anchors no further apart than step while both ends are hit exactly: 1020
  // units at step 50 give 21 intervals of about 48.6.
  const int intervals = std::max(1, static_cast<int>(std::ceil((back + ahead) / step)));
  std::vector<Vec2> anchors;
  for (int i = 0; i <= intervals; ++i) anchors.push_back(at(-back + (back + ahead) * i / intervals));

  const double speed = f.speed;
  TimedPath body;
  body.points = BezierChain::smoothThrough(anchors);
  body.timing.speed = f.speed;
  if (t.headId != 0) {
    // Copied before the body gets its own timing, so the head swims the very same curve at the
    // same speed.
    TimedPath head = body;
    head.timing.fishId = t.headId;
    head.timing.numcount = 1;
    head.timing.startTime = t.delay;
    paths.push_back(std::move(head));
  }
  body.timing.fishId = t.fishId;
  body.timing.numcount = t.count;
  // The body enters headGap behind the head: a gap of 60 at speed 100 adds 0.6 s to the delay.
  body.timing.startTime = t.delay + (t.headId != 0 ? t.headGap / speed : 0.0);
  body.timing.betweenTime = t.spacing / speed;
  paths.push_back(std::move(body));
  return true;
}

bool FormationGenerator::layOut(const Formation& f, const FishSizes& sizes, std::vector<TimedPath>& paths,
                                std::string& error) const {
  const double rad = f.direction * kPi / 180.0;
  const Vec2 along{std::cos(rad), std::sin(rad)};
  // Direction 0 gives along (1, 0) and across (0, 1). Direction 180 gives across (0, -1), which
  // the test below flips to (0, 1); on a vertical course across is made to point towards +x.
  Vec2 across{-along.y, along.x};
  // Keep the shape's upper side up on screen whichever way it swims.
  if (across.y < -1e-9 || (std::fabs(across.y) <= 1e-9 && across.x < 0.0)) across = across * -1.0;

  // Every lane of a rigid shape shares one start and one finish line, so the formation's
  // largest fish decides how far out they lie.
  double reach = 0.0;
  for (const FormationSlot& s : f.slots) reach = std::max(reach, sizes.reachOfKind(s.fishId));
  for (const Trail& t : f.trails) {
    reach = std::max(reach, sizes.reachOfKind(t.fishId));
    if (t.headId != 0) reach = std::max(reach, sizes.reachOfKind(t.headId));
  }
  // The margin is the authored distance or the reach rounded up plus 2, whichever is larger: a
  // reach of 120.3 with outside 100 gives 123.
  const Layout layout{f, sizes, std::max(outside_, std::ceil(reach) + 2.0)};

  if (!layOutSlots(layout, along, across, paths, error)) return false;
  for (const Trail& t : f.trails) {
    if (!layOutTrail(layout, t, along, across, paths, error)) return false;
  }
  // The wave holds ordinary spawning until shortly before the last fish of the shape has
  // left every screen (not until it reaches its path's end, far beyond).
  double last = 0.0;
  // Covers everything in paths, so the list must hold this formation's paths only; generate passes
  // a fresh one each time.
  for (const TimedPath& p : paths) {
    const FormationTiming& t = p.timing;
    const double seen = lastSeenAfterStart(p.points, t.speed, sizes.reachOfKind(t.fishId));
    // The last fish starts numcount - 1 gaps after the first. Five fish 0.6 s apart, starting at
    // 1.5 s and seen for 10 s, give 1 + 1.5 + 2.4 + 10 = 14.9 s, from which the total becomes 11
    // s.
    last = std::max(last, kShowDelay + t.startTime + t.betweenTime * (t.numcount - 1) + seen);
  }
  const double total = std::max(1.0, std::ceil(last - kArrival));
  if (total < minTotalTime_ || total > maxTotalTime_) {
    error = f.name + ": its last fish leaves after " + std::to_string(static_cast<int>(last)) + " s, outside the " +
            std::to_string(static_cast<int>(minTotalTime_)) + ".." + std::to_string(static_cast<int>(maxTotalTime_)) +
            " s a wave may last";
    return false;
  }
  // Stamped in a second pass because the total depends on the slowest of all the paths.
  for (TimedPath& p : paths) p.timing.totalTime = total;
  return true;
}

bool FormationGenerator::generate(const FishSizes& sizes, std::vector<std::pair<std::string, std::string>>& documents,
                                  std::string& error) const {
  // After a failure the list may hold the formations finished before it, so the return value
  // decides whether it can be used.
  documents.clear();
  for (const std::string& name : names()) {
    const auto f =
        std::find_if(formations_.begin(), formations_.end(), [&](const Formation& x) { return x.name == name; });
    // Reached when generate is called without a successful configure.
    if (f == formations_.end()) {
      error = "formation \"" + name + "\" is not configured";
      return false;
    }
    std::vector<TimedPath> paths;
    if (!layOut(*f, sizes, paths, error)) return false;
    PathXml xml;
    for (const TimedPath& p : paths) xml.addPath(p.points, p.timing);
    documents.emplace_back(name, xml.document());
  }
  return true;
}

}  // namespace data
}  // namespace assetgen
