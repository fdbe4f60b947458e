#pragma once
// Colours of the art tables: "#rrggbb" or "#rrggbbaa", mixed and shaded in straight alpha.
#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;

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
void addStop(cairo_pattern_t* p, double offset, const Rgba& c);

}  // namespace art
