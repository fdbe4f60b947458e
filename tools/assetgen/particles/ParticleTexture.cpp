/*
 * Paints one square particle picture with cairo and returns it as plain RGBA bytes. The public
 * entry point settles size and colour, opens an image surface and passes its context to the
 * painter chosen by the "shape" text. The painters share one radial-gradient helper for their
 * glows and work in fractions of half the picture size, so a shape scales with the size. Settings
 * such as the core or the number of points are clamped, while a bad size, colour or shape name is
 * refused with an error. The finished pixels are then converted from cairo's layout in a single
 * pass.
 */
#include "particles/ParticleTexture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

namespace assetgen {

namespace {

// These three deleters let unique_ptr release cairo objects, so the early returns below need no
// cleanup code of their own.
struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct PatternDeleter {
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

// Channels are 0..1 and not premultiplied, which is what cairo's rgba calls expect; cairo
// premultiplies when it paints.
struct Color01 {
  double r, g, b, a;
};

Color01 toUnit(Rgba c) { return {c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0}; }

// A radial glow whose alpha falls as (1 - t)^power beyond the core; several stops make
// the curve smooth instead of linear.
void softDisc(cairo_t* cr, double cx, double cy, double radius, Color01 c, double core, double power) {
  // Both circles share a centre and the inner one has radius 0, so a stop's offset is the distance
  // from the centre as a fraction of the radius.
  PatternPtr pat(cairo_pattern_create_radial(cx, cy, 0.0, cx, cy, radius));
  const int stops = 12;
  for (int i = 0; i <= stops; ++i) {
    const double t = static_cast<double>(i) / stops;
    // With core 0.15 and power 2, the stop at t = 0.5 gets (1 - 0.35 / 0.85)^2, about 0.35 of the
    // alpha. At t = 1 the base is 0, so for a positive power the disc fades out completely at its
    // edge.
    const double fall = t <= core ? 1.0 : std::pow(1.0 - (t - core) / (1.0 - core), power);
    cairo_pattern_add_color_stop_rgba(pat.get(), t, c.r, c.g, c.b, c.a * fall);
  }
  cairo_set_source(cr, pat.get());
  cairo_arc(cr, cx, cy, radius, 0.0, 2.0 * M_PI);
  cairo_fill(cr);
}

void drawSoft(cairo_t* cr, int size, const JsonParams& p, Color01 c) {
  const double h = size / 2.0;
  // Capping core at 0.95 keeps the last stop (t = 1) outside the core; a core of 1 would leave
  // full alpha up to the rim and a hard edge.
  softDisc(cr, h, h, h, c, std::clamp(p.number("core", 0.15), 0.0, 0.95), p.number("power", 2.0));
}

void drawStar(cairo_t* cr, int size, const JsonParams& p, Color01 c) {
  const double h = size / 2.0;
  const int points = std::clamp(p.integer("points", 4), 2, 12);
  const double inner = std::clamp(p.number("inner", 0.12), 0.02, 0.9);
  const double glow = std::clamp(p.number("glow", 0.45), 0.0, 1.0);
  // The glow is painted first so that the spikes lie on top of it.
  if (glow > 0.0) softDisc(cr, h, h, h * glow, {c.r, c.g, c.b, c.a * 0.7}, 0.0, 1.6);
  // Spikes point up first so a four-pointed sparkle stands upright.
  cairo_new_path(cr);
  // Vertices alternate between tip and notch, so 4 points give 8 vertices 45 degrees apart. The
  // start at -pi/2 is straight up because cairo's y axis points down.
  for (int i = 0; i < points * 2; ++i) {
    const double angle = -M_PI / 2.0 + M_PI * i / points;
    // The factor 0.98 keeps the tips just inside the picture: at size 32 they reach 15.68 of the
    // 16 pixels from centre to edge.
    const double r = (i % 2 == 0) ? h * 0.98 : h * inner;
    const double x = h + r * std::cos(angle), y = h + r * std::sin(angle);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  PatternPtr pat(cairo_pattern_create_radial(h, h, 0.0, h, h, h));
  // The centre stop is white whatever the colour, so a tinted star keeps a bright middle and takes
  // on its own colour from 35% of the radius.
  cairo_pattern_add_color_stop_rgba(pat.get(), 0.0, 1.0, 1.0, 1.0, c.a);
  cairo_pattern_add_color_stop_rgba(pat.get(), 0.35, c.r, c.g, c.b, c.a);
  cairo_pattern_add_color_stop_rgba(pat.get(), 1.0, c.r, c.g, c.b, c.a * 0.2);
  cairo_set_source(cr, pat.get());
  cairo_fill(cr);
}

void drawBubble(cairo_t* cr, int size, const JsonParams& p, Color01 c) {
  const double h = size / 2.0;
  const double rim = std::clamp(p.number("rim", 0.12), 0.02, 0.5);
  // Clear inside, brightest at the rim, as a thin film looks.
  PatternPtr body(cairo_pattern_create_radial(h, h, 0.0, h, h, h - 0.5));
  cairo_pattern_add_color_stop_rgba(body.get(), 0.0, c.r, c.g, c.b, c.a * 0.08);
  cairo_pattern_add_color_stop_rgba(body.get(), 0.65, c.r, c.g, c.b, c.a * 0.15);
  // With the default rim of 0.12, alpha climbs to 0.55 at 0.88 of the radius, peaks at 0.95 at
  // 0.952, then drops to 0 at the edge for a soft outline.
  cairo_pattern_add_color_stop_rgba(body.get(), 1.0 - rim, c.r, c.g, c.b, c.a * 0.55);
  cairo_pattern_add_color_stop_rgba(body.get(), 1.0 - rim * 0.4, c.r, c.g, c.b, c.a * 0.95);
  cairo_pattern_add_color_stop_rgba(body.get(), 1.0, c.r, c.g, c.b, 0.0);
  cairo_set_source(cr, body.get());
  cairo_arc(cr, h, h, h - 0.5, 0.0, 2.0 * M_PI);
  cairo_fill(cr);
  // Highlight up and to the left, where light from the surface falls.
  softDisc(cr, h * 0.62, h * 0.58, h * 0.28, {1.0, 1.0, 1.0, c.a}, 0.25, 1.5);
  cairo_set_line_width(cr, size * 0.05);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, c.a * 0.8);
  // The arc runs from 189 to 243 degrees, which is left to upper left because angles grow
  // clockwise on screen.
  cairo_arc(cr, h, h, h * 0.72, M_PI * 1.05, M_PI * 1.35);
  cairo_stroke(cr);
}

void drawPuff(cairo_t* cr, int size, const JsonParams& p, Color01 c) {
  const double h = size / 2.0;
  const int lumps = std::clamp(p.integer("lumps", 7), 1, 24);
  // A fixed little generator, so the cloud is the same every run.
  uint32_t state = static_cast<uint32_t>(p.integer("seed", 7)) * 2654435761u + 1u;
  // Unsigned arithmetic wraps at 32 bits by definition, so the sequence does not vary by platform.
  // Dropping the low 8 bits leaves 24, and dividing by 2^24 gives a value from 0 up to but not
  // including 1.
  const auto next = [&state]() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  };
  softDisc(cr, h, h, h * 0.85, {c.r, c.g, c.b, c.a * 0.6}, 0.15, 1.4);
  for (int i = 0; i < lumps; ++i) {
    // Each lump takes its numbers in the order angle, distance, radius; swapping the calls changes
    // the picture for a given seed. Distance is at most 0.4 h and radius at most 0.55 h, so a lump
    // stays within 0.95 h of the centre.
    const double angle = next() * 2.0 * M_PI, dist = h * (0.1 + 0.3 * next());
    const double r = h * (0.35 + 0.2 * next());
    softDisc(cr, h + dist * std::cos(angle), h + dist * std::sin(angle), r, {c.r, c.g, c.b, c.a * 0.5}, 0.05, 1.8);
  }
}

}  // namespace

// The size is stored before it is checked, so after a failure it may hold the refused value; rgba
// is left untouched unless the drawing succeeds.
bool ParticleTexture::draw(const JsonParams& p, int& size, std::vector<uint8_t>& rgba, std::string& error) {
  size = p.integer("size", 32);
  if (size < 4 || size > 512) {
    error = "texture size must be 4..512";
    return false;
  }
  bool colorOk = true;
  const Color01 c = toUnit(p.color("color", Rgba{255, 255, 255, 255}, &colorOk));
  if (!colorOk) {
    error = "texture colour is not \"#rrggbb\" or \"#rrggbbaa\"";
    return false;
  }
  const std::string shape = p.text("shape", "");
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
  // Cairo reports failure through an error surface rather than a null pointer, so the status has
  // to be asked for.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    error = "cairo cannot make a surface";
    return false;
  }
  {
    // The context lives in its own block so that it is gone before the pixels are read.
    ContextPtr cr(cairo_create(surface.get()));
    if (shape == "soft")
      drawSoft(cr.get(), size, p, c);
    else if (shape == "star")
      drawStar(cr.get(), size, p, c);
    else if (shape == "bubble")
      drawBubble(cr.get(), size, p, c);
    else if (shape == "puff")
      drawPuff(cr.get(), size, p, c);
    else {
      error = "unknown texture shape \"" + shape + "\" (soft, star, bubble, puff)";
      return false;
    }
  }
  // Cairo requires a flush before the surface memory is read directly, or pending drawing could be
  // missed.
  cairo_surface_flush(surface.get());
  // cairo keeps premultiplied native-endian ARGB; the page format is straight RGBA.
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  rgba.assign(static_cast<size_t>(size) * size * 4, 0);
  for (int y = 0; y < size; ++y) {
    // Rows are found by stride, not by size * 4, because cairo chooses the row length.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < size; ++x) {
      const uint32_t px = row[x];
      const uint32_t a = px >> 24;
      uint8_t* o = &rgba[(static_cast<size_t>(y) * size + x) * 4];
      if (a == 0) {
        o[0] = o[1] = o[2] = 255;  // white under clear pixels: no dark fringe when filtered
        continue;
      }
      // Divides the alpha back out, with a / 2 added to round to nearest: v = 64 at a = 128 gives
      // (16320 + 64) / 128 = 128. The branch above has already ruled out a = 0.
      const auto un = [a](uint32_t v) { return static_cast<uint8_t>(std::min<uint32_t>(255, (v * 255 + a / 2) / a)); };
      o[0] = un((px >> 16) & 0xFF);
      o[1] = un((px >> 8) & 0xFF);
      o[2] = un(px & 0xFF);
      o[3] = static_cast<uint8_t>(a);
    }
  }
  return true;
}

}  // namespace assetgen
