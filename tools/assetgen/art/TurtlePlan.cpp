// The "turtle" body plan: shell with plates, head ahead, two big rowing flippers and two small ones.
#include <algorithm>
#include <cmath>

#include "art/FishPainter.h"
#include "art/FishParts.h"

namespace art {

namespace {

// Draws one flipper from its joint at (x, y). The mirroring is applied outside the rotation, so
// both sides can pass the same angle and get mirrored poses. An angle of 0 points to the tail and
// 90 straight outwards.
void flipper(cairo_t* cr, double x, double y, double angleDeg, bool mirror, double len, double w, const FishLook& look,
             const Rgba& skin) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  if (mirror) cairo_scale(cr, -1, 1);
  // +y of the flipper points tail-ward turned by angle towards the outside (+x).
  cairo_rotate(cr, -angleDeg * kPi / 180);
  drawFin(cr, "flipper", len, w, look, skin);
  cairo_restore(cr);
}

}  // namespace

// The turtle looks towards -y, with the middle of its length near the origin, and nearly all sizes
// are fractions of L. Flippers, tail and head are painted first because the shell must cover their
// inner ends.
void paintTurtle(cairo_t* cr, const ParamSet& p, double L, double t) {
  const FishLook look = lookOf(p, L);
  const double sl = p.num("shell.length", 0.58) * L;
  const double sw = p.num("shell.width", 0.46) * L;
  const double hl = p.num("head.length", 0.2) * L;
  // Places the shell so that the head ends near -L / 2. For L = 100 and the default sizes this is
  // -50 + 17 + 29 = -4, and the shell reaches from -33 to 25.
  const double y0 = -L / 2 + hl * 0.85 + sl / 2;
  // One full stroke per unit of t. Flippers, tail and head all follow this value, so they stay in
  // step and the motion closes at t = 1.
  const double beat = std::sin(2 * kPi * t);
  const Rgba skin = p.color("colors.skin", look.fin);
  const Rgba shell = p.color("shell.color", look.body);
  const Rgba plate = p.color("shell.plate", lighter(shell, 0.25));

  // Rear flippers paddle against the front ones.
  const double rear = p.num("flippers.rear", 0.2) * L;
  // The beat is subtracted here and added for the front pair. Rear angles range from 22 to 58
  // degrees, front ones from 43 to 107, where the flipper reaches slightly forwards.
  flipper(cr, sw * 0.3, y0 + sl * 0.36, 40 - 18 * beat, false, rear, rear * 0.45, look, skin);
  flipper(cr, -sw * 0.3, y0 + sl * 0.36, 40 - 18 * beat, true, rear, rear * 0.45, look, skin);
  const double front = p.num("flippers.front", 0.45) * L;
  const double sweep = 75 + 32 * beat;
  flipper(cr, sw * 0.38, y0 - sl * 0.22, sweep, false, front, front * 0.28, look, skin);
  flipper(cr, -sw * 0.38, y0 - sl * 0.22, sweep, true, front, front * 0.28, look, skin);

  // Tail.
  cairo_new_path(cr);
  // The base lies inside the shell's outline and gets covered. Only the tip sways.
  cairo_move_to(cr, -sw * 0.06, y0 + sl * 0.45);
  cairo_line_to(cr, beat * sw * 0.03, y0 + sl * 0.5 + L * p.num("tail.length", 0.08));
  cairo_line_to(cr, sw * 0.06, y0 + sl * 0.45);
  cairo_close_path(cr);
  fillAndOutline(cr, skin, look.line * 0.8, look.outline);

  // Head on a short neck, nodding a little with the strokes.
  const double hx = beat * hl * 0.05;
  const double hy = y0 - sl / 2 - hl * 0.3;
  cairo_save(cr);
  cairo_translate(cr, hx, hy);
  // Scaling a unit circle makes the ellipse, and restoring before the stroke keeps the outline
  // evenly wide. The head length must not be 0, since cairo rejects a zero scale.
  cairo_scale(cr, hl * 0.36, hl * 0.52);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  const Pattern hg = radialPattern(hx - hl * 0.1, hy - hl * 0.2, hl * 0.05, hx, hy, hl * 0.55);
  addStop(hg, 0, lighter(skin, 0.35));
  addStop(hg, 1, darker(skin, 0.15));
  setSource(cr, hg);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, look.line);
  setSource(cr, look.outline);
  cairo_stroke(cr);
  // Head scales.
  for (int i = 0; i < 4; ++i) {
    cairo_new_path(cr);
    // Odd and even scales alternate right and left while moving down the head.
    cairo_arc(cr, hx + (i % 2 ? 1 : -1) * hl * 0.1, hy - hl * 0.1 + i * hl * 0.08, hl * 0.06, 0, 2 * kPi);
    setSource(cr, withAlpha(darker(skin, 0.3), 0.5));
    cairo_fill(cr);
  }
  // The lower limit keeps eyes visible on small turtles: L = 50 would give 1.5 and gets 2.2.
  const double r = std::max(2.2, p.num("eye.size", 0.03) * L);
  drawEye(cr, hx - hl * 0.27, hy - hl * 0.22, r, look);
  drawEye(cr, hx + hl * 0.27, hy - hl * 0.22, r, look);

  // Shell: rim, then the plates.
  cairo_save(cr);
  // From here to the last restore, coordinates are relative to the shell's centre.
  cairo_translate(cr, 0, y0);
  cairo_save(cr);
  cairo_scale(cr, sw / 2, sl / 2);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  const Pattern sg = radialPattern(-sw * 0.12, -sl * 0.15, sw * 0.05, 0, 0, sl * 0.55);
  addStop(sg, 0, lighter(shell, 0.3));
  addStop(sg, 0.7, shell);
  addStop(sg, 1, darker(shell, 0.3));
  setSource(cr, sg);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, look.line * 1.2);
  setSource(cr, look.outline);
  cairo_stroke(cr);
  // Rim plates as ticks around the edge.
  const int rim = 22;
  cairo_new_path(cr);
  for (int i = 0; i < rim; ++i) {
    const double a = 2 * kPi * i / rim;
    cairo_move_to(cr, std::cos(a) * sw * 0.5, std::sin(a) * sl * 0.5);
    cairo_line_to(cr, std::cos(a) * sw * 0.41, std::sin(a) * sl * 0.42);
  }
  cairo_save(cr);
  cairo_scale(cr, sw * 0.41, sl * 0.42);
  // Starts the ring apart from the last tick. Without it cairo_arc would draw a connecting line
  // between them.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_set_line_width(cr, look.line * 0.8);
  setSource(cr, withAlpha(darker(shell, 0.5), 0.9));
  cairo_stroke(cr);
  // Central plates and the side plates around them.
  const int n = 5;
  const Rgba lineCol = p.color("shell.line", darker(shell, 0.5));
  for (int i = 0; i < n; ++i) {
    // For sl = 100 the centres are -30, -15, 0, 15 and 30. Each plate is 15 high, so neighbours
    // just touch; a different n needs a different h.
    const double cy = -sl * 0.3 + sl * 0.6 * i / (n - 1);
    // The half-width is largest at the middle plate, 0.16 * sw against 0.13 * sw at the ends.
    const double w = sw * (0.13 + 0.03 * std::sin(kPi * i / (n - 1)));
    const double h = sl * 0.075;
    cairo_new_path(cr);
    cairo_move_to(cr, -w, cy - h * 0.4);
    cairo_line_to(cr, -w * 0.5, cy - h);
    cairo_line_to(cr, w * 0.5, cy - h);
    cairo_line_to(cr, w, cy - h * 0.4);
    cairo_line_to(cr, w, cy + h * 0.4);
    cairo_line_to(cr, w * 0.5, cy + h);
    cairo_line_to(cr, -w * 0.5, cy + h);
    cairo_line_to(cr, -w, cy + h * 0.4);
    cairo_close_path(cr);
    const Pattern pg = linearPattern(0, cy - h, 0, cy + h);
    addStop(pg, 0, lighter(plate, 0.2));
    addStop(pg, 1, plate);
    setSource(cr, pg);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, look.line * 0.8);
    setSource(cr, lineCol);
    cairo_stroke(cr);
    // Side plates: lines from the plate corners to the rim.
    for (int side = -1; side <= 1; side += 2) {
      cairo_move_to(cr, side * w, cy - h * 0.4);
      // Finds the end point on an ellipse inside the rim: 0.4 * sw out at cy = 0, about 0.3 * sw
      // at the end plates. The limit at 0 protects the square root if plates are ever placed
      // beyond 0.45 * sl.
      cairo_line_to(cr, side * sw * 0.4 * std::sqrt(std::max(0.0, 1 - std::pow(cy / (sl * 0.45), 2))), cy - h * 0.2);
    }
    cairo_stroke(cr);
  }
  // Gloss.
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, -sw * 0.18, -sl * 0.2);
  cairo_rotate(cr, -0.5);
  cairo_scale(cr, sw * 0.12, sl * 0.06);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace art
