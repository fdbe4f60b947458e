// Panels, buttons, tabs, cards and the small pieces of the windows.
#include <algorithm>
#include <cmath>

#include "art/ArtRandom.h"
#include "art/ArtShapes.h"
#include "art/Painters.h"

namespace art {

namespace {

// Ornament in a corner box of size s at (x, y), mirrored to face into the panel.
void cornerOrnament(cairo_t* cr, const std::string& style, double x, double y, double s, double sx, double sy,
                    const Rgba& color, const Rgba& line) {
  // The shapes below are written for the top left corner, with positive coordinates pointing into
  // the panel. Passing -1 for sx or sy mirrors them for the other corners. A style that matches no
  // branch draws nothing.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, sx, sy);
  cairo_new_path(cr);
  if (style == "shell") {
    // A scallop shell sitting on the corner.
    cairo_move_to(cr, s * 0.12, s * 0.62);
    cairo_curve_to(cr, s * 0.0, s * 0.2, s * 0.4, s * 0.0, s * 0.62, s * 0.12);
    cairo_curve_to(cr, s * 0.75, s * 0.35, s * 0.55, s * 0.55, s * 0.12, s * 0.62);
    cairo_close_path(cr);
    const Pattern g = radialPattern(s * 0.2, s * 0.2, 0, s * 0.3, s * 0.3, s * 0.6);
    addStop(g, 0, lighter(color, 0.6));
    addStop(g, 1, color);
    setSource(cr, g);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, s * 0.05));
    setSource(cr, line);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
      // Four ribs fan out from the hinge at (0.16, 0.58) * s. The first ends near (0.58, 0.08) * s
      // and the last near (0.65, 0.39) * s. They are collected in one path and stroked together in
      // the line colour that is still set.
      const double a = 0.15 + i * 0.42;
      cairo_move_to(cr, s * 0.16, s * 0.58);
      cairo_line_to(cr, s * 0.16 + std::cos(a - 0.9) * s * 0.5 + s * 0.05, s * 0.58 + std::sin(a - 1.8) * s * 0.5);
    }
    cairo_set_line_width(cr, std::max(0.8, s * 0.03));
    cairo_stroke(cr);
  } else if (style == "pearl") {
    // The ball fills 0.1 * s to 0.5 * s in both directions, so it stays clear of the very corner.
    // The gradient's start is shifted towards that corner to place the shine there.
    cairo_arc(cr, s * 0.3, s * 0.3, s * 0.2, 0, kTau);
    const Pattern g = radialPattern(s * 0.24, s * 0.22, 0, s * 0.3, s * 0.3, s * 0.22);
    addStop(g, 0, {1, 1, 1, 1});
    addStop(g, 0.5, lighter(color, 0.5));
    addStop(g, 1, color);
    setSource(cr, g);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, s * 0.05));
    setSource(cr, line);
    cairo_stroke(cr);
  } else if (style == "rivet") {
    cairo_arc(cr, s * 0.28, s * 0.28, s * 0.13, 0, kTau);
    const Pattern g = radialPattern(s * 0.24, s * 0.24, 0, s * 0.28, s * 0.28, s * 0.14);
    addStop(g, 0, lighter(color, 0.7));
    // The outer stop is darkened, which makes the rivet look like a metal bump, where the pearl
    // ends in its plain colour.
    addStop(g, 1, darker(color, 0.2));
    setSource(cr, g);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(0.8, s * 0.04));
    setSource(cr, line);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// A nine-slice panel: corners decorated, straight borders uniform along their length, a flat
// centre, so stretching the middle row and column keeps the look.
void paintPanel(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  // The frame is built from filled shapes of shrinking size. Each one covers the middle of the
  // last and leaves a ring of it visible, so the order from outside to inside matters.
  const double r = p.num("radius", 16);
  const double bw = p.num("border", 6);
  const Rgba fill = p.color("fill", {0.08, 0.25, 0.45, 0.95});
  const Rgba border = p.color("borderColor", {0.95, 0.75, 0.3, 1});
  const Rgba line = p.color("line", darker(border, 0.6));
  const Rgba inner = p.color("inner", darker(fill, 0.35));
  const double inset = p.num("inset", 1.5);
  // Outer dark line, the border band, an inner dark line, then the flat face.
  roundRectPath(cr, inset, inset, w - 2 * inset, h - 2 * inset, r);
  setSource(cr, line);
  cairo_fill(cr);
  // Moving in by 1.5 on each side leaves a dark outer line of that width. The radius shrinks by
  // the same amount to keep the two curves parallel.
  roundRectPath(cr, inset + 1.5, inset + 1.5, w - 2 * inset - 3, h - 2 * inset - 3, r - 1.5);
  setSource(cr, border);
  cairo_fill(cr);
  // A lighter lip on the outer half of the band.
  cairo_set_line_width(cr, std::max(1.0, bw * 0.3));
  // With the default border of 6, this line is centred at 4.5 and is 1.8 wide, inside a band that
  // starts at 3.
  roundRectPath(cr, inset + 1.5 + bw * 0.25, inset + 1.5 + bw * 0.25, w - 2 * inset - 3 - bw * 0.5,
                h - 2 * inset - 3 - bw * 0.5, r - 1.5 - bw * 0.25);
  setSource(cr, withAlpha(lighter(border, 0.55), 0.8));
  cairo_stroke(cr);
  // fx is where the flat face begins: 1.5 + 1.5 + 6 = 9 with the defaults. The corner radius is
  // held at 2 or more when the border is as wide as the outer radius.
  const double fx = inset + 1.5 + bw, fr = std::max(2.0, r - bw);
  roundRectPath(cr, fx - 1.2, fx - 1.2, w - 2 * fx + 2.4, h - 2 * fx + 2.4, fr + 1.2);
  setSource(cr, line);
  cairo_fill(cr);
  // The face lies over the dark layer, so a translucent fill lets some of the line colour through.
  roundRectPath(cr, fx, fx, w - 2 * fx, h - 2 * fx, fr);
  setSource(cr, fill);
  cairo_fill(cr);
  // Inner shade along the edges (uniform along each edge).
  for (int i = 0; i < 4; ++i) {
    // Each stroke is 1.5 wide and lies 1.5 further in, so the four touch without overlapping.
    // Their opacity falls in steps from 0.35 through about 0.26 and 0.18 to 0.09, which reads as a
    // soft shadow.
    roundRectPath(cr, fx + i * 1.5 + 0.75, fx + i * 1.5 + 0.75, w - 2 * fx - i * 3 - 1.5, h - 2 * fx - i * 3 - 1.5,
                  std::max(1.0, fr - i * 1.5));
    cairo_set_line_width(cr, 1.5);
    setSource(cr, withAlpha(inner, 0.35 * (4 - i) / 4));
    cairo_stroke(cr);
  }
  const std::string corners = p.word("corners", "none");
  if (corners != "none") {
    // The ornament should fit inside the corner slices. Anything that reaches into the middle row
    // or column is stretched with it.
    const double s = p.num("cornerSize", std::min(w, h) * 0.3);
    const Rgba c = p.color("cornerColor", lighter(border, 0.2));
    cornerOrnament(cr, corners, 0, 0, s, 1, 1, c, line);
    // On the right and bottom the origin moves to the far edge and the axis is flipped, so the
    // ornament still grows inwards.
    cornerOrnament(cr, corners, w, 0, s, -1, 1, c, line);
    cornerOrnament(cr, corners, 0, h, s, 1, -1, c, line);
    cornerOrnament(cr, corners, w, h, s, -1, -1, c, line);
  }
}

// A bar along the top or bottom of the screen, stretched sideways only.
void paintBar(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  // A top bar shows its decorated edge at the bottom, towards the middle of the screen.
  const bool atTop = p.word("edge", "bottom") == "bottom";
  // These colours refer to the finished picture: a is its upper and b its lower colour, whichever
  // way round the bar is drawn.
  const Rgba a = p.color("top", {0.1, 0.35, 0.6, 1});
  const Rgba b = p.color("bottom", {0.04, 0.16, 0.34, 1});
  const Rgba trim = p.color("trim", {0.98, 0.8, 0.35, 1});
  const Rgba line = p.color("line", {0.2, 0.1, 0.02, 1});
  const double tw = p.num("trimWidth", 6);
  const double r = p.num("radius", 14);
  cairo_save(cr);
  if (!atTop) {
    // The bar is always drawn with its trim at the bottom. For a bar at the foot of the screen
    // this maps y to h - y, so one path serves both.
    cairo_translate(cr, 0, h);
    cairo_scale(cr, 1, -1);
  }
  // Body: square against the screen edge, rounded on the inner side.
  cairo_new_path(cr);
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, w, 0);
  cairo_line_to(cr, w, h - r - tw);
  // The lower edge stops at h - tw because the strokes are centred on the path. With tw = 6 the
  // widest stroke reaches 4.5 beyond it, which still fits in the picture.
  cairo_arc(cr, w - r, h - r - tw, r, 0, kTau / 4);
  cairo_line_to(cr, r, h - tw);
  cairo_arc(cr, r, h - r - tw, r, kTau / 4, kTau / 2);
  cairo_close_path(cr);
  // The flip would also turn the gradient over, so the colours are swapped to keep a at the top of
  // the screen.
  verticalGradient(cr, 0, h, atTop ? a : b, atTop ? b : a);
  cairo_fill_preserve(cr);
  // Three strokes on one kept path, widest first. With tw = 6 they are 9, 6 and 2.1 wide, so the
  // dark one shows 1.5 on each side of the trim and the light one runs along its centre.
  cairo_set_line_width(cr, tw + 3);
  setSource(cr, line);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, tw);
  setSource(cr, trim);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, tw * 0.35);
  setSource(cr, withAlpha(lighter(trim, 0.6), 0.9));
  cairo_stroke(cr);
  // Repair the screen-side edge which the stroke also drew.
  cairo_rectangle(cr, 0, 0, w, tw * 0.8);
  verticalGradient(cr, 0, h, atTop ? a : b, atTop ? b : a);
  cairo_fill(cr);
  // Soft light band through the middle of the bar.
  cairo_rectangle(cr, tw, h * 0.25, w - 2 * tw, h * 0.2);
  // The white rises to 0.12 at the middle of the strip and returns to 0 at both borders, so the
  // band has no hard edge above or below.
  const Pattern g = linearPattern(0, h * 0.25, 0, h * 0.45);
  addStop(g, 0, {1, 1, 1, 0});
  addStop(g, 0.5, {1, 1, 1, 0.12});
  addStop(g, 1, {1, 1, 1, 0});
  setSource(cr, g);
  cairo_fill(cr);
  cairo_restore(cr);
  // End caps: pearls at both ends of the trim.
  const std::string ends = p.word("ends", "pearl");
  if (ends != "none") {
    // Ornaments take half the bar's height, up to 34: a height of 60 gives 30, a height of 100
    // gives 34.
    const double s = std::min(h * 0.5, 34.0);
    // The flip has been undone by now, so the trim side is chosen again here: y = h with an upward
    // ornament for a top bar, y = 0 otherwise.
    cornerOrnament(cr, ends, 0, atTop ? h : 0, s, 1, atTop ? -1 : 1, p.color("endColor", trim), line);
    cornerOrnament(cr, ends, w, atTop ? h : 0, s, -1, atTop ? -1 : 1, p.color("endColor", trim), line);
  }
}

// A push button: glossy rounded body with a darker rim; "pressed" sinks it and darkens it.
void paintButton(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  const bool pressed = p.num("pressed", 0) != 0;
  Rgba a = p.color("top", {0.55, 0.9, 0.3, 1});
  Rgba b = p.color("bottom", {0.15, 0.6, 0.12, 1});
  // The rim is taken from the lower colour before pressing darkens it, so it keeps its tone in
  // both states.
  const Rgba rim = p.color("rim", darker(b, 0.45));
  if (pressed) {
    a = darker(a, 0.18);
    b = darker(b, 0.18);
  }
  const double r = p.num("radius", h * 0.35);
  const double depth = p.num("depth", std::max(3.0, h * 0.08));
  // Pressing moves the face down by 70% of the depth. For h = 100 the depth is 8 and the face
  // sinks 5.6, leaving 2.4 of the side visible. The picture keeps its size, so the two states can
  // be swapped in place.
  const double sink = pressed ? depth * 0.7 : 0;
  const double m = 1.5;
  // Shadow and base (the button's side).
  roundRectPath(cr, m, m + depth, w - 2 * m, h - 2 * m - depth, r);
  setSource(cr, darker(rim, 0.2));
  cairo_fill(cr);
  const double top = m + sink;
  const double bh = h - 2 * m - depth;
  roundRectPath(cr, m, top, w - 2 * m, bh, r);
  setSource(cr, rim);
  cairo_fill(cr);
  // The face lies 2 inside the rim on each side, with the radius reduced to match.
  roundRectPath(cr, m + 2, top + 2, w - 2 * m - 4, bh - 4, r - 2);
  verticalGradient(cr, top, top + bh, a, b);
  cairo_fill(cr);
  glossBand(cr, m + 5, top + 3, w - 2 * m - 10, bh - 6, r - 4, pressed ? 0.6 : 1.0);
  // Sparkles in the gloss for the big start button.
  const int sparkles = p.whole("sparkles", 0);
  // The seed comes from the size alone, so the normal and pressed pictures of one button get the
  // same sparkle pattern, shifted only by the sink.
  ArtRandom rnd(static_cast<uint32_t>(w * 7 + h));
  for (int i = 0; i < sparkles; ++i) {
    const double x = rnd.range(w * 0.12, w * 0.88), y = top + rnd.range(bh * 0.15, bh * 0.85);
    const double s = rnd.range(2.0, 4.5);
    starPath(cr, x, y, s, s * 0.3, 4, 0);
    cairo_set_source_rgba(cr, 1, 1, 0.9, 0.7);
    cairo_fill(cr);
  }
  // Bubbles at the ends (a water theme on every button).
  if (p.num("bubbles", 0) != 0) {
    for (int side = -1; side <= 1; side += 2) {
      // Each bubble's centre is 0.9 * r in from its end, so it follows the rounding of the button.
      const double cx = side < 0 ? m + r * 0.9 : w - m - r * 0.9;
      cairo_arc(cr, cx, top + bh * 0.5, bh * 0.22, 0, kTau);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
      cairo_fill_preserve(cr);
      cairo_set_line_width(cr, 1.5);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
      cairo_stroke(cr);
      // A small bright dot up and to the left of the centre makes the circle look like a bubble.
      cairo_arc(cr, cx - bh * 0.07, top + bh * 0.43, bh * 0.06, 0, kTau);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
      cairo_fill(cr);
    }
  }
}

// A store tab: rounded on top, square at the bottom where it meets the list.
void paintTab(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  const bool pressed = p.num("pressed", 0) != 0;
  Rgba a = p.color("top", {1.0, 0.93, 0.6, 1});
  Rgba b = p.color("bottom", {0.98, 0.7, 0.25, 1});
  if (pressed) {
    // Pressed stands for the selected tab. Without colours of their own, its tones are derived
    // from the normal ones read above, so the order of these lines matters.
    a = p.color("pressedTop", darker(a, 0.1));
    b = p.color("pressedBottom", darker(b, 0.15));
  }
  const Rgba rim = p.color("rim", {0.5, 0.28, 0.05, 1});
  const double r = p.num("radius", 18);
  const double m = 2;
  cairo_new_path(cr);
  cairo_move_to(cr, m, h - m);
  cairo_line_to(cr, m, m + r);
  // Angles grow clockwise on the screen because y points down: this arc runs from the left side to
  // the top, the next from the top to the right side.
  cairo_arc(cr, m + r, m + r, r, kTau / 2, kTau * 3 / 4);
  cairo_line_to(cr, w - m - r, m);
  cairo_arc(cr, w - m - r, m + r, r, kTau * 3 / 4, kTau);
  cairo_line_to(cr, w - m, h - m);
  cairo_close_path(cr);
  verticalGradient(cr, m, h - m, a, b);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 3);
  setSource(cr, rim);
  cairo_stroke(cr);
  glossBand(cr, m + 6, m + 4, w - 2 * m - 12, h - 2 * m - 8, r - 6, pressed ? 0.5 : 1.0);
  // Selected tabs carry a bright underline.
  if (!pressed) return;
  // The underline covers h - 9 to h - 5 and starts 10 inside the tab's sides, so it stays clear of
  // the rim.
  cairo_rectangle(cr, m + 10, h - m - 7, w - 2 * m - 20, 4);
  setSource(cr, p.color("mark", {1, 1, 1, 0.85}));
  cairo_fill(cr);
}

// The backing of a room or store card; the frame and labels sit on it.
void paintCard(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  const Rgba a = p.color("top", {0.2, 0.55, 0.85, 1});
  const Rgba b = p.color("bottom", {0.07, 0.22, 0.5, 1});
  const Rgba rim = p.color("rim", {0.98, 0.8, 0.35, 1});
  const Rgba line = p.color("line", {0.15, 0.08, 0.02, 1});
  const double r = p.num("radius", 22);
  // Four nested shapes make the frame: a dark line from 2 to 4, the rim from 4 to 9, a thin dark
  // line from 9 to 10, then the face. Each radius drops by as much as the inset grows, which keeps
  // the corners parallel.
  roundRectPath(cr, 2, 2, w - 4, h - 4, r);
  setSource(cr, line);
  cairo_fill(cr);
  roundRectPath(cr, 4, 4, w - 8, h - 8, r - 2);
  setSource(cr, rim);
  cairo_fill(cr);
  roundRectPath(cr, 9, 9, w - 18, h - 18, r - 7);
  setSource(cr, line);
  cairo_fill(cr);
  roundRectPath(cr, 10, 10, w - 20, h - 20, r - 8);
  verticalGradient(cr, 10, h - 10, a, b);
  cairo_fill(cr);
  // Light rays from the top and bubbles rising along the sides.
  cairo_save(cr);
  roundRectPath(cr, 10, 10, w - 20, h - 20, r - 8);
  // Holds rays, bubbles and plaque inside the face, so none of them can spill onto the rim. The
  // restore after the plaque ends it.
  cairo_clip(cr);
  for (int i = 0; i < 4; ++i) {
    // Rays start at 0.15, 0.39, 0.63 and 0.87 of the width and widen from 0.1 * w to 0.24 * w on
    // the way down. They share one path and one fill, so touching rays do not add up to a brighter
    // patch.
    const double x = w * (0.15 + 0.24 * i);
    cairo_move_to(cr, x, 10);
    cairo_line_to(cr, x + w * 0.1, 10);
    cairo_line_to(cr, x + w * 0.02 + w * 0.12, h);
    cairo_line_to(cr, x - w * 0.1, h);
    cairo_close_path(cr);
  }
  const Pattern g = linearPattern(0, 10, 0, h);
  addStop(g, 0, {1, 1, 1, 0.16});
  addStop(g, 1, {1, 1, 1, 0});
  setSource(cr, g);
  cairo_fill(cr);
  ArtRandom rnd(static_cast<uint32_t>(p.whole("seed", 3)));
  for (int i = 0; i < 14; ++i) {
    // Bubbles keep to the two side strips and leave the middle free. For w = 200 they fall between
    // 16 and 40 or between 160 and 184. The strips need a width above 80, or the limits would
    // cross.
    const double x = rnd.unit() < 0.5 ? rnd.range(16, w * 0.2) : rnd.range(w * 0.8, w - 16);
    const double y = rnd.range(h * 0.55, h - 16);
    const double rr = rnd.range(2, 5.5);
    cairo_new_path(cr);
    cairo_arc(cr, x, y, rr, 0, kTau);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_stroke(cr);
  }
  // A name plaque where the labels go.
  const double py = h - p.num("plaque", 110);
  roundRectPath(cr, 22, py, w - 44, h - py - 22, 12);
  setSource(cr, withAlpha(darker(b, 0.45), 0.55));
  cairo_fill(cr);
  cairo_restore(cr);
  glossBand(cr, 12, 12, w - 24, h * 0.3, r - 10, 0.6);
  // These pearls have a fixed size of 30 and come after the clip has ended, because they sit on
  // the frame, outside the face.
  cornerOrnament(cr, "pearl", 0, 0, 30, 1, 1, {0.95, 0.92, 1, 1}, line);
  cornerOrnament(cr, "pearl", w, 0, 30, -1, 1, {0.95, 0.92, 1, 1}, line);
}

// A soft glow with faint rays, laid behind pictures.
void paintGlow(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  const Rgba c = p.color("color", {1, 0.95, 0.6, 0.9});
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2;
  const int rays = p.whole("rays", 12);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // With 12 rays they are about 0.52 radians apart and 0.18 wide. From 35 rays on they overlap
  // into a disc. With 0 the loop is skipped, so there is no division, and only the soft dot
  // remains.
  for (int i = 0; i < rays; ++i) {
    const double a = kTau * i / rays;
    // Starting at the centre makes the arc add the first side of the wedge, and closing the path
    // adds the second.
    cairo_move_to(cr, 0, 0);
    cairo_arc(cr, 0, 0, r * 0.98, a - 0.09, a + 0.09);
    cairo_close_path(cr);
  }
  const Pattern rg = radialPattern(0, 0, 0, 0, 0, r);
  // Both strengths are multiplied by the colour's own alpha, so that one value dims rays and dot
  // together. The default of 0.9 gives 0.45 here and 0.675 for the dot.
  addStop(rg, 0, withAlpha(c, 0.5 * c.a));
  addStop(rg, 1, withAlpha(c, 0));
  setSource(cr, rg);
  cairo_fill(cr);
  cairo_restore(cr);
  softDot(cr, cx, cy, r * 0.9, withAlpha(c, 0.75 * c.a));
}

// A round plate for a reward amount.
void paintPlate(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 2;
  const Rgba rim = p.color("rim", {0.98, 0.78, 0.3, 1});
  const Rgba face = p.color("face", {0.1, 0.3, 0.6, 1});
  const Rgba line = p.color("line", {0.3, 0.15, 0.02, 1});
  cairo_arc(cr, cx, cy, r, 0, kTau);
  setSource(cr, line);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r - 2, 0, kTau);
  const Pattern g = linearPattern(0, cy - r, 0, cy + r);
  addStop(g, 0, lighter(rim, 0.5));
  addStop(g, 1, darker(rim, 0.2));
  setSource(cr, g);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r * 0.8, 0, kTau);
  setSource(cr, line);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r * 0.8 - 1.5, 0, kTau);
  const Pattern f = radialPattern(cx, cy - r * 0.3, r * 0.1, cx, cy, r * 0.8);
  addStop(f, 0, lighter(face, 0.35));
  addStop(f, 1, face);
  setSource(cr, f);
  cairo_fill(cr);
  // Beads around the rim.
  for (int i = 0; i < 16; ++i) {
    const double a = kTau * i / 16;
    // The beads run along the middle of the rim. For r = 50 they cover 42.75 to 47.25, between the
    // inner line and the rim's edge.
    cairo_arc(cr, cx + std::cos(a) * r * 0.9, cy + std::sin(a) * r * 0.9, r * 0.045, 0, kTau);
    cairo_set_source_rgba(cr, 1, 1, 0.9, 0.9);
    cairo_fill(cr);
  }
  cairo_save(cr);
  cairo_arc(cr, cx, cy, r * 0.8 - 1.5, 0, kTau);
  // The gloss ellipse reaches past the face on its left side, and the clip cuts it off there.
  cairo_clip(cr);
  ellipsePath(cr, cx - r * 0.2, cy - r * 0.45, r * 0.5, r * 0.22);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
  cairo_fill(cr);
  cairo_restore(cr);
}

// The "claimed" stamp: a green seal with a white tick.
void paintStamp(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 2;
  const Rgba c = p.color("color", {0.2, 0.75, 0.25, 1});
  // Sixteen points with radii this close give a serrated seal instead of a star. The second,
  // smaller shape leaves a dark border.
  starPath(cr, cx, cy, r, r * 0.86, 16, 0);
  setSource(cr, darker(c, 0.45));
  cairo_fill(cr);
  starPath(cr, cx, cy, r - 2, r * 0.86 - 2, 16, 0);
  setSource(cr, c);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r * 0.7, 0, kTau);
  // The gradient covers the full seal while the disc has only 0.7 of its radius, so the end tones
  // are never quite reached.
  verticalGradient(cr, cy - r, cy + r, lighter(c, 0.4), darker(c, 0.15));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.5);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  cairo_stroke(cr);
  cairo_move_to(cr, cx - r * 0.38, cy + r * 0.02);
  cairo_line_to(cr, cx - r * 0.1, cy + r * 0.3);
  cairo_line_to(cr, cx + r * 0.42, cy - r * 0.3);
  cairo_set_line_width(cr, r * 0.24);
  setSource(cr, darker(c, 0.5));
  // The tick is stroked twice along one path. For r = 50 the dark stroke is 12 wide and the white
  // one 8, leaving an outline of 2 on each side.
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, r * 0.16);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_stroke(cr);
}

// The player's default avatar: a cheerful diver in a round porthole.
void paintAvatar(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1;
  const Rgba sea = p.color("sea", {0.2, 0.6, 0.9, 1});
  const Rgba skin = p.color("skin", {1.0, 0.82, 0.65, 1});
  const Rgba suit = p.color("suit", {1.0, 0.55, 0.1, 1});
  const Rgba line = p.color("line", {0.12, 0.1, 0.2, 1});
  cairo_save(cr);
  cairo_arc(cr, cx, cy, r, 0, kTau);
  // All parts of the figure may run past the porthole: the shoulders reach down to 1.45 * r and
  // are cut off here. Painting with this clip fills just the circle with sea.
  cairo_clip(cr);
  verticalGradient(cr, 0, h, lighter(sea, 0.3), darker(sea, 0.3));
  cairo_paint(cr);
  // Shoulders in the diving suit.
  ellipsePath(cr, cx, cy + r * 0.95, r * 0.8, r * 0.5);
  setSource(cr, suit);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  setSource(cr, line);
  cairo_stroke(cr);
  // Face.
  cairo_arc(cr, cx, cy + r * 0.05, r * 0.45, 0, kTau);
  setSource(cr, skin);
  cairo_fill_preserve(cr);
  setSource(cr, line);
  cairo_stroke(cr);
  // Mask with glass.
  roundRectPath(cr, cx - r * 0.42, cy - r * 0.2, r * 0.84, r * 0.32, r * 0.14);
  cairo_set_source_rgba(cr, 0.7, 0.95, 1, 0.85);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2.5);
  setSource(cr, darker(suit, 0.2));
  cairo_stroke(cr);
  cairo_move_to(cr, cx - r * 0.3, cy - r * 0.12);
  cairo_line_to(cr, cx - r * 0.12, cy - r * 0.12);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  cairo_stroke(cr);
  // Eyes behind the glass and a smile.
  for (int s = -1; s <= 1; s += 2) {
    // The eyes are painted after the tinted glass, so they keep their full colour.
    cairo_arc(cr, cx + s * r * 0.17, cy - r * 0.04, r * 0.06, 0, kTau);
    setSource(cr, line);
    cairo_fill(cr);
  }
  // With y pointing down, the angles from 0.3 to half a turn less 0.3 trace the lower part of the
  // circle, which gives the smile.
  cairo_arc(cr, cx, cy + r * 0.2, r * 0.16, 0.3, kTau / 2 - 0.3);
  cairo_set_line_width(cr, 2);
  setSource(cr, line);
  cairo_stroke(cr);
  // Snorkel and a bubble.
  cairo_move_to(cr, cx + r * 0.42, cy + r * 0.05);
  cairo_line_to(cr, cx + r * 0.55, cy - r * 0.05);
  cairo_line_to(cr, cx + r * 0.55, cy - r * 0.55);
  cairo_set_line_width(cr, r * 0.1);
  setSource(cr, suit);
  cairo_stroke(cr);
  cairo_arc(cr, cx + r * 0.62, cy - r * 0.72, r * 0.08, 0, kTau);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  cairo_restore(cr);
  // Drawn once the clip is gone, so the outline keeps its full width and hides the cut edges.
  cairo_arc(cr, cx, cy, r - 1, 0, kTau);
  cairo_set_line_width(cr, 2);
  setSource(cr, line);
  cairo_stroke(cr);
}

// A ring frame with a transparent middle (around the avatar).
void paintFrame(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1.5;
  const double band = p.num("band", 7);
  const Rgba c = p.color("color", {0.98, 0.78, 0.3, 1});
  const Rgba line = p.color("line", {0.3, 0.15, 0.02, 1});
  // Both circles run the same way, so the default winding rule would fill the middle too. Even-odd
  // leaves it open. The rule stays with the context, so it is set back before the pearls are
  // drawn.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_arc(cr, cx, cy, r, 0, kTau);
  // Keeps the two circles apart, as cairo_arc would otherwise link them with a line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r - band, 0, kTau);
  const Pattern g = linearPattern(cx - r, cy - r, cx + r, cy + r);
  addStop(g, 0, lighter(c, 0.6));
  addStop(g, 0.5, c);
  addStop(g, 1, darker(c, 0.3));
  setSource(cr, g);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.5);
  setSource(cr, line);
  cairo_stroke(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  for (int i = 0; i < 4; ++i) {
    // The eighth of a turn moves the four pearls to the diagonals. They are centred on the band
    // and, with a radius of 0.55 of its width, stand out slightly on both sides.
    const double a = kTau * i / 4 + kTau / 8;
    const double px = cx + std::cos(a) * (r - band / 2), py = cy + std::sin(a) * (r - band / 2);
    cairo_arc(cr, px, py, band * 0.55, 0, kTau);
    const Pattern pg = radialPattern(px - 1, py - 1, 0, px, py, band * 0.6);
    addStop(pg, 0, {1, 1, 1, 1});
    addStop(pg, 1, {0.7, 0.85, 1, 1});
    setSource(cr, pg);
    cairo_fill_preserve(cr);
    setSource(cr, line);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
}

// Leaves the surface as it was, so a picture can name a painter and still stay empty.
void paintNothing(cairo_t*, const ParamSet&, double, double, double) {}

}  // namespace

// The painters above are local to this unit, so this map is how other code reaches them. An entry
// already stored under one of these names is replaced.
void registerUiPainters(std::map<std::string, Painter>& map) {
  map["panel"] = paintPanel;
  map["bar"] = paintBar;
  map["button"] = paintButton;
  map["tab"] = paintTab;
  map["card"] = paintCard;
  map["glow"] = paintGlow;
  map["plate"] = paintPlate;
  map["stamp"] = paintStamp;
  map["avatar"] = paintAvatar;
  map["frame"] = paintFrame;
  map["nothing"] = paintNothing;
}

}  // namespace art
