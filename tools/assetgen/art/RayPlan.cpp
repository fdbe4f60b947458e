// The "ray" body plan: a flat disc with flapping wings, seen from above, nose up.
#include <algorithm>
#include <cmath>

#include "art/ArtRandom.h"
#include "art/FishPainter.h"
#include "art/FishParts.h"

namespace art {

namespace {

// Paints one animation frame of a ray in layers from back to front: the tail, optional head lobes,
// the disc with its markings, then the eyes. discPath turns the sizes and the current wing
// position into one mirrored outline, which paintRay uses both to fill the disc and to clip its
// markings. Sizes scale with the length L, apart from small pixel floors. Motion comes from sines
// of the phase t that complete whole turns per cycle, so t = 0 and t = 1 give the same pose.
void discPath(cairo_t* cr, double D, double S, double front, double flap, double lift) {
  // The flap slides the wing tips along the body axis and lift pulls them inwards. Points near the
  // middle depend on neither, so the wings bend while the body stays still.
  const double tipY = -D * 0.05 + flap;
  const double tipX = S * lift;
  const double fw = front * D;
  cairo_new_path(cr);
  cairo_move_to(cr, -fw, -D * 0.5);
  cairo_curve_to(cr, -fw * 0.3, -D * 0.54, fw * 0.3, -D * 0.54, fw, -D * 0.5);
  cairo_curve_to(cr, S * 0.35, -D * 0.45, tipX * 0.85, tipY - D * 0.22, tipX, tipY);
  cairo_curve_to(cr, tipX * 0.8, tipY + D * 0.22, S * 0.3, D * 0.28, S * 0.14, D * 0.42);
  cairo_curve_to(cr, S * 0.1, D * 0.5, S * 0.04, D * 0.5, 0, D * 0.5);
  cairo_curve_to(cr, -S * 0.04, D * 0.5, -S * 0.1, D * 0.5, -S * 0.14, D * 0.42);
  cairo_curve_to(cr, -S * 0.3, D * 0.28, -tipX * 0.8, tipY + D * 0.22, -tipX, tipY);
  cairo_curve_to(cr, -tipX * 0.85, tipY - D * 0.22, -S * 0.35, -D * 0.45, -fw, -D * 0.5);
  cairo_close_path(cr);
}

}  // namespace

void paintRay(cairo_t* cr, const ParamSet& p, double L, double t) {
  const FishLook look = lookOf(p, L);
  const double D = p.num("ray.disc", 0.55) * L;
  // Half the wing span, from the middle to a tip: the default makes the ray 0.9 L wide.
  const double S = p.num("ray.span", 0.45) * L;
  const double front = p.num("ray.front", 0.0);
  const double beat = std::sin(2 * kPi * t);
  // With the defaults, t = 0.25 gives the full flap of 0.12 D and the smallest lift, 0.84; t = 0
  // and t = 0.5 give no flap and lift 1. Lift runs at twice the beat because both extremes shorten
  // the wing.
  const double flap = beat * D * p.num("ray.flap", 0.12);
  // Wings raised or lowered look shorter from above.
  const double lift = 1 - 0.08 * (1 - std::cos(4 * kPi * t)) * p.num("ray.lift", 1.0);
  // Puts the disc's front at -L / 2 so that the tail ends at L / 2. With L = 100 and D = 55, cy is
  // -22.5 and the tail runs from 22 to 72.5, which the shift turns into 50.
  const double cy = -L / 2 + D / 2;
  cairo_save(cr);
  cairo_translate(cr, 0, cy);

  // Whip tail first, under the disc.
  const double tailLen = L - D * 0.9;
  const int segs = 18;
  double px = 0, py = D * 0.4;
  for (int i = 1; i <= segs; ++i) {
    const double s = static_cast<double>(i) / segs;
    // The swing grows with s, which keeps the root under the disc, and the lag of 0.9 s sends the
    // wave towards the tip.
    const double x = std::sin(2 * kPi * (t - s * 0.9)) * tailLen * 0.08 * s;
    const double y = D * 0.4 + tailLen * s;
    const double w = std::max(0.8, p.num("tail.width", 0.025) * L * (1 - s * 0.85));
    cairo_move_to(cr, px, py);
    cairo_line_to(cr, x, y);
    cairo_set_line_width(cr, w + look.line * 1.6);
    setSource(cr, look.outline);
    cairo_stroke(cr);
    cairo_move_to(cr, px, py);
    cairo_line_to(cr, x, y);
    cairo_set_line_width(cr, w);
    setSource(cr, look.back);
    cairo_stroke(cr);
    // True once, at segment 6 of 18. Drawn inside the loop, the barb is partly covered by the
    // segments after it.
    if (i == segs / 3 && p.num("tail.barb", 0) != 0) {
      cairo_move_to(cr, x - w, y);
      cairo_line_to(cr, x + w * 2.2, y + tailLen * 0.1);
      cairo_line_to(cr, x + w, y);
      cairo_close_path(cr);
      fillAndOutline(cr, look.accent, look.line * 0.6, look.outline);
    }
    px = x;
    py = y;
  }

  // Horn-like head lobes of the devil rays.
  const double horns = p.num("ray.horns", 0) * D;
  if (horns > 0) {
    // The lobes take their width from fw, so ray.horns needs a ray.front above 0 to show a body.
    const double fw = front * D;
    for (int side = -1; side <= 1; side += 2) {
      const double curl = std::sin(2 * kPi * t + side) * horns * 0.12;
      cairo_new_path(cr);
      cairo_move_to(cr, side * fw * 0.35, -D * 0.46);
      cairo_curve_to(cr, side * fw * 0.3, -D * 0.5 - horns * 0.6, side * fw * 0.55 + curl, -D * 0.5 - horns,
                     side * fw * 0.8 + curl, -D * 0.5 - horns * 0.95);
      cairo_curve_to(cr, side * fw * 1.05, -D * 0.5 - horns * 0.6, side * fw * 1.1, -D * 0.5, side * fw * 1.1,
                     -D * 0.44);
      cairo_close_path(cr);
      fillAndOutline(cr, look.back, look.line * 0.8, look.outline);
    }
  }

  discPath(cr, D, S, front, flap, lift);
  cairo_save(cr);
  // Keeps the path for the gradient fill and confines the patches, spots, ridge and gloss to the
  // disc until the matching restore.
  cairo_clip_preserve(cr);
  const Pattern g = radialPattern(0, -D * 0.05, D * 0.05, 0, 0, S * 1.05);
  addStop(g, 0, look.back);
  addStop(g, 0.55, look.body);
  addStop(g, 1, look.side);
  setSource(cr, g);
  cairo_fill(cr);
  // Pale shoulder patches (devil rays) or spots (stingrays).
  if (p.has("ray.shoulder")) {
    for (int side = -1; side <= 1; side += 2) {
      cairo_new_path(cr);
      cairo_move_to(cr, side * D * 0.12, -D * 0.3);
      cairo_curve_to(cr, side * S * 0.5, -D * 0.42, side * S * 0.75, -D * 0.2 + flap * 0.5, side * S * 0.55,
                     -D * 0.02 + flap * 0.4);
      cairo_curve_to(cr, side * S * 0.45, -D * 0.2, side * D * 0.25, -D * 0.2, side * D * 0.12, -D * 0.3);
      cairo_close_path(cr);
      setSource(cr, withAlpha(p.color("ray.shoulder", {1, 1, 1, 1}), 0.85));
      cairo_fill(cr);
    }
  }
  const int spots = p.whole("spots.count", 0);
  // Seeded by kind, and no draw or skip below depends on t, so the spots keep their places and
  // sizes from frame to frame.
  ArtRandom rnd(static_cast<uint32_t>(p.whole("kind", 0)));
  for (int i = 0; i < spots; ++i) {
    const double x = rnd.range(-S * 0.75, S * 0.75), y = rnd.range(-D * 0.38, D * 0.38);
    // Rejects tries outside a diamond within the wings: x = 0.6 S and y = 0.2 D give 0.6 + 0.4 =
    // 1.0, which is skipped. So spots.count is an upper limit.
    if (std::fabs(x) / S + std::fabs(y) / (D * 0.5) > 0.95) continue;
    cairo_new_path(cr);
    // A spot rides with its wing: halfway out it moves by half the flap.
    cairo_arc(cr, x, y + flap * std::fabs(x) / S, std::max(1.0, p.num("spots.size", 0.02) * L * rnd.range(0.6, 1.2)), 0,
              2 * kPi);
    setSource(cr, p.color("spots.color", look.pattern));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, look.line * 0.5);
    setSource(cr, withAlpha(look.outline, 0.6));
    cairo_stroke(cr);
  }
  // A raised spine ridge and a gloss along the leading edge.
  cairo_new_path(cr);
  cairo_move_to(cr, 0, -D * 0.35);
  cairo_curve_to(cr, D * 0.1, -D * 0.1, D * 0.08, D * 0.25, 0, D * 0.48);
  cairo_curve_to(cr, -D * 0.08, D * 0.25, -D * 0.1, -D * 0.1, 0, -D * 0.35);
  setSource(cr, withAlpha(darker(look.back, 0.25), 0.5));
  cairo_fill(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, -S * 0.15, -D * 0.4);
  cairo_curve_to(cr, -S * 0.45, -D * 0.36, -S * 0.7 * lift, -D * 0.2 + flap * 0.7, -S * 0.85 * lift, -D * 0.08 + flap);
  cairo_curve_to(cr, -S * 0.6 * lift, -D * 0.22 + flap * 0.6, -S * 0.4, -D * 0.3, -S * 0.15, -D * 0.33);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_set_line_width(cr, look.line);
  setSource(cr, look.outline);
  cairo_stroke(cr);

  // The floor of 0.13 D keeps the eyes apart on a pointed front, where front is 0.
  const double ex = std::max(front * D * 0.9, D * 0.13);
  const double r = std::max(2.2, p.num("eye.size", 0.03) * L);
  drawEye(cr, -ex, -D * 0.36, r, look);
  drawEye(cr, ex, -D * 0.36, r, look);
  cairo_restore(cr);
}

}  // namespace art
