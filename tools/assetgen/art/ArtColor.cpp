/*
 * Parses hex colours into doubles from 0 to 1, shades them by mixing, and hands them to cairo as
 * plain sources or gradient stops. Patterns come back as owning pointers, so callers never destroy
 * them by hand.
 */
#include "art/ArtColor.h"

#include <cairo.h>

#include <cctype>

namespace art {

namespace {

int hexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace

bool parseColor(const std::string& text, Rgba& c) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  // Alpha starts at 1, so the six-digit form comes out opaque.
  double parts[4] = {0, 0, 0, 1};
  const size_t count = (text.size() - 1) / 2;
  for (size_t k = 0; k < count; ++k) {
    const int hi = hexDigit(text[1 + 2 * k]);
    const int lo = hexDigit(text[2 + 2 * k]);
    if (hi < 0 || lo < 0) return false;
    // Two digits make one channel: "80" is 8 * 16 + 0 = 128, stored as about 0.502.
    parts[k] = (hi * 16 + lo) / 255.0;
  }
  c = {parts[0], parts[1], parts[2], parts[3]};
  return true;
}

// t is not clamped here, so values outside 0 to 1 extrapolate; lighter and darker clamp it first.
Rgba mix(const Rgba& a, const Rgba& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The white takes c's own alpha, so only the colour moves: 0.2 with t 0.25 becomes 0.4.
Rgba lighter(const Rgba& c, double t) { return mix(c, {1, 1, 1, c.a}, clamp01(t)); }

Rgba darker(const Rgba& c, double t) { return mix(c, {0, 0, 0, c.a}, clamp01(t)); }

Rgba withAlpha(const Rgba& c, double a) { return {c.r, c.g, c.b, clamp01(a)}; }

void setSource(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void addStop(const Pattern& p, double offset, const Rgba& c) {
  cairo_pattern_add_color_stop_rgba(p.get(), offset, c.r, c.g, c.b, c.a);
}

// The context takes its own reference, so the caller may drop p straight afterwards.
void setSource(cairo_t* cr, const Pattern& p) { cairo_set_source(cr, p.get()); }

Pattern linearPattern(double x0, double y0, double x1, double y1) {
  return Pattern(cairo_pattern_create_linear(x0, y0, x1, y1));
}

Pattern radialPattern(double cx0, double cy0, double r0, double cx1, double cy1, double r1) {
  return Pattern(cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1));
}

Pattern meshPattern() { return Pattern(cairo_pattern_create_mesh()); }

}  // namespace art
