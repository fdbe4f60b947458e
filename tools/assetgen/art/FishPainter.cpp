/*
 * Paints one frame of a swimming creature, layer by layer from back to front. paintKind chooses
 * the painter by body plan; paintFish builds the bent body and the shared look once and passes
 * them to the helpers. These ask the body for points, widths, angles or local frames, so their
 * parts follow the bend, and they take their motion from the same swim phase. Parts missing from
 * the parameters fall back to defaults or are left out. The order of calls in paintFish decides
 * what covers what, and the skin is painted under a clip that is lifted before the parts that
 * stick out.
 */
#include "art/FishPainter.h"

#include <algorithm>
#include <cmath>

#include "art/ArtRandom.h"
#include "art/FishBody.h"
#include "art/FishParts.h"

namespace art {

namespace {

constexpr double kTwoPi = 2 * kPi;
constexpr double kDeg = kPi / 180;

// Saves the context before moving into the frame and does not restore it: each caller must end
// with one cairo_restore, or the following parts are drawn in the wrong place.
void withFrame(cairo_t* cr, const cairo_matrix_t& m) {
  cairo_save(cr);
  cairo_transform(cr, &m);
}

void drawGlow(cairo_t* cr, const ParamSet& p, double L, double t) {
  if (!p.has("glow.color")) return;
  const Rgba c = p.color("glow.color", {1, 1, 0.6, 1});
  // The glow swells and shrinks by 6 percent once per swim cycle, so it joins up when the cycle
  // repeats.
  const double pulse = 1 + 0.06 * std::sin(kTwoPi * t);
  const double r = p.num("glow.size", 0.6) * L * pulse;
  cairo_save(cr);
  // Only x is scaled, which turns the circle into an upright ellipse. With the defaults and L =
  // 200 it reaches about 120 pixels lengthwise and 66 across.
  cairo_scale(cr, p.num("glow.aspect", 0.55), 1);
  const Pattern g = radialPattern(0, 0, 0, 0, 0, r);
  addStop(g, 0, withAlpha(c, 0.55 * c.a));
  addStop(g, 0.5, withAlpha(c, 0.2 * c.a));
  // The alpha reaches zero exactly at the radius of the filled circle, so the glow has no visible
  // edge.
  addStop(g, 1, withAlpha(c, 0));
  setSource(cr, g);
  cairo_arc(cr, 0, 0, r, 0, kTwoPi);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Called twice per frame, before the body with over false and after it with over true. Each fin in
// the list is drawn in just one of the two passes.
void drawFins(cairo_t* cr, const ParamSet& p, const FishBody& body, const FishLook& look, bool over) {
  const double L = body.length();
  for (const ParamSet& fin : p.list("fins")) {
    if ((fin.num("over", 0) != 0) != over) continue;
    const double u = fin.num("at", 0.3);
    const double len = fin.num("length", 0.18) * L;
    const double w = fin.num("width", 0.07) * L;
    const double base = fin.num("angle", 60) * kDeg;
    const double flap = fin.num("flap", 14) * kDeg;
    const double phase = fin.num("phase", 0);
    const bool rowing = fin.num("alternate", 0) != 0;
    const std::string style = fin.word("style", "leaf");
    const Rgba color = fin.color("color", look.fin);
    for (int side = -1; side <= 1; side += 2) {
      // Phases count in whole cycles, so the 0.5 puts the left fin of a rowing pair half a beat
      // behind the right one.
      const double ph = kTwoPi * (body.phase() + phase + (rowing && side < 0 ? 0.5 : 0));
      // With the default angle of 60 and flap of 14 degrees the fin swings between 46 and 74
      // degrees from the tail-ward direction.
      const double swing = base + flap * std::sin(ph);
      // At the default 0.85 the root lies inside the outline, so the body covers it when the fin
      // belongs to the under pass.
      const double v = side * fin.num("side", 0.85) * body.halfWidth(u);
      // A positive turn swings the fin towards the fish's right, so each side opens outwards.
      withFrame(cr, body.frame(u, v, side * swing, side < 0));
      drawFin(cr, style, len, w, look, color);
      cairo_restore(cr);
    }
  }
}

// Builds the tail in its own frame: the root is at the origin, 2 * pw wide, and the tail extends
// along +y for about Lt. Spread and notch are shares of Lt; spread is measured from the middle
// line to one side. A style not named here gets the fork shape.
void tailPath(cairo_t* cr, const std::string& style, double Lt, double pw, double spread, double notch) {
  const double S = spread * Lt;
  const double N = notch * Lt;
  cairo_new_path(cr);
  if (style == "fan" || style == "round") {
    cairo_move_to(cr, -pw, 0);
    cairo_curve_to(cr, -S * 0.6, Lt * 0.25, -S, Lt * 0.65, -S * 0.8, Lt * 0.92);
    cairo_curve_to(cr, -S * 0.35, Lt * 1.08, S * 0.35, Lt * 1.08, S * 0.8, Lt * 0.92);
    cairo_curve_to(cr, S, Lt * 0.65, S * 0.6, Lt * 0.25, pw, 0);
  } else if (style == "fluke") {
    cairo_move_to(cr, -pw, 0);
    cairo_curve_to(cr, -pw, Lt * 0.3, -S * 0.55, Lt * 0.3, -S, Lt * 0.78);
    // The trailing edge comes in to (0, N), so a smaller notch value cuts deeper into the tail.
    cairo_curve_to(cr, -S * 0.75, Lt * 0.98, -S * 0.3, Lt * 0.85, 0, N);
    cairo_curve_to(cr, S * 0.3, Lt * 0.85, S * 0.75, Lt * 0.98, S, Lt * 0.78);
    cairo_curve_to(cr, S * 0.55, Lt * 0.3, pw, Lt * 0.3, pw, 0);
  } else if (style == "pointed") {
    cairo_move_to(cr, -pw, 0);
    cairo_curve_to(cr, -S, Lt * 0.35, -S * 0.5, Lt * 0.8, 0, Lt);
    cairo_curve_to(cr, S * 0.5, Lt * 0.8, S, Lt * 0.35, pw, 0);
  } else {  // fork, lunate
    // This moves the control point next to the tip: at 0.7 of the length for a fork and 0.875 for
    // a lunate tail, which changes how the front edge sweeps back.
    const double curve = style == "lunate" ? 0.25 : 0.6;
    cairo_move_to(cr, -pw, 0);
    cairo_curve_to(cr, -pw - S * 0.25, Lt * 0.25, -S * 0.85, Lt * (1 - curve * 0.5), -S, Lt);
    cairo_curve_to(cr, -S * 0.55, Lt * 0.8, -S * 0.2, N, 0, N);
    cairo_curve_to(cr, S * 0.2, N, S * 0.55, Lt * 0.8, S, Lt);
    cairo_curve_to(cr, S * 0.85, Lt * (1 - curve * 0.5), pw + S * 0.25, Lt * 0.25, pw, 0);
  }
  cairo_close_path(cr);
}

void drawTail(cairo_t* cr, const ParamSet& p, const FishBody& body, const FishLook& look) {
  const std::string style = p.word("tail.style", "fork");
  if (style == "none") return;
  const double L = body.length();
  const double ts = body.tailStart();
  // The tail fills the space the body leaves behind its root. With L = 200 and a root at 0.75 that
  // is 50 pixels, before tail.length scales it.
  const double Lt = (1 - ts) * L * p.num("tail.length", 1.0);
  // The phase matches the body wave at u = 1, held back by a further 0.8 radians so that the tail
  // trails the spine. The default for swim.waves has to match the one in FishBody.
  const double beat =
      p.num("tail.beat", 10) * kDeg * std::sin(kTwoPi * (body.phase() - p.num("swim.waves", 0.8)) - 0.8);
  // The root is a little wider than the body's end and starts 0.01 ahead of it, so the body
  // painted later covers the joint. The floor of 1 pixel keeps a root even where the body ends in
  // a point.
  const double pw = std::max(body.halfWidth(ts), 1.0) * 1.15;
  withFrame(cr, body.frame(ts - 0.01, 0, beat, false));
  tailPath(cr, style, Lt, pw, p.num("tail.spread", 0.6), p.num("tail.notch", 0.45));
  const Rgba color = p.color("tail.color", look.fin);
  const Pattern g = linearPattern(0, 0, 0, Lt);
  addStop(g, 0, darker(color, 0.1));
  addStop(g, 0.7, color);
  addStop(g, 1, lighter(color, 0.2));
  setSource(cr, g);
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  cairo_new_path(cr);
  const int rays = p.whole("tail.rays", 7);
  const double S = p.num("tail.spread", 0.6) * Lt;
  for (int i = 0; i < rays; ++i) {
    // Rays sit in the middle of equal cells around zero: seven of them run from -3/7 to 3/7. They
    // fan out past the tail's end and the clip trims them.
    const double f = (i + 0.5) / rays - 0.5;
    cairo_move_to(cr, f * pw, 0);
    cairo_line_to(cr, f * S * 2.2, Lt * 1.1);
  }
  cairo_set_line_width(cr, std::max(0.6, look.line * 0.5));
  setSource(cr, withAlpha(darker(color, 0.4), 0.4));
  cairo_stroke(cr);
  cairo_restore(cr);
  if (p.has("tail.tip")) {  // bright trailing edge
    cairo_save(cr);
    cairo_clip_preserve(cr);
    const Pattern edge = linearPattern(0, Lt * 0.55, 0, Lt);
    addStop(edge, 0, withAlpha(p.color("tail.tip", look.accent), 0));
    addStop(edge, 1, p.color("tail.tip", look.accent));
    setSource(cr, edge);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  cairo_set_line_width(cr, look.line * 0.85);
  setSource(cr, look.outline);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void drawSpikes(cairo_t* cr, const ParamSet& p, const FishBody& body, const FishLook& look) {
  const int n = p.whole("spikes.count", 0);
  if (n <= 0) return;
  const double size = p.num("spikes.size", 0.08) * body.length();
  const double from = p.num("spikes.from", 0.1), to = p.num("spikes.to", body.tailStart() - 0.05);
  cairo_new_path(cr);
  for (int side = -1; side <= 1; side += 2) {
    for (int i = 0; i < n; ++i) {
      // Spikes stand in the middle of equal shares of the range, so none falls exactly on either
      // end.
      const double u = from + (to - from) * (i + 0.5) / n;
      const double h = body.halfWidth(u);
      const double a = body.angle(u);
      // The roots lie at 0.92 of the half-width, just inside the outline, and the body painted
      // afterwards hides them.
      const Pt b = body.at(u, side * h * 0.92);
      const double nx = side * std::cos(a), ny = -side * std::sin(a);  // outward normal
      const double tx = std::sin(a), ty = std::cos(a);
      cairo_move_to(cr, b.x - tx * size * 0.3, b.y - ty * size * 0.3);
      // The tip leans tail-ward by a quarter of the spike's size.
      cairo_line_to(cr, b.x + nx * size + tx * size * 0.25, b.y + ny * size + ty * size * 0.25);
      cairo_line_to(cr, b.x + tx * size * 0.3, b.y + ty * size * 0.3);
      cairo_close_path(cr);
    }
  }
  fillAndOutline(cr, p.color("spikes.color", lighter(look.side, 0.3)), look.line * 0.7, look.outline);
}

// Expects the clip to be the body's outline, since several styles run past it. Patterns are
// painted in list order, later ones on top, and a style not named here draws nothing.
void drawPatterns(cairo_t* cr, const ParamSet& p, const FishBody& body, const FishLook& look, int kind) {
  const double L = body.length();
  for (const ParamSet& pat : p.list("patterns")) {
    const std::string style = pat.word("style", "stripes");
    const Rgba color = pat.color("color", look.pattern);
    const double alpha = pat.num("alpha", 1.0);
    if (style == "stripes" || style == "saddles") {
      // Measured in half-widths: stripes run to 1.3 so that the clip cuts them at the skin, while
      // saddles stop short on either side of the back.
      const double reach = style == "saddles" ? pat.num("reach", 0.55) : 1.3;
      for (const ParamSet& band : pat.list("bands")) {
        const double at = band.num("at", 0.4), w = band.num("width", 0.05), curve = band.num("curve", 0);
        const double h = std::max(body.halfWidth(at), 1.0);
        cairo_new_path(cr);
        const int steps = 16;
        for (int i = 0; i <= steps; ++i) {
          const double v = -reach + 2 * reach * i / steps;
          // The v * v term shifts the ends of a band and leaves its middle. With at 0.4, width
          // 0.05 and curve 0.02 the front edge is at u = 0.375 on the spine and 0.395 at v = 1.
          // The rear edge gets the same shift, so the band keeps its width.
          const Pt q = body.at(at - w / 2 + curve * v * v, v * h);
          if (i == 0)
            cairo_move_to(cr, q.x, q.y);
          else
            cairo_line_to(cr, q.x, q.y);
        }
        for (int i = steps; i >= 0; --i) {
          const double v = -reach + 2 * reach * i / steps;
          const Pt q = body.at(at + w / 2 + curve * v * v, v * h);
          cairo_line_to(cr, q.x, q.y);
        }
        cairo_close_path(cr);
        setSource(cr, withAlpha(color, alpha));
        if (pat.has("edge")) {
          cairo_fill_preserve(cr);
          cairo_set_line_width(cr, std::max(1.0, L * pat.num("edgeWidth", 0.012)));
          setSource(cr, pat.color("edge", look.outline));
          cairo_stroke(cr);
        } else {
          cairo_fill(cr);
        }
      }
    } else if (style == "spots") {
      // The seed depends on the kind and the pattern and not on the swim phase, so the spots keep
      // their places from frame to frame. Kind 2 with seed 1 gives 63.
      ArtRandom rnd(static_cast<uint32_t>(kind * 31 + pat.whole("seed", 1)));
      const int n = pat.whole("count", 10);
      const double from = pat.num("from", 0.1), to = pat.num("to", body.tailStart());
      const double spread = pat.num("spread", 0.75);
      for (int i = 0; i < n; ++i) {
        // Each spot takes its numbers in the order u, v, size. An extra draw or another order
        // would rearrange the spots of existing fish.
        const double u = rnd.range(from, to);
        const double v = rnd.range(-spread, spread) * body.halfWidth(u);
        const double r = std::max(0.8, pat.num("size", 0.025) * L * rnd.range(0.6, 1.2));
        const Pt q = body.at(u, v);
        cairo_new_path(cr);
        cairo_arc(cr, q.x, q.y, r, 0, kTwoPi);
        setSource(cr, withAlpha(color, alpha));
        if (pat.has("ring")) {
          cairo_fill_preserve(cr);
          cairo_set_line_width(cr, std::max(0.8, r * 0.35));
          setSource(cr, withAlpha(pat.color("ring", look.outline), alpha));
          cairo_stroke(cr);
        } else {
          cairo_fill(cr);
        }
      }
    } else if (style == "scales") {
      const int rows = pat.whole("rows", 8);
      const double from = pat.num("from", 0.15), to = pat.num("to", body.tailStart());
      cairo_new_path(cr);
      for (int r = 0; r < rows; ++r) {
        const double u = from + (to - from) * r / rows;
        const double h = body.halfWidth(u);
        // The distance between rows in pixels, which also sets the scale size. Eight rows from
        // 0.15 to 0.75 on a fish of 200 pixels are 15 apart.
        const double step = (to - from) / rows * L;
        // The number of scales follows the local width: a half-width of 40 with a step of 15 gives
        // 5. The minimum of 2 also keeps the division below away from zero.
        const int across = std::max(2, static_cast<int>(2 * h / step));
        for (int c = 0; c <= across; ++c) {
          // Odd rows shift by half a scale, as in brickwork. Their last scale passes the edge and
          // is cut by the clip.
          const double v = -h + 2 * h * (c + (r % 2) * 0.5) / across;
          const Pt q = body.at(u, v);
          const double a = body.angle(u);
          // Without a new sub-path cairo would join each arc to the one before it with a straight
          // line.
          cairo_new_sub_path(cr);
          // The arc is centred on the tail-ward direction at this point and stops 0.25 radians
          // short of a half circle at both ends.
          cairo_arc(cr, q.x, q.y, step * 0.62, -a + 0.25, -a + kPi - 0.25);
        }
      }
      cairo_set_line_width(cr, std::max(0.7, L * 0.006));
      setSource(cr, withAlpha(color, alpha));
      cairo_stroke(cr);
    } else if (style == "lines") {
      const double from = pat.num("from", 0.08), to = pat.num("to", body.tailStart());
      // Each number is one line's place across the body, in half-widths: 0 follows the spine, -1
      // and 1 the edges.
      for (double v : pat.numbers("at")) {
        cairo_new_path(cr);
        for (int i = 0; i <= 24; ++i) {
          const double u = from + (to - from) * i / 24;
          const Pt q = body.at(u, v * body.halfWidth(u));
          if (i == 0)
            cairo_move_to(cr, q.x, q.y);
          else
            cairo_line_to(cr, q.x, q.y);
        }
        cairo_set_line_width(cr, std::max(0.8, pat.num("width", 0.015) * L));
        setSource(cr, withAlpha(color, alpha));
        cairo_stroke(cr);
      }
    } else if (style == "patch") {
      body.bandPath(cr, pat.num("from", 0.0), pat.num("to", 0.3), pat.num("v0", -1.2), pat.num("v1", 1.2));
      setSource(cr, withAlpha(color, alpha));
      cairo_fill(cr);
    }
  }
}

void drawDorsal(cairo_t* cr, const ParamSet& p, const FishBody& body, const FishLook& look) {
  // The presence of dorsal.from switches the fin on; its default below only satisfies the call.
  if (!p.has("dorsal.from")) return;
  const double from = p.num("dorsal.from", 0.2), to = p.num("dorsal.to", 0.6);
  const double w = p.num("dorsal.width", 0.22);
  const std::string style = p.word("dorsal.style", "ridge");
  const Rgba color = p.color("dorsal.color", look.fin);
  if (style == "crest") {
    // A row of spikes along the back, leaning tail-ward (dragon crest, shark-like ridges).
    const int n = p.whole("dorsal.count", 10);
    const double size = p.num("dorsal.size", 0.05) * body.length();
    cairo_new_path(cr);
    for (int i = 0; i < n; ++i) {
      const double u = from + (to - from) * (i + 0.5) / n;
      const double a = body.angle(u);
      const Pt b = body.at(u, 0);
      const double tx = std::sin(a), ty = std::cos(a), nx = std::cos(a), ny = -std::sin(a);
      // Spikes near the ends of the row are about 0.7 of the full size, and those in the middle
      // about full size.
      const double s = size * (0.7 + 0.3 * std::sin(kPi * (i + 0.5) / n));
      cairo_move_to(cr, b.x - tx * s * 0.6 - nx * s * 0.35, b.y - ty * s * 0.6 - ny * s * 0.35);
      cairo_line_to(cr, b.x + tx * s * 0.9, b.y + ty * s * 0.9);
      cairo_line_to(cr, b.x - tx * s * 0.6 + nx * s * 0.35, b.y - ty * s * 0.6 + ny * s * 0.35);
      cairo_close_path(cr);
    }
    fillAndOutline(cr, color, look.line * 0.7, look.outline);
    return;
  }
  // Seen from above a dorsal fin is a blade standing on the spine: it rises behind its root,
  // sweeps back to a point and leans a little with the swim wave.
  const double sway = std::sin(kTwoPi * (body.phase() - p.num("swim.waves", 0.8) * to)) * 0.35;
  // One half-width, taken at the fin's middle, scales the whole blade, so its shape does not
  // follow the narrowing body.
  const double h0 = body.halfWidth((from + to) / 2);
  cairo_new_path(cr);
  const int steps = 30;
  for (int i = 0; i <= steps; ++i) {
    const double s = static_cast<double>(i) / steps;
    const double u = from + (to - from) * s;
    // Zero at both ends of the root. The power of 0.7 makes the curve fuller than a plain sine,
    // and the last factor thins it towards the rear.
    const double shape = std::pow(std::sin(kPi * s), 0.7) * (1 - 0.35 * s);
    // The sway grows with s, so the front of the fin stays on the spine while the rear leans. The
    // other side uses 0.55 of this width, which makes the blade lopsided.
    const Pt q = body.at(u, (w * shape + sway * w * s) * h0);
    if (i == 0)
      cairo_move_to(cr, q.x, q.y);
    else
      cairo_line_to(cr, q.x, q.y);
  }
  // The point trails a quarter of the root's length behind the root and leans further than its
  // rear end.
  const Pt tip = body.at(to + (to - from) * 0.25, sway * w * 1.6 * h0);
  cairo_line_to(cr, tip.x, tip.y);
  for (int i = steps; i >= 0; --i) {
    const double s = static_cast<double>(i) / steps;
    const double u = from + (to - from) * s;
    const double shape = std::pow(std::sin(kPi * s), 0.7) * (1 - 0.35 * s);
    const Pt q = body.at(u, (-w * 0.55 * shape + sway * w * s) * h0);
    cairo_line_to(cr, q.x, q.y);
  }
  cairo_close_path(cr);
  const Pt a = body.at(from, 0);
  const Pattern g = linearPattern(a.x, a.y, tip.x, tip.y);
  addStop(g, 0, darker(color, 0.15));
  addStop(g, 1, lighter(color, 0.3));
  setSource(cr, g);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, look.line * 0.7);
  setSource(cr, look.outline);
  cairo_stroke(cr);
  // The fin's thick leading edge catches the light.
  cairo_new_path(cr);
  // Follows the lean alone, without the blade's width, so the bright line runs between the two
  // edges to the tip.
  for (int i = 0; i <= steps; ++i) {
    const double s = static_cast<double>(i) / steps;
    const Pt q = body.at(from + (to - from) * s, sway * w * s * h0);
    if (i == 0)
      cairo_move_to(cr, q.x, q.y);
    else
      cairo_line_to(cr, q.x, q.y);
  }
  cairo_line_to(cr, tip.x, tip.y);
  cairo_set_line_width(cr, std::max(1.0, look.line * 0.8));
  setSource(cr, withAlpha(lighter(color, 0.6), 0.8));
  cairo_stroke(cr);
}

// A pale sliver on the fish's left side. Its edges meet at 0.48 of the half-width at both ends and
// part to 0.68 and 0.36 in the middle. It relies on the caller's clip and goes over the patterns,
// so they look glossy too.
void drawHighlight(cairo_t* cr, const FishBody& body) {
  const double ts = body.tailStart();
  cairo_new_path(cr);
  const int steps = 20;
  const double u0 = ts * 0.08, u1 = ts * 0.62;
  for (int i = 0; i <= steps; ++i) {
    const double u = u0 + (u1 - u0) * i / steps;
    const double s = std::sin(kPi * i / steps);
    const Pt q = body.at(u, -(0.48 + 0.2 * s) * body.halfWidth(u));
    if (i == 0)
      cairo_move_to(cr, q.x, q.y);
    else
      cairo_line_to(cr, q.x, q.y);
  }
  for (int i = steps; i >= 0; --i) {
    const double u = u0 + (u1 - u0) * i / steps;
    const double s = std::sin(kPi * i / steps);
    const Pt q = body.at(u, -(0.48 - 0.12 * s) * body.halfWidth(u));
    cairo_line_to(cr, q.x, q.y);
  }
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.42);
  cairo_fill(cr);
}

void drawBill(cairo_t* cr, const ParamSet& p, const FishBody& body, const FishLook& look) {
  const double len = p.num("bill.length", 0) * body.length();
  if (len <= 0) return;
  const double w = p.num("bill.width", 0.03) * body.length();
  // Turning by half a circle makes +y point ahead of the nose, so the bill is drawn forwards. It
  // starts slightly behind the nose tip, where the body covers its root.
  withFrame(cr, body.frame(0.02, 0, kPi, false));
  cairo_new_path(cr);
  cairo_move_to(cr, -w, 0);
  cairo_curve_to(cr, -w * 0.8, len * 0.5, -w * 0.2, len * 0.9, 0, len);
  cairo_curve_to(cr, w * 0.2, len * 0.9, w * 0.8, len * 0.5, w, 0);
  cairo_close_path(cr);
  const Pattern g = linearPattern(-w, 0, w, 0);
  const Rgba c = p.color("bill.color", look.back);
  addStop(g, 0, darker(c, 0.2));
  addStop(g, 0.4, lighter(c, 0.4));
  addStop(g, 1, darker(c, 0.3));
  setSource(cr, g);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, look.line * 0.8);
  setSource(cr, look.outline);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Returns true and the eye positions when the head is a hammer.
bool drawHammer(cairo_t* cr, const ParamSet& p, const FishBody& body, const FishLook& look) {
  // The span runs from the middle to one tip, so the head is about twice as wide. Zero, the
  // default, means no hammer and leaves the eyes to the caller.
  const double span = p.num("hammer.span", 0) * body.length();
  if (span <= 0) return false;
  const double depth = p.num("hammer.depth", 0.06) * body.length();
  withFrame(cr, body.frame(p.num("hammer.at", 0.06), 0, 0, false));
  cairo_new_path(cr);
  cairo_move_to(cr, -span, -depth * 0.2);
  cairo_curve_to(cr, -span * 0.6, -depth * 0.9, span * 0.6, -depth * 0.9, span, -depth * 0.2);
  cairo_curve_to(cr, span * 1.08, depth * 0.3, span * 0.95, depth * 0.65, span * 0.8, depth * 0.6);
  cairo_curve_to(cr, span * 0.5, depth * 0.5, span * 0.2, depth * 0.9, 0, depth * 1.2);
  cairo_curve_to(cr, -span * 0.2, depth * 0.9, -span * 0.5, depth * 0.5, -span * 0.8, depth * 0.6);
  cairo_curve_to(cr, -span * 0.95, depth * 0.65, -span * 1.08, depth * 0.3, -span, -depth * 0.2);
  cairo_close_path(cr);
  const Pattern g = linearPattern(0, -depth, 0, depth);
  addStop(g, 0, look.back);
  addStop(g, 1, look.side);
  setSource(cr, g);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, look.line);
  setSource(cr, look.outline);
  cairo_stroke(cr);
  const double r = std::max(2.2, p.num("eye.size", 0.03) * body.length());
  // The eyes sit near the tips and are drawn in the hammer's own frame, so they turn with it.
  drawEye(cr, -span * 0.86, 0, r, look);
  drawEye(cr, span * 0.86, 0, r, look);
  cairo_restore(cr);
  return true;
}

void drawWhiskers(cairo_t* cr, const ParamSet& p, const FishBody& body, const FishLook& look) {
  const double len = p.num("whiskers.length", 0) * body.length();
  if (len <= 0) return;
  const double t = body.phase();
  const Rgba c = p.color("whiskers.color", look.accent);
  for (int side = -1; side <= 1; side += 2) {
    // The left frame is mirrored, so one curve serves both sides and the whiskers spread and close
    // together.
    withFrame(cr, body.frame(0.025, side * body.halfWidth(0.025) * 0.5, 0, side < 0));
    // The end swings wider than the middle and 1.2 radians later, which gives a whip-like motion.
    const double w1 = len * 0.18 * std::sin(kTwoPi * t), w2 = len * 0.25 * std::sin(kTwoPi * t - 1.2);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, len * 0.45, -len * 0.15, len * 0.55 + w1, len * 0.45, len * 0.35 + w2, len);
    // The dark stroke under the coloured one is wider by at least the line width and shows as an
    // outline on both sides.
    cairo_set_line_width(cr, std::max(2.0, p.num("whiskers.width", 0.012) * body.length()) + look.line);
    setSource(cr, look.outline);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, p.num("whiskers.width", 0.012) * body.length()));
    setSource(cr, c);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
}

void drawHorns(cairo_t* cr, const ParamSet& p, const FishBody& body, const FishLook& look) {
  const double len = p.num("horns.length", 0) * body.length();
  if (len <= 0) return;
  const Rgba c = p.color("horns.color", look.accent);
  const double u = p.num("horns.at", 0.07);
  for (int side = -1; side <= 1; side += 2) {
    withFrame(cr, body.frame(u, side * body.halfWidth(u) * p.num("horns.side", 0.3), 0, side < 0));
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, len * 0.15, len * 0.3, len * 0.35, len * 0.6, len * 0.3, len);
    // A second piece in the same path makes a short side branch, so main horn and branch share
    // both strokes.
    cairo_move_to(cr, len * 0.17, len * 0.45);
    cairo_curve_to(cr, len * 0.35, len * 0.4, len * 0.5, len * 0.45, len * 0.6, len * 0.6);
    cairo_set_line_width(cr, len * 0.12 + look.line * 2);
    setSource(cr, look.outline);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, len * 0.12);
    setSource(cr, c);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
}

void drawLure(cairo_t* cr, const ParamSet& p, const FishBody& body, const FishLook& look) {
  const double len = p.num("lure.length", 0) * body.length();
  if (len <= 0) return;
  const double sway = std::sin(kTwoPi * body.phase()) * len * 0.15;
  // Half a turn points the rod ahead of the fish, as with the bill.
  withFrame(cr, body.frame(0.08, 0, kPi, false));
  cairo_new_path(cr);
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, len * 0.35, len * 0.3, sway, len * 0.8, sway * 0.5, len);
  cairo_set_line_width(cr, look.line * 2.2);
  setSource(cr, look.outline);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, look.line * 1.1);
  setSource(cr, look.fin);
  cairo_stroke(cr);
  const Rgba glow = p.color("lure.color", {1, 1, 0.6, 1});
  const double r = len * 0.16;
  // The centre must equal the end of the rod's curve, (sway * 0.5, len), or the light comes off
  // its rod. With len = 50 the bulb has radius 8 and its halo 24.
  const Pattern g = radialPattern(sway * 0.5, len, 0, sway * 0.5, len, r * 3);
  addStop(g, 0, withAlpha(glow, 0.9));
  addStop(g, 0.3, withAlpha(glow, 0.45));
  addStop(g, 1, withAlpha(glow, 0));
  setSource(cr, g);
  cairo_arc(cr, sway * 0.5, len, r * 3, 0, kTwoPi);
  cairo_fill(cr);
  cairo_arc(cr, sway * 0.5, len, r, 0, kTwoPi);
  fillAndOutline(cr, lighter(glow, 0.6), look.line * 0.6, darker(glow, 0.4));
  cairo_restore(cr);
}

}  // namespace

// The middle of the unbent fish is at the origin, so the caller moves the context to where the
// fish should be. L is in pixels and t is the phase within the swim cycle.
void paintFish(cairo_t* cr, const ParamSet& p, double L, double t) {
  const FishBody body(p, L, t);
  const FishLook look = lookOf(p, L);
  const int kind = p.whole("kind", 0);

  // These parts come before the skin, which hides their roots.
  drawGlow(cr, p, L, t);
  drawFins(cr, p, body, look, false);
  drawSpikes(cr, p, body, look);
  drawTail(cr, p, body, look);
  drawBill(cr, p, body, look);

  // The clip holds the mesh, patterns and highlight inside the skin. It has to end before the
  // dorsal fin and the other parts that may cross the outline.
  cairo_save(cr);
  body.outlinePath(cr);
  cairo_clip(cr);
  body.meshFill(cr, look.side, look.body, look.back);
  drawPatterns(cr, p, body, look, kind);
  drawHighlight(cr, body);
  cairo_restore(cr);

  drawDorsal(cr, p, body, look);
  // The clip consumed the first outline path, so it is built again here. Stroking it after the
  // skin keeps the full line width visible.
  body.outlinePath(cr);
  cairo_set_line_width(cr, look.line);
  setSource(cr, look.outline);
  cairo_stroke(cr);

  drawFins(cr, p, body, look, true);
  drawHorns(cr, p, body, look);
  if (!drawHammer(cr, p, body, look)) {
    const double eu = p.num("eye.at", 0.12);
    // The floor of 2.2 pixels keeps the eyes readable on very small fish.
    const double r = std::max(2.2, p.num("eye.size", 0.045) * L);
    for (int side = -1; side <= 1; side += 2) {
      const Pt e = body.at(eu, side * p.num("eye.side", 0.75) * body.halfWidth(eu));
      drawEye(cr, e.x, e.y, r, look);
      if (p.num("eye.brow", 0) != 0) {
        // A frown over each eye: the hunters look the part.
        cairo_new_path(cr);
        // Multiplying by side mirrors the brow: its inner end is further forward than its outer
        // end, so both slant towards the nose.
        cairo_move_to(cr, e.x - side * r * 1.3, e.y - r * 1.6);
        cairo_line_to(cr, e.x + side * r * 1.1, e.y - r * 0.75);
        cairo_set_line_width(cr, r * 0.7);
        setSource(cr, look.outline);
        cairo_stroke(cr);
      }
    }
  }
  drawWhiskers(cr, p, body, look);
  drawLure(cr, p, body, look);
}

// Returns false without drawing when the plan is unknown, so the caller can report it. A kind that
// gives no plan is painted as a fish.
bool paintKind(cairo_t* cr, const ParamSet& p, double length, double t) {
  const std::string plan = p.word("plan", "fish");
  if (plan == "fish")
    paintFish(cr, p, length, t);
  else if (plan == "ray")
    paintRay(cr, p, length, t);
  else if (plan == "turtle")
    paintTurtle(cr, p, length, t);
  else if (plan == "squid")
    paintSquid(cr, p, length, t);
  else if (plan == "jelly")
    paintJelly(cr, p, length, t);
  else
    return false;
  return true;
}

}  // namespace art
