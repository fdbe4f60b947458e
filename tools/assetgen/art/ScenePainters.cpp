// The underwater backgrounds: seabed, rocks, weed, coral, light and bubbles, scattered from a seed.
// Decoration keeps to the sides and corners so the middle, where the fish swim, stays clear.
#include <algorithm>
#include <cmath>
#include <vector>

#include "art/ArtRandom.h"
#include "art/ArtShapes.h"
#include "art/Painters.h"

namespace art {

namespace {

struct Spot {
  double x, y;
};

// A point near the picture's border (inside the visible area), where decoration may sit.
Spot edgeSpot(ArtRandom& rnd, double w, double h, double margin) {
  // The first draw picks the side: 35% bottom, 20% top, 23% left, 22% right. Two more place the
  // point, x before y because braces fix the order, so a call uses up three numbers.
  const double side = rnd.unit();
  if (side < 0.35) return {rnd.range(88, w - 88), rnd.range(h - 40 - margin, h - 40)};  // bottom
  if (side < 0.55) return {rnd.range(88, w - 88), rnd.range(40, 40 + margin * 0.6)};    // top
  if (side < 0.78) return {rnd.range(88, 88 + margin), rnd.range(40, h - 40)};          // left
  return {rnd.range(w - 88 - margin, w - 88), rnd.range(40, h - 40)};                   // right
}

// Lays a lumpy closed outline around (cx, cy), flattened to 0.8 of its width, and leaves it as the
// current path for the caller to fill or stroke. It takes n numbers from rnd, so a second call
// with the same centre and radius gives another outline.
void blobPath(cairo_t* cr, ArtRandom& rnd, double cx, double cy, double r, int n, double rough) {
  std::vector<Spot> pts;
  for (int i = 0; i < n; ++i) {
    const double a = kTau * i / n;
    const double rr = r * (1 + rnd.range(-rough, rough));
    pts.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr * 0.8});
  }
  cairo_new_path(cr);
  for (int i = 0; i < n; ++i) {
    const Spot& a = pts[i];
    const Spot& b = pts[(i + 1) % n];
    const Spot mid = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    if (i == 0) {
      const Spot& z = pts[n - 1];
      // Starts halfway between the last and the first corner, the point where the final curve
      // ends, so the outline closes without a straight piece.
      cairo_move_to(cr, (z.x + a.x) / 2, (z.y + a.y) / 2);
    }
    // Both control points are the corner itself, and the curve runs from edge middle to edge
    // middle, so neighbouring curves meet in the same direction without a kink.
    cairo_curve_to(cr, a.x, a.y, a.x, a.y, mid.x, mid.y);
  }
  cairo_close_path(cr);
}

void sand(cairo_t* cr, ArtRandom& rnd, const ParamSet& p, double w, double h) {
  const Rgba c = p.color("sand", {0.75, 0.72, 0.55, 1});
  const int patches = p.whole("sandPatches", 7);
  for (int i = 0; i < patches; ++i) {
    const double x = rnd.range(0, w), y = rnd.range(0, h), r = rnd.range(140, 320);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // The scale covers the gradient as well as the circle: the patch becomes a wide ellipse whose
    // alpha reaches 0 right at its rim, so no edge shows.
    cairo_scale(cr, 1.6, 1);
    const Pattern g = radialPattern(0, 0, 0, 0, 0, r);
    addStop(g, 0, withAlpha(c, 0.5));
    addStop(g, 0.6, withAlpha(c, 0.25));
    addStop(g, 1, withAlpha(c, 0));
    setSource(cr, g);
    cairo_arc(cr, 0, 0, r, 0, kTau);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  // Ripple marks.
  const int ripples = p.whole("ripples", 60);
  for (int i = 0; i < ripples; ++i) {
    const double x = rnd.range(0, w), y = rnd.range(0, h), len = rnd.range(30, 90);
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + len * 0.3, y - 6, x + len * 0.7, y + 6, x + len, y);
    cairo_set_line_width(cr, rnd.range(1.5, 3));
    setSource(cr, withAlpha(lighter(c, 0.4), 0.16));
    cairo_stroke(cr);
  }
}

void caustics(cairo_t* cr, ArtRandom& rnd, const ParamSet& p, double w, double h) {
  // A web of light from the waves above: soft wide strands with a brighter core, fading
  // towards the bottom where the water is deeper.
  const double cell = p.num("causticCell", 70);
  const double alpha = p.num("causticAlpha", 0.07);
  // Rows and columns start one cell outside the picture and run past its far side, so the shifted
  // blobs leave no bare strip along the borders.
  for (double y = -cell; y < h + cell; y += cell * 0.85) {
    // Falls from 1.1 at the top through 0.75 halfway to 0.4 at the bottom; the clamp holds these
    // limits for rows outside the picture.
    const double fade = 1.1 - 0.7 * std::clamp(y / h, 0.0, 1.0);
    for (double x = -cell; x < w + cell; x += cell) {
      // Rows whose y / cell truncates to an odd number move half a cell sideways, which breaks up
      // the columns. With cell 70, the row at y = 108.5 gives 1 and moves 35 to the right.
      const double cx = x + rnd.range(-cell * 0.35, cell * 0.35) + (static_cast<int>(y / cell) % 2) * cell * 0.5;
      const double cy = y + rnd.range(-cell * 0.35, cell * 0.35);
      blobPath(cr, rnd, cx, cy, cell * rnd.range(0.32, 0.52), 7, 0.35);
      const double a = alpha * fade * rnd.range(0.4, 1.2);
      cairo_set_line_width(cr, 5);
      cairo_set_source_rgba(cr, 0.85, 1, 1, a * 0.45);
      cairo_stroke_preserve(cr);
      cairo_set_line_width(cr, 1.6);
      cairo_set_source_rgba(cr, 1, 1, 1, a);
      cairo_stroke(cr);
    }
  }
  // Pools of light where the strands gather.
  for (int i = 0; i < p.whole("lightPools", 6); ++i) {
    softDot(cr, rnd.range(w * 0.1, w * 0.9), rnd.range(h * 0.05, h * 0.6), rnd.range(90, 180),
            {1, 1, 0.9, p.num("poolAlpha", 0.1)});
  }
}

// A beam widens 2.2 times on its way down and is shifted by slant. With h 1000, x 100, width 50
// and the default slant it covers 100 to 150 at the top and 450 to 560 at the bottom, where its
// alpha has faded to 0.
void rays(cairo_t* cr, ArtRandom& rnd, const ParamSet& p, double w, double h) {
  const int n = p.whole("rays", 6);
  for (int i = 0; i < n; ++i) {
    const double x = rnd.range(-w * 0.1, w * 0.9);
    const double width = rnd.range(40, 120);
    const double slant = p.num("raySlant", 0.35) * h;
    cairo_new_path(cr);
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + width, 0);
    cairo_line_to(cr, x + width * 2.2 + slant, h);
    cairo_line_to(cr, x + slant, h);
    cairo_close_path(cr);
    const Pattern g = linearPattern(0, 0, 0, h);
    addStop(g, 0, {1, 1, 0.95, p.num("rayAlpha", 0.14)});
    addStop(g, 1, {1, 1, 0.95, 0});
    setSource(cr, g);
    cairo_fill(cr);
  }
}

void rock(cairo_t* cr, ArtRandom& rnd, const Rgba& c, double x, double y, double r) {
  // Shadow, body with light from the upper left, a highlight, moss dots.
  blobPath(cr, rnd, x + r * 0.15, y + r * 0.2, r * 1.05, 9, 0.18);
  cairo_set_source_rgba(cr, 0, 0.02, 0.08, 0.3);
  cairo_fill(cr);
  blobPath(cr, rnd, x, y, r, 9, 0.2);
  // The small inner circle sits up and to the left but inside the outer one, so the gradient is
  // defined everywhere. Bumps reaching past r * 1.1 keep the last, darkest colour.
  const Pattern g = radialPattern(x - r * 0.35, y - r * 0.4, r * 0.1, x, y, r * 1.1);
  addStop(g, 0, lighter(c, 0.35));
  addStop(g, 0.6, c);
  addStop(g, 1, darker(c, 0.45));
  setSource(cr, g);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 3);
  setSource(cr, darker(c, 0.6));
  cairo_stroke(cr);
  ellipsePath(cr, x - r * 0.3, y - r * 0.35, r * 0.3, r * 0.14);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
  cairo_fill(cr);
  // Moss radii run from 2 to r * 0.12, so r has to be above about 17. paintSeabed passes 28 to 60,
  // which puts the upper limit between 3.4 and 7.2.
  for (int i = 0; i < 5; ++i) {
    cairo_new_path(cr);
    cairo_arc(cr, x + rnd.range(-r * 0.6, r * 0.6), y + rnd.range(-r * 0.4, r * 0.5), rnd.range(2, r * 0.12), 0, kTau);
    cairo_set_source_rgba(cr, 0.3, 0.6, 0.3, 0.45);
    cairo_fill(cr);
  }
}

void weed(cairo_t* cr, ArtRandom& rnd, const Rgba& c, double x, double y, double len) {
  const int blades = 3 + static_cast<int>(rnd.unit() * 3);
  for (int b = 0; b < blades; ++b) {
    const double lean = rnd.range(-0.6, 0.6);
    const double bl = len * rnd.range(0.6, 1.0);
    const double wv = rnd.range(10, 22);
    std::vector<Spot> spine;
    const int steps = 14;
    for (int i = 0; i <= steps; ++i) {
      const double s = static_cast<double>(i) / steps;
      // Sway and lean both grow with s, so the root stays at (x, y) and the tip moves most. Adding
      // b to the phase keeps the blades of a tuft from swaying alike.
      spine.push_back({x + std::sin(s * 7 + b) * wv * s + lean * bl * s, y - bl * s});
    }
    cairo_new_path(cr);
    for (int i = 0; i <= steps; ++i) {
      // Half the blade's width: 10 at the root, 1 at the tip. The outline climbs the left side
      // here and comes back down the right side in the next loop.
      const double wd = 9 * (1 - static_cast<double>(i) / steps) + 1;
      if (i == 0)
        cairo_move_to(cr, spine[i].x - wd, spine[i].y);
      else
        cairo_line_to(cr, spine[i].x - wd, spine[i].y);
    }
    for (int i = steps; i >= 0; --i) {
      const double wd = 9 * (1 - static_cast<double>(i) / steps) + 1;
      cairo_line_to(cr, spine[i].x + wd, spine[i].y);
    }
    cairo_close_path(cr);
    const Rgba bc = mix(c, lighter(c, 0.3), rnd.unit());
    verticalGradient(cr, y - bl, y, lighter(bc, 0.25), darker(bc, 0.3));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    setSource(cr, darker(bc, 0.55));
    cairo_stroke(cr);
  }
}

void coral(cairo_t* cr, ArtRandom& rnd, const Rgba& c, double x, double y, double size) {
  // A branching coral: recursive forks drawn as thick rounded strokes.
  struct Branch {
    double x, y, a, len, width;
    int depth;
  };
  // The trunk points up, give or take 0.2 radians: y grows downwards, so up is minus a quarter
  // turn.
  std::vector<Branch> stack = {{x, y, -kTau / 4 + rnd.range(-0.2, 0.2), size * 0.45, size * 0.13, 0}};
  std::vector<Branch> all;
  while (!stack.empty()) {
    const Branch b = stack.back();
    stack.pop_back();
    all.push_back(b);
    // Depths 0 to 3 give 1 + 2 + 4 + 8 = 15 branches. With size 100 their lengths are 45, 32.4,
    // 23.3 and 16.8.
    if (b.depth >= 3) continue;
    const double ex = b.x + std::cos(b.a) * b.len, ey = b.y + std::sin(b.a) * b.len;
    for (int k = -1; k <= 1; k += 2) {
      stack.push_back({ex, ey, b.a + k * rnd.range(0.3, 0.6), b.len * 0.72, b.width * 0.75, b.depth + 1});
    }
  }
  // A pass covers the whole coral before the next begins, so the dark outline of one branch cannot
  // cut across the body of another at a fork. A trunk 13 wide is stroked at 18, then 13, then 5.2
  // for the highlight.
  for (int pass = 0; pass < 3; ++pass) {
    for (const Branch& b : all) {
      cairo_new_path(cr);
      cairo_move_to(cr, b.x, b.y);
      cairo_line_to(cr, b.x + std::cos(b.a) * b.len, b.y + std::sin(b.a) * b.len);
      cairo_set_line_width(cr, b.width + (pass == 0 ? 5 : (pass == 1 ? 0 : -b.width * 0.6)));
      if (pass == 0)
        setSource(cr, darker(c, 0.55));
      else if (pass == 1)
        setSource(cr, c);
      else
        setSource(cr, withAlpha(lighter(c, 0.45), 0.8));
      cairo_stroke(cr);
    }
  }
}

void starfish(cairo_t* cr, double x, double y, double r, double turn, const Rgba& c) {
  starPath(cr, x, y, r, r * 0.45, 5, turn);
  verticalGradient(cr, y - r, y + r, lighter(c, 0.3), darker(c, 0.2));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  setSource(cr, darker(c, 0.55));
  cairo_stroke(cr);
  for (int i = 0; i < 5; ++i) {
    const double a = turn - kTau / 4 + kTau * i / 5;
    // The stroke or fill before this has emptied the path, so the arc starts afresh and no line
    // joins it to the previous dot.
    cairo_arc(cr, x + std::cos(a) * r * 0.45, y + std::sin(a) * r * 0.45, r * 0.07, 0, kTau);
    cairo_set_source_rgba(cr, 1, 1, 0.9, 0.8);
    cairo_fill(cr);
  }
}

void shell(cairo_t* cr, double x, double y, double r, double turn, const Rgba& c) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, turn);
  cairo_new_path(cr);
  cairo_move_to(cr, -r * 0.25, r * 0.5);
  cairo_curve_to(cr, -r * 1.1, -r * 0.1, -r * 0.5, -r * 0.9, 0, -r * 0.9);
  cairo_curve_to(cr, r * 0.5, -r * 0.9, r * 1.1, -r * 0.1, r * 0.25, r * 0.5);
  cairo_close_path(cr);
  verticalGradient(cr, -r, r, lighter(c, 0.4), darker(c, 0.15));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.8);
  setSource(cr, darker(c, 0.5));
  cairo_stroke(cr);
  // Five ribs fan out from one point near the base. They form a single path and reuse the
  // outline's colour and line width, which are still set.
  for (int i = -2; i <= 2; ++i) {
    cairo_move_to(cr, 0, r * 0.45);
    cairo_line_to(cr, i * r * 0.28, -r * 0.78);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

void bubbles(cairo_t* cr, ArtRandom& rnd, const ParamSet& p, double w, double h) {
  const int n = p.whole("bubbles", 40);
  for (int i = 0; i < n; ++i) {
    const Spot s = edgeSpot(rnd, w, h, 160);
    const double r = rnd.range(3, 11);
    cairo_new_path(cr);
    cairo_arc(cr, s.x, s.y, r, 0, kTau);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_stroke(cr);
    cairo_arc(cr, s.x - r * 0.35, s.y - r * 0.35, r * 0.25, 0, kTau);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_fill(cr);
  }
}

// Paints from back to front: water, sand, light web, clusters, finds, rays, bubbles, vignette. One
// generator serves them in that order, so a changed count or an extra draw in an early step moves
// everything scattered after it. The unnamed last argument has no effect on the picture.
void paintSeabed(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  ArtRandom rnd(static_cast<uint32_t>(p.whole("seed", 1)));
  const Rgba top = p.color("waterTop", {0.1, 0.55, 0.75, 1});
  const Rgba bottom = p.color("waterBottom", {0.03, 0.2, 0.45, 1});
  verticalGradient(cr, 0, h, top, bottom);
  cairo_paint(cr);
  sand(cr, rnd, p, w, h);
  caustics(cr, rnd, p, w, h);

  // Rocks with weed and coral, in clusters along the sides.
  const Rgba rockColor = p.color("rock", {0.35, 0.4, 0.5, 1});
  const Rgba weedColor = p.color("weed", {0.2, 0.65, 0.35, 1});
  const std::vector<double>& coralHues = p.numbers("coral");
  const int clusters = p.whole("clusters", 7);
  for (int c = 0; c < clusters; ++c) {
    const Spot s = edgeSpot(rnd, w, h, 120);
    // Drawn before the plants although the rocks come last; moving it would change the numbers the
    // plants get.
    const int rocks = 1 + static_cast<int>(rnd.unit() * 3);
    for (int k = 0; k < 2; ++k)
      weed(cr, rnd, weedColor, s.x + rnd.range(-60, 60), s.y + rnd.range(-10, 20), rnd.range(70, 140));
    if (!coralHues.empty()) {
      // The list is flat, three numbers to a colour. With 7 numbers, 7 / 3 = 2 colours can be
      // picked, at index 0 or 3, and the seventh is ignored. The check below skips the coral when
      // the list holds fewer than three.
      const size_t pick = static_cast<size_t>(rnd.unit() * (coralHues.size() / 3)) * 3;
      if (pick + 2 < coralHues.size()) {
        const Rgba cc = {coralHues[pick], coralHues[pick + 1], coralHues[pick + 2], 1};
        coral(cr, rnd, cc, s.x + rnd.range(-50, 50), s.y + rnd.range(0, 30), rnd.range(70, 120));
      }
    }
    // Rocks go on top of weed and coral so that they cover the feet of the plants.
    for (int k = 0; k < rocks; ++k) {
      rock(cr, rnd, mix(rockColor, darker(rockColor, 0.3), rnd.unit()), s.x + rnd.range(-50, 50),
           s.y + rnd.range(-25, 25), rnd.range(28, 60));
    }
  }
  // Small finds on the sand.
  const int finds = p.whole("finds", 8);
  for (int i = 0; i < finds; ++i) {
    const Spot s = edgeSpot(rnd, w, h, 200);
    if (i % 2 == 0)
      starfish(cr, s.x, s.y, rnd.range(14, 24), rnd.range(0, 1), p.color("starfish", {1, 0.5, 0.3, 1}));
    else
      shell(cr, s.x, s.y, rnd.range(10, 18), rnd.range(-1, 1), p.color("shell", {1, 0.85, 0.75, 1}));
  }
  rays(cr, rnd, p, w, h);
  bubbles(cr, rnd, p, w, h);
  // Vignette: the corners sink into deep water.
  const Pattern v = radialPattern(w / 2, h / 2, h * 0.35, w / 2, h / 2, w * 0.65);
  addStop(v, 0, {0, 0, 0, 0});
  addStop(v, 1, withAlpha(darker(bottom, 0.6), p.num("vignette", 0.45)));
  setSource(cr, v);
  cairo_paint(cr);
}

}  // namespace

void registerScenePainters(std::map<std::string, Painter>& map) { map["seabed"] = paintSeabed; }

}  // namespace art
