// Coins, gems, gold ingots and the store's piles of them.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art/ArtRandom.h"
#include "art/ArtShapes.h"
#include "art/Painters.h"

namespace art {

namespace {

// Four tones of one metal, built by metalOf and shared by the coin and ingot painters. In their
// gradients, light faces the upper left or top and dark the far side. The dark tone also fills
// coin edges, and line draws outlines.
struct Metal {
  Rgba light, mid, dark, line;
};

// Only the main colour and the outline can be set by parameters. The light and dark tones are
// derived from whichever main colour was chosen, so recolouring a metal keeps its shading
// consistent. The outline falls back to a darker form of that same colour, not of the base.
Metal metalOf(const ParamSet& p, const std::string& prefix, const Rgba& base) {
  const Rgba mid = p.color(prefix + "color", base);
  return {lighter(mid, 0.55), mid, darker(mid, 0.4), p.color(prefix + "line", darker(mid, 0.7))};
}

// A coin lying tilted (ry < r): its edge shows below the face.
void flatCoin(cairo_t* cr, double cx, double cy, double r, double squash, const Metal& m) {
  // The edge gets thicker as the coin tilts flatter, plus 1.5 units so that small coins still show
  // one. With r = 50 and squash = 0.42, ry is 21 and thick is 50 * 0.22 * 0.748 + 1.5, about 9.7.
  const double ry = r * squash, thick = r * 0.22 * (1 - squash * 0.6) + 1.5;
  ellipsePath(cr, cx, cy + thick, r, ry);
  // The rectangle joins the lower ellipse to the widest points of the face. Its upper part needs
  // no trimming, because the face is painted over it later.
  cairo_rectangle(cr, cx - r, cy, 2 * r, thick);
  setSource(cr, m.dark);
  cairo_fill(cr);
  ellipsePath(cr, cx, cy + thick, r, ry);
  cairo_set_line_width(cr, 1.2);
  setSource(cr, m.line);
  cairo_stroke(cr);
  // Two separate vertical segments close the side wall. They sit at cx - r and cx + r, where both
  // ellipses run vertically, so they meet the outlines without a corner.
  cairo_move_to(cr, cx - r, cy);
  cairo_line_to(cr, cx - r, cy + thick);
  cairo_move_to(cr, cx + r, cy);
  cairo_line_to(cr, cx + r, cy + thick);
  cairo_stroke(cr);
  ellipsePath(cr, cx, cy, r, ry);
  const Pattern g = linearPattern(cx - r, cy - ry, cx + r, cy + ry);
  addStop(g, 0, m.light);
  addStop(g, 0.5, m.mid);
  addStop(g, 1, m.dark);
  setSource(cr, g);
  // Filling first and keeping the path lets the outline go on top at its full width.
  cairo_fill_preserve(cr);
  setSource(cr, m.line);
  cairo_stroke(cr);
  // Both radii shrink by the same factor, so the inner ring has the same tilt as the face.
  ellipsePath(cr, cx, cy, r * 0.72, ry * 0.72);
  cairo_set_line_width(cr, std::max(1.0, r * 0.08));
  setSource(cr, withAlpha(m.dark, 0.7));
  cairo_stroke(cr);
}

// A cut gem seen from the front.
void gem(cairo_t* cr, double cx, double cy, double s, const Rgba& c, double turn) {
  // The rotation applies to everything up to the matching restore, including the glint, so a
  // turned gem keeps its highlight on the same facet.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, turn);
  const Rgba line = darker(c, 0.65);
  // s is half the gem's width. For s = 100 the flat top runs from -55 to 55 at y = -50, the widest
  // points are at -100 and 100 at y = -5, and the tip is at y = 75.
  const double tw = s * 0.55, gw = s, crownY = -s * 0.3, girdleY = -s * 0.05, tip = s * 0.75;
  // Outline first, then the facets.
  cairo_new_path(cr);
  cairo_move_to(cr, -tw, crownY - s * 0.2);
  cairo_line_to(cr, tw, crownY - s * 0.2);
  cairo_line_to(cr, gw, girdleY);
  cairo_line_to(cr, 0, tip);
  cairo_line_to(cr, -gw, girdleY);
  cairo_close_path(cr);
  cairo_set_line_width(cr, std::max(1.5, s * 0.08));
  setSource(cr, line);
  // The stroke comes before the fill, so the fill hides its inner half and only the outer half
  // frames the gem.
  cairo_stroke_preserve(cr);
  setSource(cr, c);
  cairo_fill(cr);
  // One triangle and its brightness. A shade of zero or more lightens the gem colour by that
  // amount, a negative one darkens it.
  struct Facet {
    double x[3], y[3], shade;
  };
  const double top = crownY - s * 0.2;
  // The seven triangles tile the outline without gaps: four above the widest line and three below
  // that meet at the tip. They share the points at 0.3 * tw on either side, so moving one corner
  // means changing each triangle that uses it. The right-hand facets are the darkest of their
  // rows.
  const Facet facets[] = {
      {{-tw, -tw * 0.3, -gw}, {top, girdleY, girdleY}, 0.55},
      {{-tw, tw, -tw * 0.3}, {top, top, girdleY}, 0.75},
      {{tw, tw * 0.3, -tw * 0.3}, {top, girdleY, girdleY}, 0.35},
      {{tw, gw, tw * 0.3}, {top, girdleY, girdleY}, 0.1},
      {{-gw, -tw * 0.3, 0}, {girdleY, girdleY, tip}, 0.2},
      {{-tw * 0.3, tw * 0.3, 0}, {girdleY, girdleY, tip}, 0.45},
      {{tw * 0.3, gw, 0}, {girdleY, girdleY, tip}, -0.25},
  };
  for (const Facet& f : facets) {
    cairo_new_path(cr);
    cairo_move_to(cr, f.x[0], f.y[0]);
    cairo_line_to(cr, f.x[1], f.y[1]);
    cairo_line_to(cr, f.x[2], f.y[2]);
    cairo_close_path(cr);
    // darker takes a positive amount, hence the sign change: -0.25 becomes darker by 0.25.
    setSource(cr, f.shade >= 0 ? lighter(c, f.shade) : darker(c, -f.shade));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(0.6, s * 0.03));
    setSource(cr, withAlpha(lighter(c, 0.8), 0.7));
    cairo_stroke(cr);
  }
  starPath(cr, -tw * 0.5, top + s * 0.12, s * 0.22, s * 0.05, 4, 0);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Paints body, rim and dome in that order, each hiding part of the one before. The shape is not
// centred on cy: it reaches from cy - 0.44 * h at the top of the dome to cy + 0.45 * h at the
// bottom of the body.
void ingot(cairo_t* cr, double cx, double cy, double w, double h, const Metal& m) {
  // Boat-shaped gold ingot with a domed middle.
  cairo_new_path(cr);
  cairo_move_to(cr, cx - w * 0.5, cy - h * 0.15);
  cairo_curve_to(cr, cx - w * 0.3, cy - h * 0.05, cx + w * 0.3, cy - h * 0.05, cx + w * 0.5, cy - h * 0.15);
  cairo_curve_to(cr, cx + w * 0.42, cy + h * 0.35, cx + w * 0.25, cy + h * 0.45, cx, cy + h * 0.45);
  cairo_curve_to(cr, cx - w * 0.25, cy + h * 0.45, cx - w * 0.42, cy + h * 0.35, cx - w * 0.5, cy - h * 0.15);
  cairo_close_path(cr);
  verticalGradient(cr, cy - h * 0.15, cy + h * 0.45, m.mid, m.dark);
  // This width also serves the rim and dome outlines, as neither sets its own.
  cairo_set_line_width(cr, std::max(1.5, w * 0.03));
  cairo_fill_preserve(cr);
  setSource(cr, m.line);
  cairo_stroke(cr);
  // Rim seen from above.
  ellipsePath(cr, cx, cy - h * 0.1, w * 0.44, h * 0.14);
  verticalGradient(cr, cy - h * 0.25, cy, m.light, m.mid);
  cairo_fill_preserve(cr);
  setSource(cr, m.line);
  cairo_stroke(cr);
  // Dome.
  ellipsePath(cr, cx, cy - h * 0.2, w * 0.22, h * 0.24);
  // The inner circle has radius 0 and lies up and to the left of the dome's centre, which moves
  // the bright spot off centre and makes the dome look round.
  const Pattern g = radialPattern(cx - w * 0.07, cy - h * 0.32, 0, cx, cy - h * 0.2, w * 0.24);
  addStop(g, 0, {1, 1, 0.9, 1});
  addStop(g, 0.4, m.light);
  addStop(g, 1, m.mid);
  setSource(cr, g);
  cairo_fill_preserve(cr);
  setSource(cr, m.line);
  cairo_stroke(cr);
  ellipsePath(cr, cx - w * 0.3, cy + h * 0.15, w * 0.06, h * 0.08);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
  cairo_fill(cr);
}

// A coin turning about its vertical axis; t is the phase of one full turn.
void paintCoin(cairo_t* cr, const ParamSet& p, double w, double h, double t) {
  const Metal m = metalOf(p, "", {1, 0.78, 0.15, 1});
  // The margin of 2 leaves room for the outline, half of which falls outside the radius.
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 2;
  const double a = kTau * t;
  const double sx = std::cos(a);
  // The face never gets narrower than a tenth of its width. Without this floor the cosine would
  // reach about 0 at a quarter turn, and cairo_scale with a zero factor puts the context into an
  // error state.
  const double face = std::max(std::fabs(sx), 0.1);
  // The sign carries the side on which the edge appears. At t = 0 it is 0 and the coin is seen
  // flat. At t = 0.25 it is 0.2 * r, and at t = 0.75 it is -0.2 * r, so the edge changes sides.
  const double thick = r * 0.2 * std::sin(a);
  // The edge shows on the side the coin turns away from.
  ellipsePath(cr, cx + thick * 0.5, cy, r * face, r);
  // Face and edge are shifted apart by half the thickness each way. With r = 50 and t = 0.25, the
  // edge ellipse is centred 5 to the right, the face 5 to the left, and this rectangle fills from
  // 0 to 5.
  cairo_rectangle(cr, cx + std::min(0.0, thick * 0.5), cy - r, std::fabs(thick * 0.5), 2 * r);
  setSource(cr, m.dark);
  cairo_fill(cr);
  ellipsePath(cr, cx + thick * 0.5, cy, r * face, r);
  cairo_set_line_width(cr, 1.5);
  setSource(cr, m.line);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, cx - thick * 0.5, cy);
  cairo_scale(cr, face, 1);
  cairo_arc(cr, 0, 0, r, 0, kTau);
  const Pattern g = linearPattern(-r, -r, r, r);
  addStop(g, 0, m.light);
  addStop(g, 0.45, m.mid);
  addStop(g, 1, m.dark);
  // The source is set while the scale is active, so the gradient is squeezed together with the
  // face.
  setSource(cr, g);
  cairo_fill_preserve(cr);
  // The path survives the restore but the scale does not, so the outline is stroked with a round
  // pen of even width. The ring and the emblem below use the same order.
  cairo_restore(cr);
  cairo_set_line_width(cr, 1.6);
  setSource(cr, m.line);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, cx - thick * 0.5, cy);
  cairo_scale(cr, face, 1);
  cairo_arc(cr, 0, 0, r * 0.74, 0, kTau);
  cairo_restore(cr);
  // The ring thins as the coin turns: for r = 50 it is 5.5 wide face-on and 1 wide at the
  // narrowest.
  cairo_set_line_width(cr, std::max(1.0, r * 0.1 * face + 0.5));
  setSource(cr, withAlpha(m.dark, 0.8));
  cairo_stroke(cr);
  // Emblem: a star on the front, a square hole ring on the back.
  cairo_save(cr);
  cairo_translate(cr, cx - thick * 0.5, cy);
  cairo_scale(cr, face * (sx >= 0 ? 1 : -1), 1);
  // The front shows during the first and last quarter of the turn, the back in between.
  if (sx >= 0) {
    starPath(cr, 0, r * 0.03, r * 0.5, r * 0.22, 5, 0);
  } else {
    roundRectPath(cr, -r * 0.28, -r * 0.28, r * 0.56, r * 0.56, r * 0.08);
  }
  cairo_restore(cr);
  setSource(cr, m.light);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.2);
  setSource(cr, m.line);
  cairo_stroke(cr);
  // A glint that travels over the face.
  const double gx = cx - thick * 0.5 + (0.5 - t) * r * face;
  starPath(cr, gx - r * 0.3 * face, cy - r * 0.45, r * 0.25, r * 0.06, 4, 0);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9 * face);
  cairo_fill(cr);
}

void paintGem(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  const Rgba c = p.color("color", {0.3, 0.8, 1, 1});
  // The glow is laid down before the gem, which then covers its centre.
  softDot(cr, w / 2, h / 2, std::min(w, h) * 0.5, withAlpha(lighter(c, 0.5), 0.45));
  gem(cr, w / 2, h * 0.5, std::min(w, h) * 0.38, c, 0);
}

void paintIngot(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  const Metal m = metalOf(p, "", {1, 0.75, 0.15, 1});
  // With a 100 by 100 picture the ingot spans about 4 to 96 across and 10 to 95 down. The centre
  // at 0.52 makes up for the shape's uneven reach around cy.
  ingot(cr, w / 2, h * 0.52, w * 0.92, h * 0.95, m);
}

// A store pack: coins or gems heaped up, in a bag or a chest for the big packs.
void paintPile(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  // Any word other than "diamond" gives coins.
  const bool gems = p.word("item", "gold") == "diamond";
  const Metal gold = metalOf(p, "", {1, 0.78, 0.15, 1});
  const Rgba gemColor = p.color("gemColor", {0.3, 0.8, 1, 1});
  const std::string container = p.word("container", "none");
  const int count = p.whole("count", 5);
  // This one generator serves the heap, the gem colours and the sparkles, so adding or removing a
  // draw changes everything drawn after it.
  ArtRandom rnd(static_cast<uint32_t>(p.whole("seed", 7)));
  softDot(cr, w / 2, h * 0.55, w * 0.5, p.color("glow", withAlpha(gems ? lighter(gemColor, 0.5) : gold.light, 0.5)));
  const double cx = w / 2, base = h * 0.85;
  if (container == "chest") {
    const Rgba wood = {0.6, 0.32, 0.12, 1};
    const Rgba line = {0.2, 0.08, 0.02, 1};
    // Lid behind the treasure.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - w * 0.4, h * 0.48);
    cairo_curve_to(cr, cx - w * 0.38, h * 0.12, cx + w * 0.38, h * 0.12, cx + w * 0.4, h * 0.48);
    cairo_close_path(cr);
    verticalGradient(cr, h * 0.12, h * 0.5, lighter(wood, 0.2), darker(wood, 0.2));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    setSource(cr, line);
    cairo_stroke(cr);
  }
  // The heap: back rows first so the front overlaps.
  const double spread = container == "none" ? w * 0.36 : w * 0.3;
  // A loose heap grows with count: with 5 items its top is at 0.675 * h, with 20 at 0.45 * h. In a
  // bag or chest the top is fixed to suit the opening.
  const double heapTop =
      container == "chest" ? h * 0.36 : (container == "bag" ? h * 0.3 : h * (0.75 - 0.06 * count / 4.0));
  struct Item {
    double x, y, s, turn;
  };
  std::vector<Item> items;
  for (int i = 0; i < count; ++i) {
    // f runs from 0 at the back to 1 at the front. A single item goes in the middle, which also
    // avoids dividing by zero.
    const double f = count > 1 ? static_cast<double>(i) / (count - 1) : 0.5;
    const double y = heapTop + (base - heapTop) * (0.15 + 0.7 * f) * (container == "none" ? 1 : 0.55);
    // Back rows use 35% of the spread and the front row all of it, which gives the heap its slope.
    const double half = spread * (0.35 + 0.65 * f);
    items.push_back({cx + rnd.range(-half, half), y, rnd.range(0.85, 1.1), rnd.range(-0.35, 0.35)});
  }
  // Items at equal height keep the order in which they were made, so their overlap is settled.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.y < b.y; });
  if (container == "bag") {
    // A sack, open at the top, the heap spilling out of it.
    const Rgba cloth = {0.75, 0.5, 0.25, 1};
    cairo_new_path(cr);
    cairo_move_to(cr, cx - w * 0.22, h * 0.38);
    cairo_curve_to(cr, cx - w * 0.5, h * 0.55, cx - w * 0.45, h * 0.92, cx, h * 0.92);
    cairo_curve_to(cr, cx + w * 0.45, h * 0.92, cx + w * 0.5, h * 0.55, cx + w * 0.22, h * 0.38);
    cairo_close_path(cr);
    const Pattern g = radialPattern(cx - w * 0.1, h * 0.55, 4, cx, h * 0.65, w * 0.45);
    addStop(g, 0, lighter(cloth, 0.3));
    addStop(g, 1, darker(cloth, 0.35));
    setSource(cr, g);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    cairo_set_source_rgb(cr, 0.25, 0.12, 0.03);
    cairo_stroke(cr);
    ellipsePath(cr, cx, h * 0.4, w * 0.24, h * 0.07);
    setSource(cr, darker(cloth, 0.5));
    cairo_fill(cr);
  }
  for (const Item& it : items) {
    if (gems) {
      const Rgba c = rnd.unit() < 0.2 ? p.color("gemColor2", {1, 0.4, 0.7, 1}) : gemColor;
      gem(cr, it.x, it.y, w * 0.11 * it.s * p.num("itemScale", 1), c, it.turn * 0.6);
    } else {
      // For a coin, turn changes the tilt instead of rotating it: squash stays between 0.38 and
      // 0.52.
      flatCoin(cr, it.x, it.y, w * 0.12 * it.s * p.num("itemScale", 1), 0.45 + 0.2 * it.turn, gold);
    }
  }
  // Stacks standing in front.
  for (const ParamSet& st : p.list("stacks")) {
    const int n = st.whole("n", 4);
    const double x = w * st.num("x", 0.5), y = h * st.num("y", 0.8);
    // Stacks grow upwards from y, so each coin covers most of the face below it. They are gold
    // even in a gem pile.
    for (int k = 0; k < n; ++k) flatCoin(cr, x, y - k * w * 0.045, w * 0.12, 0.42, gold);
  }
  if (container == "chest") {
    const Rgba wood = {0.6, 0.32, 0.12, 1};
    const Rgba band = {0.98, 0.78, 0.3, 1};
    const Rgba line = {0.2, 0.08, 0.02, 1};
    cairo_new_path(cr);
    // The front of the chest comes after heap and stacks and hides their lower parts, so the
    // treasure seems to lie inside.
    roundRectPath(cr, cx - w * 0.42, h * 0.55, w * 0.84, h * 0.38, 6);
    verticalGradient(cr, h * 0.55, h * 0.93, lighter(wood, 0.15), darker(wood, 0.3));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    setSource(cr, line);
    cairo_stroke(cr);
    for (int s = -1; s <= 1; s += 2) {
      cairo_rectangle(cr, cx + s * w * 0.3 - w * 0.04, h * 0.55, w * 0.08, h * 0.38);
      setSource(cr, band);
      cairo_fill_preserve(cr);
      cairo_set_line_width(cr, 1.5);
      setSource(cr, line);
      cairo_stroke(cr);
    }
    roundRectPath(cr, cx - w * 0.07, h * 0.6, w * 0.14, h * 0.15, 4);
    setSource(cr, band);
    cairo_fill_preserve(cr);
    setSource(cr, line);
    cairo_stroke(cr);
  }
  // Sparkles.
  for (int i = 0; i < 3 + count / 4; ++i) {
    // Integer division gives 4 sparkles for a count of 5 and 8 for 20. They lie over everything,
    // the container included.
    const double x = rnd.range(w * 0.15, w * 0.85), y = rnd.range(h * 0.15, h * 0.7);
    const double s = rnd.range(4, 8);
    starPath(cr, x, y, s, s * 0.22, 4, 0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill(cr);
  }
}

}  // namespace

void registerTreasurePainters(std::map<std::string, Painter>& map) {
  // Assignment replaces a painter already stored under the same name.
  map["coin"] = paintCoin;
  map["gem"] = paintGem;
  map["ingot"] = paintIngot;
  map["pile"] = paintPile;
}

}  // namespace art
