#pragma once
// Colours of the art tables: "#rrggbb" or "#rrggbbaa", mixed and shaded in straight alpha.
#include <cairo.h>

#include <memory>
#include <string>

namespace art {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

// False (and c untouched) for anything that is not a well-formed hex colour.
bool parseColor(const std::string& text, Rgba& c);

Rgba mix(const Rgba& a, const Rgba& b, double t);
Rgba lighter(const Rgba& c, double t);  // towards white
Rgba darker(const Rgba& c, double t);   // towards black
Rgba withAlpha(const Rgba& c, double a);

void setSource(cairo_t* cr, const Rgba& c);

// An owned cairo pattern, destroyed with its holder.
struct PatternRelease {
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using Pattern = std::unique_ptr<cairo_pattern_t, PatternRelease>;
Pattern linearPattern(double x0, double y0, double x1, double y1);
Pattern radialPattern(double cx0, double cy0, double r0, double cx1, double cy1, double r1);
Pattern meshPattern();

void addStop(const Pattern& p, double offset, const Rgba& c);
// Makes p the source of cr.
void setSource(cairo_t* cr, const Pattern& p);

}  // namespace art
