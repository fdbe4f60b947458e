// The "squid" body plan: mantle and fins ahead, big eyes, arms trailing and waving behind.
#include <algorithm>
#include <cmath>

#include "art/ArtRandom.h"
#include "art/FishPainter.h"
#include "art/FishParts.h"

namespace art {

// Draws one frame centred on the origin, with the mantle tip at -L / 2 and the arms towards
// positive y. Time enters only through sines that complete whole cycles as t goes from 0 to 1, so
// the last frame leads back into the first. Parts are painted from back to front: arms, head,
// fins, mantle, eyes.
void paintSquid(cairo_t* cr, const ParamSet& p, double L, double t) {
  const FishLook look = lookOf(p, L);
  const double beat = std::sin(2 * kPi * t);
  const double ml = p.num("mantle.length", 0.5) * L;
  const double mw = p.num("mantle.width", 0.16) * L * (1 - 0.07 * beat);  // jet pulse
  const double top = -L / 2;
  const double headY = top + ml;
  // With L 100 and the default mantle, armLen is 44. The arms start at y = 5, so a tentacle's
  // stroke ends at 49, just inside L / 2.
  const double armLen = L - ml - L * 0.06;

  // Arms and the two long tentacles, under the head.
  const int arms = 8;
  for (int i = 0; i < arms + 2; ++i) {
    const bool tentacle = i >= arms;
    // Arms spread evenly from -0.5 to 0.5 of the width, tentacles sit at a quarter on either side.
    // Since the last two indices are tentacles, they are painted over the arms.
    const double f = tentacle ? (i == arms ? -0.25 : 0.25) : (static_cast<double>(i) / (arms - 1) - 0.5);
    const double len = armLen * (tentacle ? 1.0 : 0.62 - 0.12 * std::fabs(f));
    const double x0 = f * mw * 1.1;
    const double y0 = headY + L * 0.05;
    // A lag of 0.7 radians from one arm to the next lets the wave travel across the bundle. In the
    // curve below the tip lags one radian more and swings wider, like a whip.
    const double ph = 2 * kPi * t - i * 0.7;
    const double spread = f * mw * (1.3 + 0.35 * std::sin(2 * kPi * t + 1.5));
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, x0 + spread * 0.8, y0 + len * 0.35, x0 + spread + std::sin(ph) * len * 0.12, y0 + len * 0.7,
                   x0 + spread * 0.8 + std::sin(ph - 1) * len * 0.18, y0 + len);
    const double w = std::max(1.5, L * (tentacle ? 0.016 : 0.03));
    // The wide stroke goes first and the narrower one covers its middle, leaving look.line of
    // outline on both sides.
    cairo_set_line_width(cr, w + look.line * 2);
    setSource(cr, look.outline);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, w);
    setSource(cr, tentacle ? look.side : look.body);
    cairo_stroke(cr);
    if (tentacle) {
      cairo_save(cr);
      // Repeats the end point of the curve above; change both together or the club comes off its
      // tentacle.
      cairo_translate(cr, x0 + spread * 0.8 + std::sin(ph - 1) * len * 0.18, y0 + len);
      cairo_scale(cr, L * 0.025, L * 0.05);
      cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
      // The scale is dropped before outlining, otherwise the pen would be stretched with the
      // ellipse. The path keeps its shape.
      cairo_restore(cr);
      fillAndOutline(cr, look.body, look.line * 0.8, look.outline);
    }
  }

  // Head with the eyes.
  cairo_save(cr);
  cairo_translate(cr, 0, headY);
  cairo_scale(cr, mw * 0.95, L * 0.08);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  fillAndOutline(cr, look.side, look.line, look.outline);

  // Fins at the mantle tip, rippling.
  const double finW = p.num("fins.width", 0.14) * L * (1 + 0.2 * std::sin(2 * kPi * t * 2));
  const double finL = p.num("fins.length", 0.2) * L;
  cairo_new_path(cr);
  cairo_move_to(cr, 0, top + L * 0.01);
  cairo_curve_to(cr, mw * 0.5 + finW, top + finL * 0.35, mw * 0.5 + finW, top + finL * 0.7, mw * 0.6, top + finL);
  cairo_line_to(cr, -mw * 0.6, top + finL);
  cairo_curve_to(cr, -mw * 0.5 - finW, top + finL * 0.7, -mw * 0.5 - finW, top + finL * 0.35, 0, top + L * 0.01);
  cairo_close_path(cr);
  const Pattern fg = linearPattern(-mw - finW, 0, mw + finW, 0);
  addStop(fg, 0, lighter(look.fin, 0.3));
  addStop(fg, 0.5, look.fin);
  addStop(fg, 1, lighter(look.fin, 0.3));
  setSource(cr, fg);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, look.line);
  setSource(cr, look.outline);
  cairo_stroke(cr);

  // Mantle.
  cairo_new_path(cr);
  cairo_move_to(cr, 0, top);
  cairo_curve_to(cr, mw * 0.7, top + ml * 0.15, mw, top + ml * 0.6, mw * 0.85, headY);
  cairo_curve_to(cr, mw * 0.4, headY + L * 0.03, -mw * 0.4, headY + L * 0.03, -mw * 0.85, headY);
  cairo_curve_to(cr, -mw, top + ml * 0.6, -mw * 0.7, top + ml * 0.15, 0, top);
  cairo_close_path(cr);
  cairo_save(cr);
  // Keeps the spots and the gloss inside the mantle until the restore.
  cairo_clip_preserve(cr);
  const Pattern mg = linearPattern(-mw, 0, mw, 0);
  addStop(mg, 0, look.side);
  addStop(mg, 0.3, look.body);
  addStop(mg, 0.5, look.back);
  addStop(mg, 0.7, look.body);
  addStop(mg, 1, look.side);
  setSource(cr, mg);
  cairo_fill(cr);
  // Seeded by the kind and not by t, so the spots hold their places from frame to frame and only
  // move with the pulse of mw.
  ArtRandom rnd(static_cast<uint32_t>(p.whole("kind", 0)));
  for (int i = 0; i < p.whole("spots.count", 16); ++i) {
    cairo_new_path(cr);
    cairo_arc(cr, rnd.range(-mw * 0.8, mw * 0.8), rnd.range(top + ml * 0.1, headY),
              std::max(1.0, L * 0.012 * rnd.range(0.6, 1.4)), 0, 2 * kPi);
    setSource(cr, withAlpha(look.pattern, 0.7));
    cairo_fill(cr);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, -mw * 0.45, top + ml * 0.2);
  cairo_curve_to(cr, -mw * 0.7, top + ml * 0.5, -mw * 0.6, top + ml * 0.8, -mw * 0.5, top + ml * 0.9);
  cairo_line_to(cr, -mw * 0.35, top + ml * 0.85);
  cairo_curve_to(cr, -mw * 0.45, top + ml * 0.6, -mw * 0.42, top + ml * 0.4, -mw * 0.45, top + ml * 0.2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.4);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_set_line_width(cr, look.line);
  setSource(cr, look.outline);
  cairo_stroke(cr);

  const double r = std::max(2.5, p.num("eye.size", 0.045) * L);
  // The eyes come after the clip is lifted because they stick out past the sides of the mantle.
  drawEye(cr, -mw * 0.78, headY + L * 0.005, r, look);
  drawEye(cr, mw * 0.78, headY + L * 0.005, r, look);
}

}  // namespace art
