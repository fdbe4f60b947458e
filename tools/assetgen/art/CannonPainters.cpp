// The cannon: barrels by level, its foot, the price plate, the bullets and the net.
#include <algorithm>
#include <cmath>

#include "art/ArtShapes.h"
#include "art/Painters.h"

namespace art {

namespace {

// Metal across a shape from x0 to x1: dark edges, a bright streak left of the middle.
void metal(cairo_t* cr, double x0, double x1, const Rgba& c) {
  // Both y values are 0, so the colour changes with x alone and the streak runs the full height of
  // the shape. For x0 = 0 and x1 = 100 the brightest line falls at x = 28.
  const Pattern g = linearPattern(x0, 0, x1, 0);
  addStop(g, 0, darker(c, 0.45));
  addStop(g, 0.28, lighter(c, 0.55));
  addStop(g, 0.42, lighter(c, 0.2));
  addStop(g, 0.75, c);
  addStop(g, 1, darker(c, 0.5));
  setSource(cr, g);
}

// Strokes and clears the current path, so callers fill with cairo_fill_preserve first and start a
// new path afterwards. The line width and the source stay set in the context.
void stroked(cairo_t* cr, const Rgba& line, double lw) {
  cairo_set_line_width(cr, lw);
  setSource(cr, line);
  cairo_stroke(cr);
}

// One barrel, pointing up, its pivot at the middle of the lower edge.
void paintBarrel(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  const Rgba body = p.color("metal", {0.4, 0.6, 0.85, 1});
  const Rgba trim = p.color("trim", {1, 0.8, 0.3, 1});
  const Rgba gem = p.color("gem", {1, 0.3, 0.35, 1});
  const Rgba line = p.color("line", {0.1, 0.1, 0.2, 1});
  // The line grows with the picture but stays at 1.5 or more: w = 90 gives 3, while w = 30 would
  // give 1 and is raised to 1.5.
  const double lw = std::max(1.5, w / 30);
  const double cx = w / 2;
  const double breechR = w * p.num("breech", 0.4);
  // The tube and muzzle shares are half-widths measured from cx, so the default muzzle of 0.42
  // spans 0.84 of the picture.
  const double tubeBase = w * p.num("tubeBase", 0.34);
  const double tubeTop = w * p.num("tubeTop", 0.26);
  const double muzzleW = w * p.num("muzzle", 0.42);
  const double muzzleH = h * 0.1;
  const double top = lw + 1;
  // The hub's centre sits one radius and one line width above the lower edge, which leaves room
  // for its outline. With w = 100, h = 200 and breech 0.4, lw is 3.33 and breechY is 156.67.
  const double breechY = h - breechR - lw;

  // Side fins for the higher levels, behind the tube.
  const double fins = p.num("fins", 0);
  // The number is both a switch and a scale: 0 draws no fins, and larger values stretch their
  // outer edge further up the barrel.
  if (fins > 0) {
    for (int s = -1; s <= 1; s += 2) {
      cairo_new_path(cr);
      cairo_move_to(cr, cx + s * tubeBase * 0.9, breechY - h * 0.05);
      cairo_curve_to(cr, cx + s * w * 0.5, breechY - h * 0.1, cx + s * w * 0.49, breechY - h * 0.3 * fins,
                     cx + s * w * 0.47, breechY - h * 0.42 * fins);
      cairo_curve_to(cr, cx + s * w * 0.38, breechY - h * 0.3 * fins, cx + s * tubeBase * 0.7, breechY - h * 0.3,
                     cx + s * tubeTop * 0.9, breechY - h * 0.45);
      cairo_close_path(cr);
      verticalGradient(cr, breechY - h * 0.45, breechY, lighter(trim, 0.3), darker(trim, 0.3));
      cairo_fill_preserve(cr);
      stroked(cr, line, lw);
    }
  }
  // Tube.
  const double tubeTopY = top + muzzleH * 0.8;
  // The tube ends 0.2 of the muzzle's height above the muzzle's lower edge, so the muzzle painted
  // later hides the joint.
  cairo_new_path(cr);
  cairo_move_to(cr, cx - tubeBase, breechY);
  cairo_line_to(cr, cx - tubeTop, tubeTopY);
  cairo_line_to(cr, cx + tubeTop, tubeTopY);
  cairo_line_to(cr, cx + tubeBase, breechY);
  cairo_close_path(cr);
  metal(cr, cx - tubeBase, cx + tubeBase, body);
  cairo_fill_preserve(cr);
  stroked(cr, line, lw);
  // Rings along the tube.
  const int rings = p.whole("rings", 2);
  for (int i = 0; i < rings; ++i) {
    // Adding 1 above and below keeps rings off both ends of the tube: two rings land at 1/3 and
    // 2/3 of its length.
    const double f = (i + 1.0) / (rings + 1);
    const double y = breechY + (tubeTopY - breechY) * f;
    // The half-width follows the tube's taper at the same share f; the extra lw makes the ring
    // stand out past the tube's outline.
    const double half = tubeBase + (tubeTop - tubeBase) * f + lw;
    cairo_new_path(cr);
    roundRectPath(cr, cx - half, y - h * 0.025, half * 2, h * 0.05, h * 0.02);
    metal(cr, cx - half, cx + half, trim);
    cairo_fill_preserve(cr);
    stroked(cr, line, lw * 0.8);
  }
  // A glowing core line for the strongest barrels.
  if (p.has("core")) {
    const Rgba core = p.color("core", {0.6, 1, 1, 1});
    // The line starts inside the hub's circle, whose later painting covers that end. One path is
    // stroked twice, first wide and faint for the glow, then narrow and bright.
    cairo_new_path(cr);
    cairo_move_to(cr, cx, breechY - breechR * 0.6);
    cairo_line_to(cr, cx, tubeTopY + muzzleH * 0.5);
    cairo_set_line_width(cr, tubeTop * 0.55);
    setSource(cr, withAlpha(core, 0.35));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, tubeTop * 0.22);
    setSource(cr, lighter(core, 0.5));
    cairo_stroke(cr);
  }
  // Muzzle.
  cairo_new_path(cr);
  roundRectPath(cr, cx - muzzleW, top, muzzleW * 2, muzzleH, muzzleH * 0.4);
  metal(cr, cx - muzzleW, cx + muzzleW, trim);
  cairo_fill_preserve(cr);
  stroked(cr, line, lw);
  ellipsePath(cr, cx, top + muzzleH * 0.35, tubeTop * 0.75, muzzleH * 0.22);
  setSource(cr, darker(body, 0.7));
  cairo_fill(cr);
  // Spikes on the muzzle ring.
  const int spikes = p.whole("spikes", 0);
  for (int i = 0; i < spikes; ++i) {
    // Spikes stand in the middle of equal cells, so four of them sit at 0.125, 0.375, 0.625 and
    // 0.875 of the muzzle's width. They point down, away from the mouth.
    const double f = (i + 0.5) / spikes;
    const double x = cx - muzzleW + 2 * muzzleW * f;
    cairo_new_path(cr);
    cairo_move_to(cr, x - muzzleW * 0.12, top + muzzleH);
    cairo_line_to(cr, x, top + muzzleH + h * 0.06);
    cairo_line_to(cr, x + muzzleW * 0.12, top + muzzleH);
    cairo_close_path(cr);
    setSource(cr, lighter(trim, 0.2));
    cairo_fill_preserve(cr);
    stroked(cr, line, lw * 0.7);
  }
  // Breech hub with a gem.
  cairo_new_path(cr);
  // The hub comes after the tube, fins and core because it has to cover their lower ends.
  cairo_arc(cr, cx, breechY, breechR, 0, kTau);
  const Pattern bg = radialPattern(cx - breechR * 0.35, breechY - breechR * 0.35, breechR * 0.1, cx, breechY, breechR);
  addStop(bg, 0, lighter(body, 0.6));
  addStop(bg, 0.6, body);
  addStop(bg, 1, darker(body, 0.45));
  setSource(cr, bg);
  cairo_fill_preserve(cr);
  stroked(cr, line, lw);
  cairo_new_path(cr);
  cairo_arc(cr, cx, breechY, breechR * 0.72, 0, kTau);
  // The stroke is centred on 0.72 of the radius and so covers 0.64 to 0.80 of it. A default star
  // gem reaches 0.38 * 1.3 = 0.494 and stays inside the ring.
  cairo_set_line_width(cr, breechR * 0.16);
  setSource(cr, trim);
  cairo_stroke(cr);
  const double gr = breechR * p.num("gemSize", 0.38);
  cairo_new_path(cr);
  if (p.num("star", 0) != 0)
    starPath(cr, cx, breechY, gr * 1.3, gr * 0.6, 5, 0);
  else
    cairo_arc(cr, cx, breechY, gr, 0, kTau);
  // The gradient ends at gr * 1.3, the reach of the star's points; a round gem stops at gr and
  // never shows the darkest colour.
  const Pattern gg = radialPattern(cx - gr * 0.3, breechY - gr * 0.3, 0, cx, breechY, gr * 1.3);
  addStop(gg, 0, lighter(gem, 0.75));
  addStop(gg, 0.5, gem);
  addStop(gg, 1, darker(gem, 0.4));
  setSource(cr, gg);
  cairo_fill_preserve(cr);
  stroked(cr, line, lw * 0.7);
}

// The cannon's foot: a broad deck with a round turret where the barrel turns; the level
// buttons stand on its two ends and the price plate at its bottom centre.
void paintCannonBase(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  const Rgba body = p.color("metal", {0.3, 0.45, 0.7, 1});
  const Rgba trim = p.color("trim", {1, 0.8, 0.3, 1});
  const Rgba line = p.color("line", {0.08, 0.08, 0.18, 1});
  const double lw = 2;
  const double cx = w / 2;
  // The pivot is given in pixels up from the lower edge, so it keeps its distance from the bottom
  // when the picture gets taller.
  const double pivotY = h - p.num("pivot", 45);
  const double deckTop = h * 0.45;
  // Deck: a low wide platform with rounded shoulders.
  cairo_new_path(cr);
  cairo_move_to(cr, 3, h - 1);
  cairo_curve_to(cr, 3, deckTop + 6, 10, deckTop, 28, deckTop);
  cairo_line_to(cr, w - 28, deckTop);
  cairo_curve_to(cr, w - 10, deckTop, w - 3, deckTop + 6, w - 3, h - 1);
  cairo_close_path(cr);
  verticalGradient(cr, deckTop, h, lighter(body, 0.3), darker(body, 0.4));
  cairo_fill_preserve(cr);
  stroked(cr, line, lw);
  // Gold band and rivets along the deck.
  cairo_new_path(cr);
  roundRectPath(cr, 10, deckTop + 5, w - 20, 7, 3.5);
  verticalGradient(cr, deckTop + 5, deckTop + 12, lighter(trim, 0.5), darker(trim, 0.25));
  cairo_fill_preserve(cr);
  stroked(cr, line, 1.2);
  for (int i = 0; i < 10; ++i) {
    // Ten places run evenly from x = 16 to w - 16, and those less than 44 pixels from the centre
    // are skipped. With w = 200 the step is 18.67, places 3 to 6 drop out and six rivets remain.
    const double x = 16 + (w - 32) * i / 9.0;
    if (std::fabs(x - cx) < 44) continue;
    cairo_new_path(cr);
    cairo_arc(cr, x, h - 11, 2.4, 0, kTau);
    setSource(cr, lighter(trim, 0.3));
    cairo_fill_preserve(cr);
    stroked(cr, line, 0.9);
  }
  // Turret: a ring round the pivot, open at the top so the barrel sits in it.
  const double rr = std::min(p.num("ring", 40), pivotY + h * 0.55);
  // The trim-coloured layer goes first; the second is 8 pixels smaller all round the arch and
  // leaves a band of trim showing.
  for (int layer = 0; layer < 2; ++layer) {
    const double r = layer == 0 ? rr : rr - 8;
    cairo_new_path(cr);
    // With y pointing down, the angles from half a turn to a full turn trace the upper half of the
    // circle from left to right. The two lines then carry the sides down to the lower edge.
    cairo_arc(cr, cx, pivotY + 4, r, kTau / 2, kTau);
    cairo_line_to(cr, cx + r, h - 1);
    cairo_line_to(cr, cx - r, h - 1);
    cairo_close_path(cr);
    if (layer == 0) {
      verticalGradient(cr, pivotY - rr, h, lighter(trim, 0.45), darker(trim, 0.35));
    } else {
      const Pattern g = radialPattern(cx - r * 0.3, pivotY - r * 0.2, 2, cx, pivotY + 4, r);
      addStop(g, 0, lighter(body, 0.45));
      addStop(g, 0.7, body);
      addStop(g, 1, darker(body, 0.5));
      setSource(cr, g);
    }
    cairo_fill_preserve(cr);
    stroked(cr, line, lw);
  }
  // Studs round the turret ring.
  for (int i = 0; i <= 6; ++i) {
    // Seven studs stand 30 degrees apart over the upper half. The radius rr - 4 puts them on the
    // middle of the 8 pixel trim band.
    const double a = kTau / 2 + kTau / 2 * i / 6;
    cairo_new_path(cr);
    cairo_arc(cr, cx + std::cos(a) * (rr - 4), pivotY + 4 + std::sin(a) * (rr - 4), 2.2, 0, kTau);
    setSource(cr, lighter(trim, 0.6));
    cairo_fill_preserve(cr);
    stroked(cr, line, 0.8);
  }
  // Pedestals at the two ends for the level buttons.
  for (int side = -1; side <= 1; side += 2) {
    // The centre is as far from the edge as the ellipse is wide to one side, 14 pixels, so each
    // pedestal just reaches the picture's edge.
    const double x = side < 0 ? 14 : w - 14;
    cairo_new_path(cr);
    ellipsePath(cr, x, h - 7, 14, 5);
    setSource(cr, darker(body, 0.45));
    cairo_fill_preserve(cr);
    stroked(cr, line, 1.2);
  }
}

// The plate that shows the price of one shot.
void paintLevelPlate(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  const Rgba face = p.color("face", {0.08, 0.14, 0.3, 1});
  const Rgba trim = p.color("trim", {1, 0.8, 0.3, 1});
  const Rgba line = p.color("line", {0.08, 0.05, 0.02, 1});
  // Four nested shapes are painted from the outside in, each leaving a rim of the last: 1.5 pixels
  // of line, 3.5 of trim, 1 of line, then the face. The fixed insets need w above 18 and h above
  // 16 to keep sizes positive.
  roundRectPath(cr, 1, 1, w - 2, h - 2, h * 0.45);
  setSource(cr, line);
  cairo_fill(cr);
  roundRectPath(cr, 2.5, 2.5, w - 5, h - 5, h * 0.42);
  verticalGradient(cr, 0, h, lighter(trim, 0.4), darker(trim, 0.35));
  cairo_fill(cr);
  roundRectPath(cr, 6, 6, w - 12, h - 12, h * 0.3);
  setSource(cr, line);
  cairo_fill(cr);
  roundRectPath(cr, 7, 7, w - 14, h - 14, h * 0.28);
  verticalGradient(cr, 7, h - 7, lighter(face, 0.15), face);
  cairo_fill(cr);
  glossBand(cr, 9, 8, w - 18, h - 16, h * 0.25, 0.5);
}

// One bullet, nose up, with a glow of its level's colour.
void paintBullet(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  const Rgba c = p.color("color", {1, 0.8, 0.2, 1});
  // The outline defaults to a dark shade of the bullet's own colour, so a level need only give
  // "color".
  const Rgba line = p.color("line", darker(c, 0.65));
  const double cx = w / 2;
  softDot(cr, cx, h * 0.45, std::max(w, h) * 0.5, withAlpha(lighter(c, 0.3), 0.55));
  const double bw = w * 0.28;
  const double nose = h * 0.14, tail = h * 0.78;
  // Fins.
  cairo_new_path(cr);
  // Both fins are one polygon that runs across the bullet; the body painted later covers its
  // middle and leaves the tips.
  cairo_move_to(cr, cx - bw, tail - h * 0.2);
  cairo_line_to(cr, cx - w * 0.44, tail + h * 0.1);
  cairo_line_to(cr, cx - bw * 0.4, tail);
  cairo_line_to(cr, cx + bw * 0.4, tail);
  cairo_line_to(cr, cx + w * 0.44, tail + h * 0.1);
  cairo_line_to(cr, cx + bw, tail - h * 0.2);
  cairo_close_path(cr);
  setSource(cr, darker(c, 0.2));
  cairo_fill_preserve(cr);
  stroked(cr, line, 1);
  // Exhaust flame.
  cairo_new_path(cr);
  cairo_move_to(cr, cx - bw * 0.6, tail);
  cairo_curve_to(cr, cx - bw * 0.5, tail + h * 0.12, cx, tail + h * 0.2, cx, h - 1);
  cairo_curve_to(cr, cx, tail + h * 0.2, cx + bw * 0.5, tail + h * 0.12, cx + bw * 0.6, tail);
  cairo_close_path(cr);
  // The flame fades to zero alpha at the lower edge and gets no outline, which would show where it
  // ends.
  verticalGradient(cr, tail, h, {1, 1, 0.85, 0.95}, withAlpha(c, 0));
  cairo_fill(cr);
  // Body.
  cairo_new_path(cr);
  cairo_move_to(cr, cx, nose - h * 0.1);
  cairo_curve_to(cr, cx + bw * 1.1, nose, cx + bw, tail - h * 0.25, cx + bw * 0.85, tail);
  cairo_line_to(cr, cx - bw * 0.85, tail);
  cairo_curve_to(cr, cx - bw, tail - h * 0.25, cx - bw * 1.1, nose, cx, nose - h * 0.1);
  cairo_close_path(cr);
  const Pattern g = linearPattern(cx - bw, 0, cx + bw, 0);
  addStop(g, 0, darker(c, 0.3));
  addStop(g, 0.35, lighter(c, 0.75));
  addStop(g, 1, darker(c, 0.25));
  setSource(cr, g);
  cairo_fill_preserve(cr);
  stroked(cr, line, 1.2);
  cairo_new_path(cr);
  cairo_rectangle(cr, cx - bw * 0.9, tail - h * 0.22, bw * 1.8, h * 0.06);
  setSource(cr, p.color("band", {1, 1, 1, 0.9}));
  cairo_fill(cr);
}

// The round fishing net that opens where a bullet lands.
void paintNet(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  const Rgba rope = p.color("rope", {1, 1, 1, 1});
  const Rgba glow = p.color("glow", {0.5, 0.95, 1, 1});
  // The 6 pixel margin holds what is drawn outside r: half the 7 pixel rim, and the knots, which
  // reach 4.6 pixels with their outline.
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 6;
  softDot(cr, cx, cy, r + 6, withAlpha(glow, 0.35));
  cairo_save(cr);
  cairo_arc(cr, cx, cy, r, 0, kTau);
  cairo_clip(cr);
  // Clipping used up the circle's path, so it is built again for the fill.
  cairo_arc(cr, cx, cy, r, 0, kTau);
  setSource(cr, withAlpha(glow, 0.18));
  cairo_fill(cr);
  // Mesh: two families of curved strands, like a net pulled open.
  const int n = p.whole("mesh", 9);
  cairo_new_path(cr);
  for (int k = 0; k < 2; ++k) {
    for (int i = -n; i <= n; ++i) {
      // Strands lie 2r / n apart from -2r to 2r, and the clip drops those beyond the rim. With r =
      // 90 and n = 9 they are 20 pixels apart. The mesh number divides here and must be above
      // zero.
      const double off = i * r * 2.0 / n;
      for (int j = 0; j <= 24; ++j) {
        const double s = -r * 1.2 + r * 2.4 * j / 24;
        // Half a sine wave: no bulge at the strand's ends and 0.08 r at its middle.
        const double bulge = std::sin(j / 24.0 * kTau / 2) * r * 0.08;
        const double a = (k == 0 ? 1 : -1) * kTau / 8;
        const double lx = off + bulge, ly = s;
        // Turns the strand about the net's centre, by 45 degrees for one family and -45 for the
        // other, so that they cross.
        const double x = cx + lx * std::cos(a) - ly * std::sin(a);
        const double y = cy + lx * std::sin(a) + ly * std::cos(a);
        if (j == 0)
          cairo_move_to(cr, x, y);
        else
          cairo_line_to(cr, x, y);
      }
    }
  }
  cairo_set_line_width(cr, 3.2);
  setSource(cr, withAlpha(darker(glow, 0.5), 0.6));
  // All strands are in one path, so the translucent colour does not build up where they cross. The
  // dark pass stays visible 0.8 pixels either side of the rope.
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 1.6);
  setSource(cr, withAlpha(rope, 0.95));
  cairo_stroke(cr);
  // Ends the clip, which would otherwise cut off the outer half of the rim and the knots.
  cairo_restore(cr);
  // Rim rope with knots.
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, 0, kTau);
  cairo_set_line_width(cr, 7);
  setSource(cr, withAlpha(darker(glow, 0.5), 0.8));
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 4.5);
  setSource(cr, rope);
  cairo_stroke_preserve(cr);
  const double dash[2] = {4, 5};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_width(cr, 2);
  setSource(cr, withAlpha(glow, 0.9));
  cairo_stroke(cr);
  // The dash pattern stays in the context until it is changed; without this the knots' outlines
  // would be dashed too.
  cairo_set_dash(cr, nullptr, 0, 0);
  for (int i = 0; i < 12; ++i) {
    const double a = kTau * i / 12;
    cairo_new_path(cr);
    cairo_arc(cr, cx + std::cos(a) * r, cy + std::sin(a) * r, 4, 0, kTau);
    setSource(cr, lighter(glow, 0.5));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.2);
    setSource(cr, darker(glow, 0.5));
    cairo_stroke(cr);
  }
}

}  // namespace

// Adds the painters under their kind names. A name already in the map gets its painter replaced,
// and other entries are left alone.
void registerCannonPainters(std::map<std::string, Painter>& map) {
  map["barrel"] = paintBarrel;
  map["cannonBase"] = paintCannonBase;
  map["levelPlate"] = paintLevelPlate;
  map["bullet"] = paintBullet;
  map["net"] = paintNet;
}

}  // namespace art
