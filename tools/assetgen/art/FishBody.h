#pragma once
// The bending spine of one swim frame. Everything on a fish is placed in body coordinates
// (u along the fish: 0 nose .. 1 tail tip; v across in pixels, + to the fish's right) and mapped
// through the spine, so fins, patterns and eyes flex with the body. The nose points up (-y);
// the origin is the middle of the straight fish.
#include <cairo.h>

#include "art/ParamSet.h"

namespace art {

struct Pt {
  double x = 0, y = 0;
};

class FishBody {
 public:
  // t: the phase of the swim cycle in [0, 1); the spine wave is periodic in t.
  FishBody(const ParamSet& p, double length, double t);

  double length() const { return length_; }
  double tailStart() const { return tailStart_; }
  double maxHalfWidth() const { return width_; }
  double phase() const { return t_; }

  double halfWidth(double u) const;  // pixels; 0 beyond the body
  double angle(double u) const;      // radians of the tail-ward direction, clockwise from +y
  Pt at(double u, double v) const;

  // A frame at body point (u, v) whose +y axis points along angle(u) + turn (radians) and whose
  // +x axis points to the fish's right (mirrored when mirror is true, for left-side parts).
  cairo_matrix_t frame(double u, double v, double turn, bool mirror) const;

  void outlinePath(cairo_t* cr) const;  // the body from nose to the tail root
  // Builds a band of the body between u0 and u1 and v0 .. v1 (shares of the half-width).
  void bandPath(cairo_t* cr, double u0, double u1, double v0, double v1) const;
  // Fills the current clip with a smooth across-body gradient: edge, mid, centre, mid, edge.
  void meshFill(cairo_t* cr, const Rgba& edge, const Rgba& mid, const Rgba& centre) const;

 private:
  double offset(double u) const;  // lateral spine displacement
  double slope(double u) const;   // d offset / du

  double length_;
  double t_;
  double width_;
  double peak_;
  double tailStart_;
  double peduncle_;
  double noseExp_;
  double backExp_;
  double amplitude_;
  double waves_;
  double headSway_;
  double headBump_;
  double headAt_;
  double headLen_;
};

}  // namespace art
