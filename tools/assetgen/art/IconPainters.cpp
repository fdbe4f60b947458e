// Round and square icon badges, each with a symbol drawn in the same bold cartoon line.
#include <algorithm>
#include <cmath>
#include <string>

#include "art/ArtShapes.h"
#include "art/Painters.h"
#include "art/TextFace.h"

namespace art {

namespace {

// One icon's palette and line weight, filled by paintIcon and passed unchanged to whichever symbol
// is drawn. The chest, trophy, bomb and shoal also use fixed colours of their own, so changing ink
// does not recolour them fully.
struct GlyphLook {
  Rgba ink;     // the symbol's main fill
  Rgba line;    // its outline
  Rgba accent;  // a second colour (sparks, ribbons, gems)
  // Width of outline that stays visible outside a shape, not the pen width: the helpers stroke
  // wider and then cover the surplus. A 100 x 100 unpressed badge has r = 48.5, so lw is about
  // 2.2.
  double lw;
};

// Strokes the current path with the outline, then fills it.
void inked(cairo_t* cr, const Rgba& fill, const GlyphLook& g) {
  // A stroke straddles its path, so half of this width falls inside the shape and is hidden by the
  // fill, leaving lw showing. The stroke must come first and preserve the path, because the fill
  // reuses it and then clears it.
  cairo_set_line_width(cr, g.lw * 2);
  setSource(cr, g.line);
  cairo_stroke_preserve(cr);
  setSource(cr, fill);
  cairo_fill(cr);
}

// The counterpart of inked for open paths: a wide pass in the outline colour, then a narrower one
// in the given colour on the same path, leaving a border of lw along both sides. Line caps and
// joins come from the context.
void inkedLine(cairo_t* cr, double width, const Rgba& color, const GlyphLook& g) {
  cairo_set_line_width(cr, width + g.lw * 2);
  setSource(cr, g.line);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, width);
  setSource(cr, color);
  cairo_stroke(cr);
}

// Like the other symbols, this is drawn around the origin with y pointing down, and s is the scale
// that all coordinates multiply. The caller has to translate to the badge centre first.
void speaker(cairo_t* cr, double s, const GlyphLook& g, bool on) {
  cairo_new_path(cr);
  cairo_move_to(cr, -s * 0.62, -s * 0.22);
  cairo_line_to(cr, -s * 0.3, -s * 0.22);
  cairo_line_to(cr, s * 0.08, -s * 0.55);
  cairo_line_to(cr, s * 0.08, s * 0.55);
  cairo_line_to(cr, -s * 0.3, s * 0.22);
  cairo_line_to(cr, -s * 0.62, s * 0.22);
  cairo_close_path(cr);
  inked(cr, g.ink, g);
  if (on) {
    for (int i = 0; i < 2; ++i) {
      cairo_new_path(cr);
      // The two sound waves have radii 0.3 s and 0.55 s and share a centre on the cone's front
      // edge. The new path before each keeps cairo from joining the arcs with a straight line.
      cairo_arc(cr, s * 0.08, 0, s * (0.3 + 0.25 * i), -0.8, 0.8);
      inkedLine(cr, s * 0.1, g.ink, g);
    }
  } else {
    cairo_new_path(cr);
    // Both bars go into one path as separate subpaths, so the whole outline is laid down before
    // any colour and no dark edge cuts through the crossing.
    cairo_move_to(cr, s * 0.3, -s * 0.25);
    cairo_line_to(cr, s * 0.75, s * 0.25);
    cairo_move_to(cr, s * 0.75, -s * 0.25);
    cairo_line_to(cr, s * 0.3, s * 0.25);
    inkedLine(cr, s * 0.14, g.accent, g);
  }
}

void house(cairo_t* cr, double s, const GlyphLook& g) {
  cairo_new_path(cr);
  cairo_move_to(cr, 0, -s * 0.7);
  cairo_line_to(cr, s * 0.72, -s * 0.02);
  cairo_line_to(cr, s * 0.48, -s * 0.02);
  cairo_line_to(cr, s * 0.48, s * 0.6);
  cairo_line_to(cr, -s * 0.48, s * 0.6);
  cairo_line_to(cr, -s * 0.48, -s * 0.02);
  cairo_line_to(cr, -s * 0.72, -s * 0.02);
  cairo_close_path(cr);
  inked(cr, g.ink, g);
  // The fill inside inked has already emptied the path, so the door starts clean. Its lower edge,
  // 0.12 + 0.48 = 0.6, lies flush with the bottom of the walls.
  roundRectPath(cr, -s * 0.15, s * 0.12, s * 0.3, s * 0.48, s * 0.08);
  setSource(cr, g.accent);
  cairo_fill(cr);
}

void more(cairo_t* cr, double s, const GlyphLook& g) {
  for (int i = 0; i < 4; ++i) {
    // The low bit of i picks the column and i / 2 the row, so i = 3 is the lower right tile, the
    // one in the accent colour. Tiles end at -0.08 s and start again at 0.08 s, a gap of 0.16 s
    // before outlines.
    const double x = (i % 2 ? 0.08 : -0.58) * s, y = (i / 2 ? 0.08 : -0.58) * s;
    cairo_new_path(cr);
    roundRectPath(cr, x, y, s * 0.5, s * 0.5, s * 0.12);
    inked(cr, i == 3 ? g.accent : g.ink, g);
  }
}

void exchange(cairo_t* cr, double s, const GlyphLook& g) {
  for (int k = 0; k < 2; ++k) {
    cairo_save(cr);
    // The second arrow is the first one turned by half a circle, so only one has to be described;
    // save and restore keep the turn from leaking into later drawing.
    cairo_rotate(cr, k * kTau / 2);
    cairo_new_path(cr);
    // With y down, angles grow clockwise on screen: 0.55 to 0.95 of a turn is 198 to 342 degrees,
    // which passes over the top.
    cairo_arc(cr, 0, 0, s * 0.52, kTau * 0.55, kTau * 0.95);
    inkedLine(cr, s * 0.16, k ? g.accent : g.ink, g);
    // The head sits where the arc ends, at about (0.49 s, -0.16 s). Its tip points down because
    // the arc is heading down there, so changing the end angle means reshaping the triangle too.
    const double a = kTau * 0.95;
    const double x = std::cos(a) * s * 0.52, y = std::sin(a) * s * 0.52;
    cairo_new_path(cr);
    cairo_move_to(cr, x - s * 0.22, y - s * 0.05);
    cairo_line_to(cr, x + s * 0.22, y - s * 0.05);
    cairo_line_to(cr, x + s * 0.02, y + s * 0.28);
    cairo_close_path(cr);
    inked(cr, k ? g.accent : g.ink, g);
    cairo_restore(cr);
  }
}

void chest(cairo_t* cr, double s, const GlyphLook& g) {
  // A treasure chest, lid open, gold inside.
  const Rgba wood = {0.65, 0.35, 0.12, 1};
  // Painted from back to front: lid, coins, box, band, lock. The order does the hiding, so moving
  // a step changes what covers what.
  cairo_new_path(cr);
  cairo_move_to(cr, -s * 0.7, -s * 0.2);
  cairo_curve_to(cr, -s * 0.65, -s * 0.75, s * 0.65, -s * 0.75, s * 0.7, -s * 0.2);
  cairo_close_path(cr);
  inked(cr, darker(wood, 0.1), g);
  for (int i = 0; i < 6; ++i) {
    cairo_new_path(cr);
    // Coin centres run from -0.45 s to 0.45 s, every second one raised by 0.08 s. The box drawn
    // next starts at -0.18 s and hides their lower halves, so they look heaped inside.
    cairo_arc(cr, -s * 0.45 + i * s * 0.18, -s * 0.2 - (i % 2) * s * 0.08, s * 0.13, 0, kTau);
    inked(cr, {1, 0.85, 0.25, 1}, g);
  }
  cairo_new_path(cr);
  roundRectPath(cr, -s * 0.72, -s * 0.18, s * 1.44, s * 0.85, s * 0.1);
  inked(cr, wood, g);
  cairo_new_path(cr);
  cairo_rectangle(cr, -s * 0.72, s * 0.05, s * 1.44, s * 0.14);
  setSource(cr, {0.98, 0.78, 0.3, 1});
  cairo_fill(cr);
  roundRectPath(cr, -s * 0.14, -s * 0.02, s * 0.28, s * 0.34, s * 0.06);
  inked(cr, {1, 0.85, 0.3, 1}, g);
  starPath(cr, -s * 0.5, -s * 0.62, s * 0.18, s * 0.06, 4, 0);
  cairo_set_source_rgba(cr, 1, 1, 0.8, 1);
  cairo_fill(cr);
}

void gift(cairo_t* cr, double s, const GlyphLook& g) {
  cairo_new_path(cr);
  roundRectPath(cr, -s * 0.6, -s * 0.15, s * 1.2, s * 0.8, s * 0.08);
  inked(cr, g.ink, g);
  cairo_new_path(cr);
  roundRectPath(cr, -s * 0.7, -s * 0.38, s * 1.4, s * 0.3, s * 0.08);
  inked(cr, lighter(g.ink, 0.2), g);
  cairo_new_path(cr);
  // The ribbon runs from the lid's top at -0.38 s down 1.03 s to 0.65 s, exactly the bottom of the
  // box. It comes after both so that it crosses them.
  cairo_rectangle(cr, -s * 0.12, -s * 0.38, s * 0.24, s * 1.03);
  setSource(cr, g.accent);
  cairo_fill(cr);
  for (int side = -1; side <= 1; side += 2) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -s * 0.38);
    // The sign of side mirrors one loop into two. The curve is left open, so the fill closes it
    // along the lid but no outline is drawn across its foot.
    cairo_curve_to(cr, side * s * 0.2, -s * 0.85, side * s * 0.65, -s * 0.7, side * s * 0.1, -s * 0.38);
    inked(cr, g.accent, g);
  }
}

void trophy(cairo_t* cr, double s, const GlyphLook& g) {
  const Rgba gold = {1.0, 0.8, 0.2, 1};
  for (int side = -1; side <= 1; side += 2) {
    cairo_new_path(cr);
    // The handles are full rings centred on the cup's upper edges. They have to be drawn before
    // the cup, which then covers their inner halves.
    cairo_arc(cr, side * s * 0.5, -s * 0.32, s * 0.2, 0, kTau);
    inkedLine(cr, s * 0.1, gold, g);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, -s * 0.5, -s * 0.62);
  cairo_line_to(cr, s * 0.5, -s * 0.62);
  cairo_curve_to(cr, s * 0.5, 0, s * 0.2, s * 0.15, s * 0.1, s * 0.2);
  cairo_line_to(cr, s * 0.12, s * 0.38);
  cairo_line_to(cr, s * 0.38, s * 0.5);
  cairo_line_to(cr, s * 0.38, s * 0.68);
  cairo_line_to(cr, -s * 0.38, s * 0.68);
  cairo_line_to(cr, -s * 0.38, s * 0.5);
  cairo_line_to(cr, -s * 0.12, s * 0.38);
  cairo_line_to(cr, -s * 0.1, s * 0.2);
  cairo_curve_to(cr, -s * 0.2, s * 0.15, -s * 0.5, 0, -s * 0.5, -s * 0.62);
  cairo_close_path(cr);
  const Pattern pg = linearPattern(-s * 0.5, 0, s * 0.5, 0);
  addStop(pg, 0, lighter(gold, 0.5));
  addStop(pg, 0.5, gold);
  addStop(pg, 1, darker(gold, 0.2));
  // Same stroke-then-fill as inked, written out because inked takes a flat colour and this fill is
  // a gradient.
  cairo_set_line_width(cr, g.lw * 2);
  setSource(cr, g.line);
  cairo_stroke_preserve(cr);
  setSource(cr, pg);
  cairo_fill(cr);
  starPath(cr, 0, -s * 0.28, s * 0.2, s * 0.09, 5, 0);
  setSource(cr, g.accent);
  cairo_fill(cr);
}

void bomb(cairo_t* cr, double s, const GlyphLook& g) {
  cairo_new_path(cr);
  cairo_arc(cr, -s * 0.05, s * 0.12, s * 0.55, 0, kTau);
  // The small bright circle lies up and left of the ball's centre, which makes the shading look
  // lit from that side. The ball's stroke and fill are again written out for the gradient.
  const Pattern pg = radialPattern(-s * 0.25, -s * 0.1, s * 0.05, -s * 0.05, s * 0.12, s * 0.6);
  addStop(pg, 0, {0.5, 0.5, 0.6, 1});
  addStop(pg, 1, {0.08, 0.08, 0.14, 1});
  cairo_set_line_width(cr, g.lw * 2);
  setSource(cr, g.line);
  cairo_stroke_preserve(cr);
  setSource(cr, pg);
  cairo_fill(cr);
  cairo_new_path(cr);
  roundRectPath(cr, s * 0.12, -s * 0.5, s * 0.28, s * 0.22, s * 0.05);
  inked(cr, {0.45, 0.45, 0.55, 1}, g);
  cairo_new_path(cr);
  cairo_move_to(cr, s * 0.3, -s * 0.5);
  cairo_curve_to(cr, s * 0.35, -s * 0.75, s * 0.55, -s * 0.6, s * 0.6, -s * 0.75);
  inkedLine(cr, s * 0.07, {0.85, 0.7, 0.45, 1}, g);
  // The spark is two eight-pointed stars at the fuse's end, a pale one half the size over the
  // accent one. The 0.2 turn of the outer star keeps their points from lining up.
  starPath(cr, s * 0.62, -s * 0.78, s * 0.26, s * 0.1, 8, 0.2);
  setSource(cr, g.accent);
  cairo_fill(cr);
  starPath(cr, s * 0.62, -s * 0.78, s * 0.13, s * 0.05, 8, 0);
  cairo_set_source_rgb(cr, 1, 1, 0.85);
  cairo_fill(cr);
  ellipsePath(cr, -s * 0.28, -s * 0.12, s * 0.14, s * 0.08);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
  cairo_fill(cr);
}

void snowflake(cairo_t* cr, double s, const GlyphLook& g) {
  cairo_new_path(cr);
  for (int i = 0; i < 6; ++i) {
    // Subtracting a quarter turn makes the first arm point straight up.
    const double a = kTau * i / 6 - kTau / 4;
    const double c = std::cos(a), d = std::sin(a);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, c * s * 0.75, d * s * 0.75);
    for (int k = 0; k < 2; ++k) {
      // Each arm carries two pairs of twigs, at 0.35 s with length 0.22 s and at 0.55 s with
      // length 0.17 s, leaning outwards 0.8 radians to either side of the arm.
      const double r = s * (0.35 + 0.2 * k);
      const double bl = s * (0.22 - 0.05 * k);
      for (int side = -1; side <= 1; side += 2) {
        const double b = a + side * 0.8;
        cairo_move_to(cr, c * r, d * r);
        cairo_line_to(cr, c * r + std::cos(b) * bl, d * r + std::sin(b) * bl);
      }
    }
  }
  // All arms and twigs are stroked as one path, so their outlines merge instead of crossing one
  // another; the hub then covers the middle.
  inkedLine(cr, s * 0.1, g.ink, g);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, s * 0.14, 0, kTau);
  inked(cr, g.accent, g);
}

void littleFish(cairo_t* cr, double x, double y, double s, const Rgba& body, const GlyphLook& g) {
  cairo_new_path(cr);
  cairo_move_to(cr, x + s * 0.5, y);
  cairo_curve_to(cr, x + s * 0.3, y - s * 0.38, x - s * 0.25, y - s * 0.36, x - s * 0.4, y);
  cairo_line_to(cr, x - s * 0.72, y - s * 0.26);
  cairo_line_to(cr, x - s * 0.66, y);
  cairo_line_to(cr, x - s * 0.72, y + s * 0.26);
  cairo_line_to(cr, x - s * 0.4, y);
  cairo_curve_to(cr, x - s * 0.25, y + s * 0.36, x + s * 0.3, y + s * 0.38, x + s * 0.5, y);
  cairo_close_path(cr);
  inked(cr, body, g);
  cairo_new_path(cr);
  cairo_rectangle(cr, x - s * 0.05, y - s * 0.3, s * 0.1, s * 0.6);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  cairo_fill(cr);
  cairo_arc(cr, x + s * 0.27, y - s * 0.06, s * 0.07, 0, kTau);
  setSource(cr, g.line);
  cairo_fill(cr);
}

void shoal(cairo_t* cr, double s, const GlyphLook& g) {
  // A shoal rushing in: the call brings a whole wave of fish.
  for (int i = 0; i < 3; ++i) {
    cairo_new_path(cr);
    // The three speed streaks lie at -0.45 s, 0 and 0.45 s, the same heights as the three fish
    // below.
    const double y = (-0.45 + i * 0.45) * s;
    cairo_move_to(cr, -s * 0.95, y);
    cairo_line_to(cr, -s * 0.62, y);
    cairo_set_line_width(cr, s * 0.07);
    setSource(cr, withAlpha(g.accent, 0.8));
    cairo_stroke(cr);
  }
  littleFish(cr, s * 0.05, -s * 0.45, s * 0.55, {1, 0.6, 0.2, 1}, g);
  littleFish(cr, s * 0.05, s * 0.45, s * 0.55, {1, 0.6, 0.2, 1}, g);
  // The larger leading fish comes last so that it lies over the two smaller ones where they meet.
  littleFish(cr, s * 0.3, 0, s * 0.7, {1, 0.82, 0.25, 1}, g);
}

void cross(cairo_t* cr, double s, const GlyphLook& g) {
  cairo_new_path(cr);
  cairo_move_to(cr, -s * 0.45, -s * 0.45);
  cairo_line_to(cr, s * 0.45, s * 0.45);
  cairo_move_to(cr, s * 0.45, -s * 0.45);
  cairo_line_to(cr, -s * 0.45, s * 0.45);
  inkedLine(cr, s * 0.26, g.ink, g);
}

void plusMinus(cairo_t* cr, double s, const GlyphLook& g, bool plus) {
  cairo_new_path(cr);
  cairo_move_to(cr, -s * 0.5, 0);
  cairo_line_to(cr, s * 0.5, 0);
  // The upright joins the same path as the bar, so one stroke outlines the whole plus without a
  // seam in the middle.
  if (plus) {
    cairo_move_to(cr, 0, -s * 0.5);
    cairo_line_to(cr, 0, s * 0.5);
  }
  inkedLine(cr, s * 0.26, g.ink, g);
}

void letters(cairo_t* cr, double s, const GlyphLook& g, const std::string& text) {
  const TextFace face(latinFontPath());
  // One character gets 1.5 s and longer text 0.95 s. The size is counted in bytes, so a single
  // non-ASCII UTF-8 character takes the smaller size.
  useFace(cr, face, s * (text.size() > 1 ? 0.95 : 1.5));
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  cairo_new_path(cr);
  // Centres the visible ink rather than the advance box. With width 20 and x_bearing 2 the pen
  // starts at -12 and the ink spans -10 to 10; the height is handled the same way.
  cairo_move_to(cr, -ext.width / 2 - ext.x_bearing, -ext.height / 2 - ext.y_bearing);
  cairo_text_path(cr, text.c_str());
  inked(cr, g.ink, g);
}

// Maps the table's glyph name to its routine. An unknown name draws nothing and reports nothing,
// leaving a bare badge; p is needed only for the text glyph.
void drawGlyph(cairo_t* cr, const std::string& glyph, double s, const GlyphLook& g, const ParamSet& p) {
  if (glyph == "speaker-on")
    speaker(cr, s, g, true);
  else if (glyph == "speaker-off")
    speaker(cr, s, g, false);
  else if (glyph == "home")
    house(cr, s, g);
  else if (glyph == "more")
    more(cr, s, g);
  else if (glyph == "exchange")
    exchange(cr, s, g);
  else if (glyph == "chest")
    chest(cr, s, g);
  else if (glyph == "gift")
    gift(cr, s, g);
  else if (glyph == "trophy")
    trophy(cr, s, g);
  else if (glyph == "bomb")
    bomb(cr, s, g);
  else if (glyph == "snowflake")
    snowflake(cr, s, g);
  else if (glyph == "shoal")
    shoal(cr, s, g);
  else if (glyph == "close")
    cross(cr, s, g);
  else if (glyph == "plus")
    plusMinus(cr, s, g, true);
  else if (glyph == "minus")
    plusMinus(cr, s, g, false);
  else if (glyph == "text")
    letters(cr, s, g, p.word("text", "?"));
}

// A badge: circle or rounded square with rim, gradient face, gloss and a symbol.
void paintIcon(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  // ParamSet stores JSON booleans as 1 and 0, so both true and a non-zero number count as pressed.
  const bool pressed = p.num("pressed", 0) != 0;
  Rgba top = p.color("top", {0.35, 0.75, 1.0, 1});
  Rgba bottom = p.color("bottom", {0.1, 0.35, 0.8, 1});
  if (pressed) {
    top = darker(top, 0.2);
    bottom = darker(bottom, 0.2);
  }
  const Rgba rim = p.color("rim", {1, 0.95, 0.8, 1});
  const Rgba line = p.color("line", {0.08, 0.12, 0.3, 1});
  const std::string shape = p.word("shape", "circle");
  const double cx = w / 2, cy = h / 2;
  // The margin of 1.5 keeps the edge off the canvas border, and a pressed badge shrinks by as much
  // again: at 100 x 100, r is 48.5, or 47 when pressed.
  const double r = std::min(w, h) / 2 - 1.5 - (pressed ? 1.5 : 0);
  const double rimW = std::max(2.5, r * 0.12);
  // Builds the badge outline moved outwards by grow, or inwards when it is negative. The corner
  // radius changes by the same amount, which keeps the bands evenly wide around rounded corners.
  // Any shape word but "rounded" gives a circle here.
  auto body = [&](double grow) {
    cairo_new_path(cr);
    if (shape == "rounded")
      roundRectPath(cr, cx - r - grow, cy - r - grow, 2 * (r + grow), 2 * (r + grow), r * 0.35 + grow);
    else
      cairo_arc(cr, cx, cy, r + grow, 0, kTau);
  };
  // The badge is stacked from the outside in, each smaller body covering the middle of the last.
  // For r = 48.5 the radii are 48.5 dark edge, 47 rim, about 41.2 dark line and 40.2 face. Shape
  // "none" leaves just the symbol.
  if (shape != "none") {
    body(0);
    setSource(cr, line);
    cairo_fill(cr);
    body(-1.5);
    const Pattern rg = linearPattern(0, cy - r, 0, cy + r);
    addStop(rg, 0, rim);
    addStop(rg, 1, darker(rim, 0.35));
    setSource(cr, rg);
    cairo_fill(cr);
    body(-1.5 - rimW);
    setSource(cr, line);
    cairo_fill(cr);
    body(-2.5 - rimW);
    const Pattern fg = radialPattern(cx, cy - r * 0.5, r * 0.1, cx, cy, r * 1.1);
    addStop(fg, 0, lighter(top, 0.25));
    addStop(fg, 0.5, top);
    addStop(fg, 1, bottom);
    setSource(cr, fg);
    cairo_fill(cr);
    // Gloss over the upper half.
    cairo_save(cr);
    // The gloss ellipse reaches above the face, so it is clipped to the face to stay off the rim.
    // The restore below lifts the clip again before the symbol is drawn.
    body(-2.5 - rimW);
    cairo_clip(cr);
    ellipsePath(cr, cx, cy - r * 0.55, r * 0.85, r * 0.5);
    const Pattern gl = linearPattern(0, cy - r, 0, cy - r * 0.1);
    addStop(gl, 0, {1, 1, 1, pressed ? 0.3 : 0.5});
    addStop(gl, 1, {1, 1, 1, 0.02});
    setSource(cr, gl);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  GlyphLook g;
  g.ink = p.color("ink", {1, 1, 1, 1});
  g.line = p.color("inkLine", line);
  g.accent = p.color("accent", {1, 0.35, 0.3, 1});
  g.lw = std::max(1.0, r * 0.045);
  cairo_save(cr);
  // Moves the origin to the badge centre, where the symbols expect it. A pressed symbol also drops
  // by one pixel.
  cairo_translate(cr, cx, cy + (pressed ? 1 : 0));
  drawGlyph(cr, p.word("glyph", "more"), r * p.num("glyphScale", 0.62), g, p);
  cairo_restore(cr);
}

}  // namespace

// Assignment replaces any routine already registered as "icon".
void registerIconPainters(std::map<std::string, Painter>& map) { map["icon"] = paintIcon; }

}  // namespace art
