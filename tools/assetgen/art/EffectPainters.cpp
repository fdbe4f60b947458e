// Screen effects: the freeze overlay, the freeze sign and its countdown ring, the spinner,
// the broke player's speech bubble.
#include <algorithm>
#include <cmath>

#include "art/ArtRandom.h"
#include "art/ArtShapes.h"
#include "art/Painters.h"

namespace art {

namespace {

void snowflakeLines(cairo_t* cr, double cx, double cy, double r, double width, const Rgba& c) {
  cairo_new_path(cr);
  for (int i = 0; i < 6; ++i) {
    const double a = kTau * i / 6 - kTau / 4;
    const double ca = std::cos(a), sa = std::sin(a);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + ca * r, cy + sa * r);
    for (int k = 0; k < 3; ++k) {
      const double d = r * (0.35 + 0.2 * k), bl = r * (0.3 - 0.07 * k);
      for (int s = -1; s <= 1; s += 2) {
        const double b = a + s * 0.75;
        cairo_move_to(cr, cx + ca * d, cy + sa * d);
        cairo_line_to(cr, cx + ca * d + std::cos(b) * bl, cy + sa * d + std::sin(b) * bl);
      }
    }
  }
  cairo_set_line_width(cr, width);
  setSource(cr, c);
  cairo_stroke(cr);
}

// Drawn with additive blending over the whole screen: black adds nothing, so the picture is
// black with frost creeping in from the edges.
void paintFrost(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  const Rgba ice = p.color("ice", {0.55, 0.85, 1, 1});
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  const double edge = std::min(w, h) * p.num("depth", 0.28);
  const struct {
    double x0, y0, x1, y1;
  } sides[] = {{0, 0, 0, edge}, {0, h, 0, h - edge}, {0, 0, edge, 0}, {w, 0, w - edge, 0}};
  for (const auto& s : sides) {
    const Pattern g = linearPattern(s.x0, s.y0, s.x1, s.y1);
    addStop(g, 0, withAlpha(ice, 0.75));
    addStop(g, 0.4, withAlpha(darker(ice, 0.3), 0.35));
    addStop(g, 1, withAlpha(ice, 0));
    setSource(cr, g);
    cairo_paint(cr);
  }
  // Ice shards growing inwards from the border.
  ArtRandom rnd(static_cast<uint32_t>(p.whole("seed", 11)));
  const int shards = p.whole("shards", 60);
  for (int i = 0; i < shards; ++i) {
    const int side = i % 4;
    double x, y, dx, dy;
    if (side == 0) {
      x = rnd.range(0, w);
      y = 0;
      dx = 0;
      dy = 1;
    } else if (side == 1) {
      x = rnd.range(0, w);
      y = h;
      dx = 0;
      dy = -1;
    } else if (side == 2) {
      x = 0;
      y = rnd.range(0, h);
      dx = 1;
      dy = 0;
    } else {
      x = w;
      y = rnd.range(0, h);
      dx = -1;
      dy = 0;
    }
    const double len = edge * rnd.range(0.35, 0.9);
    const double half = rnd.range(2, 6);
    const double lean = rnd.range(-0.4, 0.4);
    cairo_new_path(cr);
    cairo_move_to(cr, x - dy * half, y - dx * half);
    cairo_line_to(cr, x + dx * len + dy * lean * len, y + dy * len + dx * lean * len);
    cairo_line_to(cr, x + dy * half, y + dx * half);
    cairo_close_path(cr);
    const Pattern g = linearPattern(x, y, x + dx * len, y + dy * len);
    addStop(g, 0, {1, 1, 1, 0.85});
    addStop(g, 1, withAlpha(ice, 0.05));
    setSource(cr, g);
    cairo_fill(cr);
  }
  // A few flakes in the corners.
  const double corners[][2] = {{0.08, 0.14}, {0.92, 0.14}, {0.08, 0.86}, {0.92, 0.86}};
  for (const auto& c : corners) snowflakeLines(cr, w * c[0], h * c[1], edge * 0.28, 1.4, {1, 1, 1, 0.8});
}

// The freeze sign: a frosted badge with a big snowflake.
void paintSnowBadge(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  const Rgba ice = p.color("ice", {0.5, 0.85, 1, 1});
  const Rgba deep = p.color("deep", {0.1, 0.4, 0.85, 1});
  const Rgba line = p.color("line", {0.05, 0.15, 0.4, 1});
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 3;
  softDot(cr, cx, cy, r + 2, withAlpha(ice, 0.55));
  // Spiky rim like frost on glass.
  starPath(cr, cx, cy, r * 0.93, r * 0.8, 24, 0);
  setSource(cr, line);
  cairo_fill(cr);
  starPath(cr, cx, cy, r * 0.9, r * 0.78, 24, 0);
  verticalGradient(cr, cy - r, cy + r, {0.95, 1, 1, 1}, ice);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r * 0.7, 0, kTau);
  setSource(cr, line);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r * 0.68, 0, kTau);
  const Pattern g = radialPattern(cx, cy - r * 0.3, r * 0.1, cx, cy, r * 0.7);
  addStop(g, 0, lighter(deep, 0.45));
  addStop(g, 1, deep);
  setSource(cr, g);
  cairo_fill(cr);
  snowflakeLines(cr, cx, cy, r * 0.55, r * 0.11, line);
  snowflakeLines(cr, cx, cy, r * 0.55, r * 0.06, {1, 1, 1, 1});
  cairo_arc(cr, cx, cy, r * 0.1, 0, kTau);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_arc(cr, cx, cy, r * 0.68, 0, kTau);
  cairo_clip(cr);
  ellipsePath(cr, cx - r * 0.15, cy - r * 0.42, r * 0.5, r * 0.22);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
  cairo_fill(cr);
  cairo_restore(cr);
}

// The countdown ring drawn over the freeze sign; a radial progress timer eats it away.
void paintCountdownRing(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  const Rgba c = p.color("color", {0.7, 0.95, 1, 1});
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 4;
  const double band = p.num("band", 12);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r - band / 2, 0, kTau);
  cairo_set_line_width(cr, band + 4);
  cairo_set_source_rgba(cr, 0.05, 0.15, 0.4, 0.8);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, band);
  const Pattern g = linearPattern(0, cy - r, 0, cy + r);
  addStop(g, 0, {1, 1, 1, 1});
  addStop(g, 1, c);
  setSource(cr, g);
  cairo_stroke(cr);
  // Tick marks, one per second of the freeze.
  const int ticks = p.whole("ticks", 8);
  for (int i = 0; i < ticks; ++i) {
    const double a = kTau * i / ticks - kTau / 4;
    cairo_move_to(cr, cx + std::cos(a) * (r - band), cy + std::sin(a) * (r - band));
    cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
  }
  cairo_set_line_width(cr, 2.5);
  cairo_set_source_rgba(cr, 0.1, 0.35, 0.7, 0.9);
  cairo_stroke(cr);
}

// The waiting spinner: a ring of bubbles growing round the circle.
void paintSpinner(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  const Rgba c = p.color("color", {0.6, 0.95, 1, 1});
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2;
  const int n = p.whole("dots", 12);
  for (int i = 0; i < n; ++i) {
    const double f = static_cast<double>(i + 1) / n;
    const double a = kTau * i / n - kTau / 4;
    const double dr = r * (0.05 + 0.1 * f);
    const double x = cx + std::cos(a) * (r - r * 0.16), y = cy + std::sin(a) * (r - r * 0.16);
    cairo_new_path(cr);
    cairo_arc(cr, x, y, dr, 0, kTau);
    setSource(cr, withAlpha(c, 0.25 + 0.6 * f));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.4 + 0.6 * f);
    cairo_stroke(cr);
    cairo_arc(cr, x - dr * 0.35, y - dr * 0.35, dr * 0.3, 0, kTau);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill(cr);
  }
}

// A speech bubble pointing down at the cannon: a rounded body, a tail under its middle, a
// soft shadow and a light rim. The lowest `tail` share of the height is the tail.
void paintSpeechBubble(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  const Rgba fill = p.color("fill", {0.05, 0.16, 0.32, 0.92});
  const Rgba rim = p.color("rim", {1, 0.82, 0.35, 1});
  const double border = p.num("border", 4);
  const double radius = p.num("radius", 26);
  const double tail = h * p.num("tail", 0.2);
  const double pad = border + 4;  // room for the shadow and the rim
  const double bx = pad, by = pad, bw = w - 2 * pad, bh = h - tail - 2 * pad + border;
  const auto outline = [&](double grow) {
    cairo_new_path(cr);
    roundRectPath(cr, bx - grow, by - grow, bw + 2 * grow, bh + 2 * grow, radius + grow);
    const double cx = w / 2, half = tail * 0.75;
    cairo_move_to(cr, cx - half - grow, by + bh - 1);
    cairo_line_to(cr, cx, h - pad + grow);
    cairo_line_to(cr, cx + half + grow, by + bh - 1);
    cairo_close_path(cr);
  };
  cairo_save(cr);
  cairo_translate(cr, 0, 3);
  outline(border);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
  cairo_restore(cr);
  outline(border);
  setSource(cr, rim);
  cairo_fill(cr);
  outline(0);
  verticalGradient(cr, by, by + bh, lighter(fill, 0.25), fill);
  cairo_fill(cr);
  // A gloss along the top edge.
  cairo_new_path(cr);
  roundRectPath(cr, bx + radius * 0.5, by + 4, bw - radius, bh * 0.3, radius * 0.5);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
  cairo_fill(cr);
}

}  // namespace

void registerEffectPainters(std::map<std::string, Painter>& map) {
  map["frost"] = paintFrost;
  map["snowBadge"] = paintSnowBadge;
  map["countdownRing"] = paintCountdownRing;
  map["spinner"] = paintSpinner;
  map["speechBubble"] = paintSpeechBubble;
}

}  // namespace art
