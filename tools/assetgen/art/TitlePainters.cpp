// The title logos and the wave banners: bold cartoon lettering drawn from font outlines.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art/ArtRandom.h"
#include "art/ArtShapes.h"
#include "art/Painters.h"
#include "art/TextFace.h"

namespace art {

namespace {

// Splits text by the lead byte, so a letter of several bytes stays whole: 0xC3 >> 5 is 6, two
// bytes; 0xE4 >> 4 is 14, three bytes. A stray byte counts as one, so the loop keeps moving, and
// substr cuts a sequence that runs past the end.
std::vector<std::string> utf8Chars(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

struct Lettering {
  std::string text;
  bool chinese = false;
  double size = 80;
  double tilt = 0.08;    // radians each letter rocks
  double bounce = 0.06;  // share of the size each letter bobs
  Rgba top, bottom, outline, rim, shadow;
  double outlineWidth = 0.16;  // share of the size
};

Lettering letteringOf(const ParamSet& p) {
  Lettering l;
  l.text = p.word("text", "");
  // Only the exact word "chinese" selects that font; anything else gives the Latin one.
  l.chinese = p.word("font", "latin") == "chinese";
  l.size = p.num("fontSize", 80);
  l.tilt = p.num("tilt", 0.08);
  l.bounce = p.num("bounce", 0.06);
  l.top = p.color("top", {1, 0.95, 0.35, 1});
  l.bottom = p.color("bottom", {1, 0.5, 0.1, 1});
  l.outline = p.color("outline", {0.1, 0.15, 0.45, 1});
  l.rim = p.color("rim", {1, 1, 1, 1});
  l.shadow = p.color("shadow", {0, 0.05, 0.2, 0.45});
  l.outlineWidth = p.num("outlineWidth", 0.16);
  return l;
}

// Draws the text centred on (cx, cy), fitted into maxWidth, each letter rocking and bobbing.
void drawLettering(cairo_t* cr, const Lettering& l, double cx, double cy, double maxWidth) {
  const TextFace face(l.chinese ? chineseFontPath() : latinFontPath());
  const std::vector<std::string> chars = utf8Chars(l.text);
  double size = l.size;
  useFace(cr, face, size);
  // First measures the text at the wanted size to learn how far it must shrink.
  double total = 0;
  std::vector<double> adv;
  for (const std::string& c : chars) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, c.c_str(), &e);
    adv.push_back(e.x_advance);
    total += e.x_advance;
  }
  // Only shrinks: a total of 1000 in a maxWidth of 800 gives 0.8, so size 80 becomes 64, while
  // shorter text keeps its size. Without letters total is 0 and the division is skipped.
  const double fit = total > maxWidth ? maxWidth / total : 1.0;
  size *= fit;
  useFace(cr, face, size);
  // Scaling the advances replaces a second measurement. That works because useFace turns metric
  // hinting off, so widths grow in proportion to the size.
  for (double& a : adv) a *= fit;
  total *= fit;
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  // y grows downwards, so the baseline lies below the centre. With ascent 60, descent 20 and the
  // Latin factor it is 40 * 0.5 * 0.75 = 15 below cy.
  const double baseline = cy + (fe.ascent - fe.descent) * 0.5 * (l.chinese ? 0.85 : 0.75);

  // Build each letter's path once per layer, in its own rocked frame.
  auto letterPaths = [&](double dx, double dy) {
    cairo_new_path(cr);
    double x = cx - total / 2;
    for (size_t i = 0; i < chars.size(); ++i) {
      // A space draws nothing but keeps its advance, and it still counts in i, so it affects which
      // way the next letter rocks.
      if (chars[i] == " ") {
        x += adv[i];
        continue;
      }
      const double rock = (i % 2 ? 1 : -1) * l.tilt;
      // Depends only on the index, so repeated calls put the letters in the same places and the
      // layers line up. The first four factors are 0, 0.95, -0.61 and -0.55.
      const double bob = std::sin(i * 1.9) * l.bounce * size;
      cairo_save(cr);
      // Moves the origin to the middle of the letter's baseline, the point it then rocks around.
      cairo_translate(cr, x + adv[i] / 2 + dx, baseline + bob + dy);
      cairo_rotate(cr, rock);
      cairo_move_to(cr, -adv[i] / 2, 0);
      cairo_text_path(cr, chars[i].c_str());
      // Path points are fixed when they are added, so the tilted letter survives the restore and
      // joins the one path that the layers below share.
      cairo_restore(cr);
      x += adv[i];
    }
  };
  const double ow = size * l.outlineWidth;
  // Shadow, outer outline, white rim, gradient face, gloss.
  letterPaths(size * 0.05, size * 0.08);
  cairo_set_line_width(cr, ow * 2.2);
  setSource(cr, l.shadow);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  letterPaths(0, 0);
  // A stroke is centred on the letter's edge, so half of it lies outside. With size 80 and the
  // default outline width, ow is 12.8: the outline reaches 12.8 out, the rim 5.8, and the gradient
  // face covers the inner halves.
  cairo_set_line_width(cr, ow * 2);
  setSource(cr, l.outline);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, ow * 0.9);
  setSource(cr, l.rim);
  cairo_stroke_preserve(cr);
  const double top = baseline - fe.ascent * 0.8, bottom = baseline + fe.descent * 0.2;
  verticalGradient(cr, top, bottom, l.top, l.bottom);
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  // Under the clip only the letters catch the gloss. It ends 38% of the way from top to bottom;
  // the extra size above covers letters that bob up, and cx * 4 is twice the picture's width for
  // centred text.
  cairo_rectangle(cr, 0, top - size, cx * 4, (bottom - top) * 0.38 + size);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
  cairo_fill(cr);
  cairo_restore(cr);
}

void bubble(cairo_t* cr, double x, double y, double r) {
  cairo_new_path(cr);
  cairo_arc(cr, x, y, r, 0, kTau);
  cairo_set_source_rgba(cr, 0.8, 0.95, 1, 0.35);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, std::max(1.5, r * 0.15));
  cairo_set_source_rgba(cr, 0.1, 0.2, 0.5, 0.9);
  cairo_stroke(cr);
  cairo_arc(cr, x - r * 0.35, y - r * 0.35, r * 0.28, 0, kTau);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_fill(cr);
}

// Six humps run left to right along y, then a flatter lower edge runs back, making one closed
// band. The humps rise only 0.75 * amp, because a curve does not reach its control points.
void wave(cairo_t* cr, double x0, double x1, double y, double amp, const Rgba& c, const Rgba& line) {
  cairo_new_path(cr);
  const int n = 6;
  const double step = (x1 - x0) / n;
  cairo_move_to(cr, x0, y);
  for (int i = 0; i < n; ++i) {
    const double a = x0 + step * i;
    cairo_curve_to(cr, a + step * 0.3, y - amp, a + step * 0.7, y - amp, a + step, y);
  }
  for (int i = n - 1; i >= 0; --i) {
    const double a = x0 + step * i;
    cairo_curve_to(cr, a + step * 0.7, y + amp * 0.4, a + step * 0.3, y + amp * 0.4, a, y + amp * 0.6);
  }
  cairo_close_path(cr);
  cairo_set_line_width(cr, 4);
  setSource(cr, line);
  // Stroked before the fill, which covers the inner half of the line and leaves 2 of its 4 units
  // showing.
  cairo_stroke_preserve(cr);
  verticalGradient(cr, y - amp, y + amp, lighter(c, 0.4), c);
  cairo_fill(cr);
}

// A little fish leaping over the title, nose towards angle (radians, 0 = right).
void leapingFish(cairo_t* cr, double x, double y, double s, double angle, const Rgba& body, const Rgba& line) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_new_path(cr);
  // The outline starts at the nose, on the positive x axis, runs over the back to the tail fin and
  // returns along the belly.
  cairo_move_to(cr, s * 0.55, 0);
  cairo_curve_to(cr, s * 0.35, -s * 0.42, -s * 0.3, -s * 0.4, -s * 0.45, 0);
  cairo_line_to(cr, -s * 0.8, -s * 0.3);
  cairo_curve_to(cr, -s * 0.72, -s * 0.1, -s * 0.72, s * 0.1, -s * 0.8, s * 0.3);
  cairo_line_to(cr, -s * 0.45, 0);
  cairo_curve_to(cr, -s * 0.3, s * 0.4, s * 0.35, s * 0.42, s * 0.55, 0);
  cairo_close_path(cr);
  cairo_set_line_width(cr, s * 0.12);
  setSource(cr, line);
  cairo_stroke_preserve(cr);
  verticalGradient(cr, -s * 0.4, s * 0.4, lighter(body, 0.35), body);
  cairo_fill(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, -s * 0.05, -s * 0.3);
  cairo_curve_to(cr, s * 0.05, -s * 0.1, s * 0.05, s * 0.1, -s * 0.05, s * 0.3);
  cairo_set_line_width(cr, s * 0.1);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  cairo_stroke(cr);
  cairo_arc(cr, s * 0.28, -s * 0.07, s * 0.08, 0, kTau);
  setSource(cr, line);
  cairo_fill(cr);
  cairo_restore(cr);
}

// A title: a wave swash under playful letters, with bubbles around them.
void paintLogo(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  const Lettering l = letteringOf(p);
  // The wave comes first so that the letters lie over it.
  wave(cr, w * 0.08, w * 0.92, h * 0.78, h * 0.1, p.color("wave", {0.2, 0.75, 1, 1}), l.outline);
  drawLettering(cr, l, w / 2, h * 0.45, w * 0.86);
  ArtRandom rnd(static_cast<uint32_t>(p.whole("seed", 5)));
  // Centre x as a share of w, then centre y and radius as shares of h. The seed affects only the
  // radii: with h 200, the first bubble gets 16 to 22.
  const double spots[][3] = {{0.05, 0.3, 0.05},   {0.1, 0.12, 0.03},  {0.94, 0.22, 0.045},
                             {0.89, 0.06, 0.025}, {0.97, 0.5, 0.025}, {0.03, 0.6, 0.03}};
  for (const auto& s : spots) bubble(cr, w * s[0], h * s[1], h * s[2] * rnd.range(1.6, 2.2));
  if (p.num("fish", 1) != 0) {
    leapingFish(cr, w * p.num("fishX", 0.9), h * p.num("fishY", 0.82), h * 0.16, -0.5,
                p.color("fishColor", {1, 0.55, 0.15, 1}), l.outline);
  }
  // A small star sparkle over the first letter.
  starPath(cr, w * 0.16, h * 0.16, h * 0.07, h * 0.02, 4, 0);
  cairo_set_source_rgba(cr, 1, 1, 0.9, 1);
  cairo_fill(cr);
}

// The banner that announces a fish wave: a ribbon with folded ends and the caption on it.
void paintBanner(cairo_t* cr, const ParamSet& p, double w, double h, double) {
  const Rgba ribbon = p.color("ribbon", {0.9, 0.2, 0.25, 1});
  const Rgba edge = p.color("edge", {1, 0.8, 0.3, 1});
  const Rgba line = p.color("line", {0.25, 0.05, 0.05, 1});
  const double fold = w * 0.09, top = h * 0.18, bottom = h * 0.82;
  // Folded tails behind.
  for (int s = -1; s <= 1; s += 2) {
    // Subtracting s times a distance moves inwards on both sides. With w 600, fold is 54: the left
    // tail runs from 2 to 86 with its notch at 27, and the band, starting at 54, hides its inner
    // end.
    const double x = s < 0 ? 0 : w;
    cairo_new_path(cr);
    cairo_move_to(cr, x - s * fold * 1.6, top + h * 0.12);
    cairo_line_to(cr, x - s * 2, top + h * 0.12);
    cairo_line_to(cr, x - s * fold * 0.5, (top + bottom) / 2 + h * 0.12);
    cairo_line_to(cr, x - s * 2, bottom + h * 0.12);
    cairo_line_to(cr, x - s * fold * 1.6, bottom + h * 0.12);
    cairo_close_path(cr);
    setSource(cr, darker(ribbon, 0.3));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setSource(cr, line);
    cairo_stroke(cr);
  }
  // Main band, slightly arched.
  cairo_new_path(cr);
  cairo_move_to(cr, fold, top);
  cairo_curve_to(cr, w * 0.35, top - h * 0.1, w * 0.65, top - h * 0.1, w - fold, top);
  cairo_line_to(cr, w - fold, bottom);
  cairo_curve_to(cr, w * 0.65, bottom - h * 0.1, w * 0.35, bottom - h * 0.1, fold, bottom);
  cairo_close_path(cr);
  verticalGradient(cr, top, bottom, lighter(ribbon, 0.25), darker(ribbon, 0.2));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 9);
  setSource(cr, line);
  cairo_stroke_preserve(cr);
  // The 5 wide edge colour over the 9 wide dark line leaves 2 units of dark on both sides.
  cairo_set_line_width(cr, 5);
  setSource(cr, edge);
  cairo_stroke(cr);
  // Little waves running along the band.
  for (int i = 0; i < 9; ++i) {
    // Nine centres, evenly spaced, from fold + 20 to the same distance from the right end. The
    // caption's maximum width below uses the same margins.
    const double x = fold + 20 + (w - 2 * fold - 40) * i / 8.0;
    cairo_new_path(cr);
    // From half a turn to a full turn is the upper half of the circle, because y grows downwards.
    cairo_arc(cr, x, bottom - h * 0.12, h * 0.05, kTau / 2, kTau);
    cairo_set_line_width(cr, 2.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_stroke(cr);
  }
  Lettering l = letteringOf(p);
  drawLettering(cr, l, w / 2, h * 0.47, w - 2 * fold - 40);
}

}  // namespace

void registerTitlePainters(std::map<std::string, Painter>& map) {
  map["logo"] = paintLogo;
  map["banner"] = paintBanner;
}

}  // namespace art
