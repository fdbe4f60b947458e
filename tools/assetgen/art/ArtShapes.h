#pragma once
// Paths and fills shared by the picture families.
#include <cairo.h>

#include "art/ArtColor.h"

namespace art {

constexpr double kTau = 6.283185307179586;

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);

// Vertical gradient from top to bottom colour over [y0, y1] set as the source.
void verticalGradient(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom);
// A radial gradient of c fading to transparent, painted as a soft dot.
void softDot(cairo_t* cr, double cx, double cy, double r, const Rgba& c);
// Glossy top highlight inside a rounded rect.
void glossBand(cairo_t* cr, double x, double y, double w, double h, double r, double strength);

}  // namespace art
