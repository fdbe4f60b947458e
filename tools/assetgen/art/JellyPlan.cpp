// The "jelly" body plan: a see-through pulsing bell ahead, frilly arms and tentacles trailing.
#include <algorithm>
#include <cmath>

#include "art/FishPainter.h"
#include "art/FishParts.h"

namespace art {

// The jelly lies along y with its bell towards -L/2. Time enters only as whole turns of 2 pi t, so
// t = 0 and t = 1 give the same picture and the cycle loops; a new motion term has to keep that.
void paintJelly(cairo_t* cr, const ParamSet& p, double L, double t) {
  const FishLook look = lookOf(p, L);
  const double beat = std::sin(2 * kPi * t);
  const double R = p.num("bell.radius", 0.3) * L;
  // Width and height pulse in opposite directions: at beat 1 the bell is 1.09 R by 0.77 R, at beat
  // -1 it is 0.91 R by 0.93 R.
  const double rx = R * (1 + 0.09 * beat);
  const double ry = R * (0.85 - 0.08 * beat);
  const double rimY = -L / 2 + ry * 1.05;
  // Distance from the rim to the tail end at L/2. Tentacles take 0.5 to 1.0 of it and arms less,
  // so none hang past that end.
  const double trail = L / 2 - rimY;

  // Glow behind everything.
  const Rgba glow = p.color("glow.color", lighter(look.body, 0.4));
  const Pattern gg = radialPattern(0, rimY - ry * 0.3, 0, 0, rimY - ry * 0.3, R * 1.6);
  addStop(gg, 0, withAlpha(glow, 0.45));
  addStop(gg, 1, withAlpha(glow, 0));
  setSource(cr, gg);
  cairo_arc(cr, 0, rimY - ry * 0.3, R * 1.6, 0, 2 * kPi);
  cairo_fill(cr);

  // Tentacles from the rim.
  const int n = p.whole("tentacles", 9);
  for (int i = 0; i < n; ++i) {
    const double f = static_cast<double>(i) / (n - 1) - 0.5;
    const double x0 = f * rx * 1.8;
    // Each tentacle lags its neighbour by 0.9 radians, and the later curve points lag further, so
    // the sway travels across the fringe and downwards.
    const double ph = 2 * kPi * t - i * 0.9;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, rimY);
    const double len = trail * (0.75 + 0.25 * std::cos(i * 1.7));
    cairo_curve_to(cr, x0 + std::sin(ph) * R * 0.2, rimY + len * 0.35, x0 * 0.8 + std::sin(ph - 1.5) * R * 0.25,
                   rimY + len * 0.7, x0 * 0.7 + std::sin(ph - 3) * R * 0.2, rimY + len);
    cairo_set_line_width(cr, std::max(1.2, L * 0.008));
    setSource(cr, withAlpha(look.fin, 0.85));
    cairo_stroke(cr);
  }
  // Frilly oral arms in the middle.
  for (int i = 0; i < 4; ++i) {
    const double x0 = (i - 1.5) * rx * 0.22;
    // With offsets of 1.5 and 0.5 from the middle, the outer arms get 0.58 of the trail and the
    // inner ones 0.66.
    const double len = trail * (0.7 - 0.08 * std::fabs(i - 1.5));
    cairo_new_path(cr);
    const int steps = 16;
    for (int k = 0; k <= steps; ++k) {
      const double s = static_cast<double>(k) / steps;
      // The sway is multiplied by s, so it is zero at the root and the arm stays attached to the
      // rim. The fast second sine is added on this edge and subtracted on the other, which makes
      // the width ripple like a frill.
      const double x = x0 + std::sin(2 * kPi * (t - s * 0.8) + i) * R * 0.18 * s + std::sin(s * 30) * R * 0.05;
      const double w = R * 0.09 * (1 - s * 0.7);
      if (k == 0)
        cairo_move_to(cr, x - w, rimY + len * s);
      else
        cairo_line_to(cr, x - w, rimY + len * s);
    }
    // Walks back up the other edge from the tip, so the two runs form one closed outline.
    for (int k = steps; k >= 0; --k) {
      const double s = static_cast<double>(k) / steps;
      const double x = x0 + std::sin(2 * kPi * (t - s * 0.8) + i) * R * 0.18 * s - std::sin(s * 30) * R * 0.05;
      const double w = R * 0.09 * (1 - s * 0.7);
      cairo_line_to(cr, x + w, rimY + len * s);
    }
    cairo_close_path(cr);
    fillAndOutline(cr, withAlpha(look.accent, 0.8), look.line * 0.6, withAlpha(look.outline, 0.7));
  }

  // Bell with a scalloped rim.
  cairo_new_path(cr);
  cairo_move_to(cr, -rx, rimY);
  cairo_curve_to(cr, -rx * 1.05, rimY - ry * 0.9, -rx * 0.55, rimY - ry * 1.12, 0, rimY - ry * 1.12);
  cairo_curve_to(cr, rx * 0.55, rimY - ry * 1.12, rx * 1.05, rimY - ry * 0.9, rx, rimY);
  const int scallops = 8;
  for (int i = 0; i < scallops; ++i) {
    // The dome curve ended at +rx, so the scallops run from right to left and the last one meets
    // the starting point at -rx.
    const double xa = rx - 2 * rx * i / scallops, xb = rx - 2 * rx * (i + 1) / scallops;
    cairo_curve_to(cr, xa, rimY + R * 0.1, xb, rimY + R * 0.1, xb, rimY);
  }
  cairo_close_path(cr);
  cairo_save(cr);
  // Keeps the canals, lines and highlight inside the bell. The path is preserved because the
  // gradient fill needs it too.
  cairo_clip_preserve(cr);
  const Pattern bg = radialPattern(-rx * 0.2, rimY - ry * 0.8, R * 0.05, 0, rimY - ry * 0.4, R * 1.2);
  addStop(bg, 0, withAlpha(lighter(look.body, 0.5), 0.95));
  addStop(bg, 0.6, withAlpha(look.body, 0.8));
  addStop(bg, 1, withAlpha(look.side, 0.75));
  setSource(cr, bg);
  cairo_fill(cr);
  // Radial canals and the four-leaf gonads seen through the bell.
  for (int i = 0; i < 4; ++i) {
    const double a = kPi * (0.2 + 0.2 * i);
    cairo_save(cr);
    cairo_translate(cr, -std::cos(a) * rx * 0.35, rimY - ry * 0.45 - std::sin(a) * ry * 0.2);
    cairo_rotate(cr, -a + kPi / 2);
    cairo_scale(cr, R * 0.09, R * 0.2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    // The path outlives the restore, so the unit circle stays a small tilted ellipse while the
    // transform is already undone.
    cairo_restore(cr);
    setSource(cr, withAlpha(look.pattern, 0.7));
    cairo_fill(cr);
  }
  for (int i = 0; i <= 8; ++i) {
    const double f = i / 8.0 - 0.5;
    // Nine ribs fan out from within 0.15 rx of the middle near the top to 0.975 rx at the rim, all
    // stroked as one path.
    cairo_move_to(cr, f * rx * 0.3, rimY - ry * 1.0);
    cairo_curve_to(cr, f * rx * 1.2, rimY - ry * 0.8, f * rx * 1.9, rimY - ry * 0.3, f * rx * 1.95, rimY);
  }
  cairo_set_line_width(cr, std::max(0.8, L * 0.005));
  setSource(cr, withAlpha(lighter(look.body, 0.6), 0.6));
  cairo_stroke(cr);
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, -rx * 0.4, rimY - ry * 0.75);
  cairo_rotate(cr, -0.6);
  cairo_scale(cr, R * 0.28, R * 0.12);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_set_line_width(cr, look.line);
  setSource(cr, withAlpha(look.outline, 0.9));
  cairo_stroke(cr);
  // Dots of light on the rim.
  for (int i = 0; i <= scallops; ++i) {
    cairo_new_path(cr);
    // Dots sit at the ends of the scallops, using the same x formula. The clip is gone by now, so
    // their lower halves are not cut off.
    cairo_arc(cr, rx - 2 * rx * i / scallops, rimY + R * 0.02, std::max(1.0, R * 0.035), 0, 2 * kPi);
    setSource(cr, withAlpha(look.accent, 0.95));
    cairo_fill(cr);
  }
}

}  // namespace art
