/*
 * Turns a kind's parameters into a palette and line width, and draws fins and eyes with them in
 * cairo. lookOf supplies the FishLook that drawFin and drawEye need, so it has to run first. The
 * helpers work through the context's current path and source: a preserve call keeps the path for
 * the next step, a plain fill or stroke empties it.
 */
#include "art/FishParts.h"

#include <algorithm>
#include <cmath>

namespace art {

// Missing colours derive from ones already read, so the order matters: back and side come from
// body, outline from back, accent from fin. A kind that sets only its body colour still gets a
// matching set.
FishLook lookOf(const ParamSet& p, double length) {
  FishLook k;
  k.body = p.color("colors.body", {0.95, 0.6, 0.2, 1});
  k.back = p.color("colors.back", darker(k.body, 0.25));
  k.side = p.color("colors.side", lighter(k.body, 0.35));
  k.fin = p.color("colors.fin", lighter(k.body, 0.2));
  k.outline = p.color("colors.outline", darker(k.back, 0.6));
  k.eye = p.color("colors.eye", {0.15, 0.25, 0.55, 1});
  k.pattern = p.color("colors.pattern", {1, 1, 1, 1});
  k.accent = p.color("colors.accent", lighter(k.fin, 0.3));
  // Width follows length between 90 and 270 pixels: 150 gives 2.0, while 60 stays at 1.2. The
  // kind's own factor applies after the clamp, so it can take the result outside those limits.
  k.line = std::clamp(length / 75.0, 1.2, 3.6) * p.num("line", 1.0);
  return k;
}

// Needs a finished path and uses it up. Stroking after the fill keeps the inner half of the line
// visible.
void fillAndOutline(cairo_t* cr, const Rgba& fill, double lineWidth, const Rgba& outline) {
  setSource(cr, fill);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, lineWidth);
  setSource(cr, outline);
  cairo_stroke(cr);
}

namespace {

// Only sets the source; the caller fills. The tip ends at 85 percent of the colour's alpha.
void finGradient(cairo_t* cr, double len, const Rgba& color) {
  const Pattern g = linearPattern(0, 0, 0, len);
  addStop(g, 0, darker(color, 0.12));
  addStop(g, 0.6, color);
  addStop(g, 1, withAlpha(lighter(color, 0.35), color.a * 0.85));
  setSource(cr, g);
}

// The rays run to 1.1 len, past the tip, and the clip to the fin's path cuts them off at its edge.
void rays(cairo_t* cr, double len, double width, int n, const Rgba& color, double line) {
  cairo_save(cr);
  cairo_clip_preserve(cr);
  cairo_new_path(cr);
  for (int i = 0; i < n; ++i) {
    const double f = (i + 0.5) / n - 0.5;
    cairo_move_to(cr, f * width * 0.6, 0);
    cairo_curve_to(cr, f * width * 1.2, len * 0.4, f * width * 1.6, len * 0.7, f * width * 1.5, len * 1.1);
  }
  cairo_set_line_width(cr, line);
  setSource(cr, withAlpha(darker(color, 0.35), 0.45));
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace

void drawFin(cairo_t* cr, const std::string& style, double len, double w, const FishLook& look, const Rgba& color) {
  const double lw = look.line * 0.8;
  cairo_new_path(cr);
  if (style == "spines") {
    // Long striped spines with a thin web between them.
    const int n = 5;
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    for (int i = 0; i < n; ++i) {
      const double f = static_cast<double>(i) / (n - 1) - 0.5;
      // Outer spines are shorter: f is -0.5 or 0.5 there, giving 0.82 len, against the full len in
      // the middle.
      const double reach = len * (1.0 - 0.18 * std::fabs(f) * 2);
      cairo_line_to(cr, f * w * 2.4, reach);
      cairo_line_to(cr, f * w * 2.4 + w * 0.25, reach * 0.62);
    }
    cairo_close_path(cr);
    setSource(cr, withAlpha(color, 0.45));
    cairo_fill(cr);
    for (int i = 0; i < n; ++i) {
      const double f = static_cast<double>(i) / (n - 1) - 0.5;
      // Has to match the web's formula above, or the spines would miss its corners.
      const double reach = len * (1.0 - 0.18 * std::fabs(f) * 2);
      cairo_move_to(cr, 0, 0);
      cairo_line_to(cr, f * w * 2.4, reach);
      cairo_set_line_width(cr, lw * 2.2);
      setSource(cr, look.outline);
      cairo_stroke_preserve(cr);
      cairo_set_line_width(cr, lw * 1.2);
      // Dashes over the pale core make the stripes. The floor of 2 keeps them visible on small
      // fins.
      const double dash[2] = {std::max(2.0, len * 0.12), std::max(2.0, len * 0.1)};
      setSource(cr, lighter(color, 0.6));
      cairo_stroke_preserve(cr);
      cairo_set_dash(cr, dash, 2, 0);
      setSource(cr, color);
      cairo_stroke(cr);
      // The dash stays in the context, so without this the next spine's solid strokes would come
      // out striped.
      cairo_set_dash(cr, nullptr, 0, 0);
    }
    return;
  }
  if (style == "flipper") {
    cairo_move_to(cr, w * 0.5, 0);
    cairo_curve_to(cr, w * 1.1, len * 0.3, w * 0.9, len * 0.85, w * 0.15, len);
    cairo_curve_to(cr, -w * 0.35, len * 1.03, -w * 0.55, len * 0.55, -w * 0.5, 0);
    cairo_close_path(cr);
    finGradient(cr, len, color);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, lw);
    setSource(cr, look.outline);
    cairo_stroke(cr);
    // Knobs along the leading edge.
    for (int i = 1; i <= 4; ++i) {
      const double s = i / 5.0;
      const double x = w * (0.5 + 0.55 * std::sin(s * kPi)) * 0.95, y = len * s * 0.9;
      // Without a new sub-path cairo would join each knob to the previous one with a line.
      cairo_new_sub_path(cr);
      cairo_arc(cr, x - w * 0.12, y, std::max(1.0, w * 0.12), 0, 2 * kPi);
    }
    setSource(cr, withAlpha(lighter(color, 0.5), 0.8));
    cairo_fill(cr);
    return;
  }
  if (style == "claw") {
    // A short leg ending in three claws.
    cairo_move_to(cr, -w * 0.4, 0);
    cairo_curve_to(cr, -w * 0.5, len * 0.4, -w * 0.3, len * 0.7, -w * 0.5, len * 0.75);
    cairo_line_to(cr, w * 0.5, len * 0.75);
    cairo_curve_to(cr, w * 0.3, len * 0.7, w * 0.5, len * 0.4, w * 0.4, 0);
    cairo_close_path(cr);
    finGradient(cr, len, color);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, lw);
    setSource(cr, look.outline);
    cairo_stroke(cr);
    for (int i = -1; i <= 1; ++i) {
      // The claws start at 0.72 len, just inside the leg's end at 0.75, so no gap shows. All three
      // share one path and are painted together below.
      cairo_move_to(cr, i * w * 0.35 - w * 0.12, len * 0.72);
      cairo_line_to(cr, i * w * 0.55, len * 1.02);
      cairo_line_to(cr, i * w * 0.35 + w * 0.12, len * 0.72);
      cairo_close_path(cr);
    }
    fillAndOutline(cr, lighter(look.accent, 0.3), lw * 0.8, look.outline);
    return;
  }
  if (style == "sickle") {
    // Stiff, pointed and swept back, without rays: shark fins.
    cairo_move_to(cr, w * 0.55, 0);
    cairo_curve_to(cr, w * 1.0, len * 0.4, w * 0.5, len * 0.8, -w * 0.35, len);
    cairo_curve_to(cr, -w * 0.2, len * 0.65, -w * 0.45, len * 0.3, -w * 0.55, 0);
    cairo_close_path(cr);
    finGradient(cr, len, color);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, lw);
    setSource(cr, look.outline);
    cairo_stroke(cr);
    cairo_move_to(cr, w * 0.3, len * 0.05);
    cairo_curve_to(cr, w * 0.6, len * 0.4, w * 0.2, len * 0.75, -w * 0.2, len * 0.9);
    cairo_set_line_width(cr, std::max(0.8, lw * 0.8));
    setSource(cr, withAlpha(lighter(color, 0.6), 0.7));
    cairo_stroke(cr);
    return;
  }
  if (style == "wing") {
    // Broad sail-like fin (flying fish, dragon frills).
    cairo_move_to(cr, w * 0.3, 0);
    cairo_curve_to(cr, w * 1.4, len * 0.2, w * 1.2, len * 0.8, w * 0.6, len);
    cairo_curve_to(cr, w * 0.1, len * 0.85, -w * 0.2, len * 0.95, -w * 0.5, len * 0.8);
    cairo_curve_to(cr, -w * 0.6, len * 0.5, -w * 0.5, len * 0.2, -w * 0.3, 0);
    cairo_close_path(cr);
  } else {
    // Any style without a branch of its own ends up with this leaf shape.
    cairo_move_to(cr, w * 0.45, 0);
    cairo_curve_to(cr, w * 1.1, len * 0.35, w * 0.7, len * 0.95, 0, len);
    cairo_curve_to(cr, -w * 0.5, len * 0.85, -w * 0.7, len * 0.35, -w * 0.45, 0);
    cairo_close_path(cr);
  }
  finGradient(cr, len, color);
  cairo_fill_preserve(cr);
  rays(cr, len, w, 5, color, std::max(0.6, lw * 0.6));
  cairo_set_line_width(cr, lw);
  setSource(cr, look.outline);
  cairo_stroke(cr);
}

void drawEye(cairo_t* cr, double x, double y, double r, const FishLook& look) {
  cairo_new_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  fillAndOutline(cr, {1, 1, 1, 1}, std::max(0.8, look.line * 0.7), look.outline);
  // Iris and pupil sit towards -y to look ahead. With r = 10 the iris has radius 6.8 and its
  // centre 1.8 ahead, so it reaches 8.6 and stays inside the white.
  cairo_arc(cr, x, y - r * 0.18, r * 0.68, 0, 2 * kPi);
  const Pattern g = radialPattern(x, y - r * 0.3, r * 0.1, x, y - r * 0.18, r * 0.68);
  addStop(g, 0, lighter(look.eye, 0.3));
  addStop(g, 1, darker(look.eye, 0.3));
  setSource(cr, g);
  cairo_fill(cr);
  cairo_arc(cr, x, y - r * 0.22, r * 0.4, 0, 2 * kPi);
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.1);
  cairo_fill(cr);
  cairo_arc(cr, x - r * 0.28, y - r * 0.45, r * 0.22, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_fill(cr);
}

}  // namespace art
