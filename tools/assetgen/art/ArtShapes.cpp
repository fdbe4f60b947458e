/*
 * Builds cairo paths for the caller to fill or stroke, and paints a few ready-made gradient
 * effects. The path functions append to the current path, while softDot and glossBand clear it
 * first and fill at once.
 */
#include "art/ArtShapes.h"

#include <algorithm>
#include <cmath>

namespace art {

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Corners may not overlap: 100 by 40 with r 30 gets r 20.
  r = std::max(0.0, std::min(r, std::min(w, h) / 2));
  // Without a new sub-path, the first arc would be joined by a line to any earlier point.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kTau / 4, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kTau / 4);
  cairo_arc(cr, x + r, y + h - r, r, kTau / 4, kTau / 2);
  cairo_arc(cr, x + r, y + r, r, kTau / 2, kTau * 3 / 4);
  cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    // Subtracting a quarter turn puts the first outer point at the top; five points give ten
    // vertices, 36 degrees apart.
    const double a = turn - kTau / 4 + kTau * i / (points * 2);
    const double r = i % 2 ? inner : outer;
    if (i == 0)
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // A zero scale would put the context into an error state, hence the small minimum.
  cairo_scale(cr, std::max(rx, 1e-3), std::max(ry, 1e-3));
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, kTau);
  // The path survives the restore, and a later stroke keeps an even line width.
  cairo_restore(cr);
}

void verticalGradient(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom) {
  const Pattern g = linearPattern(0, y0, 0, y1);
  addStop(g, 0, top);
  addStop(g, 1, bottom);
  setSource(cr, g);
}

void softDot(cairo_t* cr, double cx, double cy, double r, const Rgba& c) {
  const Pattern g = radialPattern(cx, cy, 0, cx, cy, r);
  addStop(g, 0, c);
  // Falls faster than a straight fade: alpha 0.8 is down to 0.36 here instead of 0.44.
  addStop(g, 0.45, withAlpha(c, c.a * 0.45));
  addStop(g, 1, withAlpha(c, 0));
  setSource(cr, g);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, 0, kTau);
  cairo_fill(cr);
}

void glossBand(cairo_t* cr, double x, double y, double w, double h, double r, double strength) {
  cairo_save(cr);
  cairo_new_path(cr);
  roundRectPath(cr, x, y, w, h * 0.5, r);
  const Pattern g = linearPattern(0, y, 0, y + h * 0.5);
  addStop(g, 0, {1, 1, 1, 0.55 * strength});
  addStop(g, 1, {1, 1, 1, 0.06 * strength});
  setSource(cr, g);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace art
