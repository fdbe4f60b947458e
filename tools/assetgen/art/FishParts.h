#pragma once
// Drawing pieces the body plans share: fins, eyes, glossy highlights, outlines.
#include <cairo.h>

#include <string>

#include "art/ArtColor.h"
#include "art/ParamSet.h"

namespace art {

constexpr double kPi = 3.141592653589793;

struct FishLook {
  Rgba back, body, side, fin, outline, eye, pattern, accent;
  double line = 1.5;  // outline width in pixels
};

// The kind's colours ("colors.*") and an outline width that grows with its length.
FishLook lookOf(const ParamSet& p, double length);

// A fin in its own frame: root at the origin, reaching len along +y, width across x;
// +x is the leading edge. style: leaf, spines, flipper, claw, wing.
void drawFin(cairo_t* cr, const std::string& style, double len, double width, const FishLook& look, const Rgba& color);

// A cartoon eye of radius r looking along -y (ahead).
void drawEye(cairo_t* cr, double x, double y, double r, const FishLook& look);

// Fills the current path with a gradient along it and strokes it with the outline.
void fillAndOutline(cairo_t* cr, const Rgba& fill, double lineWidth, const Rgba& outline);

}  // namespace art
