/*
 * Turns a handful of shape and swim numbers into a bent fish outline for one moment of the swim
 * cycle. A travelling sine wave gives the spine's sideways shift and its slope; the slope gives
 * the local direction, and at() combines both to map body coordinates to pixels. The path, band
 * and mesh builders sample at() and halfWidth() along the fish, so all of them bend alike. The
 * object does not change after construction.
 */
#include "art/FishBody.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

// The clamps keep tailStart_ at least 0.05 behind peak_, and peak_ at 0.05 or more, because
// halfWidth divides by both distances. tailStart_ reads peak_, so peak_ must stay declared before
// it.
FishBody::FishBody(const ParamSet& p, double length, double t)
    : length_(length),
      t_(t),
      width_(p.num("body.width", 0.18) * length),
      peak_(std::clamp(p.num("body.peak", 0.35), 0.05, 0.9)),
      tailStart_(std::clamp(p.num("body.tail", 0.75), peak_ + 0.05, 1.0)),
      peduncle_(p.num("body.peduncle", 0.03) * length),
      noseExp_(p.num("body.nose", 0.5)),
      backExp_(p.num("body.back", 1.0)),
      amplitude_(p.num("swim.amplitude", 0.05)),
      waves_(p.num("swim.waves", 0.8)),
      headSway_(p.num("swim.head", 0.12)),
      headBump_(p.num("body.head", 0)),
      headAt_(p.num("body.headAt", 0.07)),
      headLen_(std::max(0.01, p.num("body.headLength", 0.05))) {}

// The swing grows with the square of u, from the headSway_ share at the nose to the full amplitude
// at u = 1.
double FishBody::offset(double u) const {
  const double env = headSway_ + (1 - headSway_) * u * u;
  return amplitude_ * length_ * env * std::sin(kTwoPi * (t_ - waves_ * u));
}

// The exact derivative of offset by the product rule; change the two together, or parts will no
// longer stand square to the spine.
double FishBody::slope(double u) const {
  const double env = headSway_ + (1 - headSway_) * u * u;
  const double envSlope = 2 * (1 - headSway_) * u;
  const double ph = kTwoPi * (t_ - waves_ * u);
  return amplitude_ * length_ * (envSlope * std::sin(ph) - env * kTwoPi * waves_ * std::cos(ph));
}

double FishBody::halfWidth(double u) const {
  if (u < 0 || u > tailStart_) return 0;
  // A head wider than the neck behind it (dragons, eels): a bump on the profile.
  const double d = (u - headAt_) / headLen_;
  // The last factor brings the bump down to zero at the nose tip, so the outline still closes in a
  // point.
  const double bump = headBump_ * width_ * std::exp(-d * d) * std::min(1.0, u / (headAt_ * 0.5 + 1e-6));
  if (u < peak_) {
    const double q = (peak_ - u) / peak_;
    return width_ * std::pow(std::max(0.0, 1 - q * q), noseExp_) + bump;
  }
  // Half a cosine wave leads from width_ at the peak to peduncle_ at the tail root, and meets the
  // front curve without a step.
  const double q = (u - peak_) / (tailStart_ - peak_);
  return peduncle_ + (width_ - peduncle_) * std::pow(0.5 + 0.5 * std::cos(q * 3.141592653589793), backExp_) + bump;
}

double FishBody::angle(double u) const { return std::atan2(slope(u), length_); }

Pt FishBody::at(double u, double v) const {
  const double a = angle(u);
  return {offset(u) + v * std::cos(a), (u - 0.5) * length_ - v * std::sin(a)};
}

// Both axes have length 1, so sizes drawn in the frame remain pixels.
cairo_matrix_t FishBody::frame(double u, double v, double turn, bool mirror) const {
  const Pt o = at(u, v);
  const double a = angle(u) + turn;
  const double s = mirror ? -1 : 1;
  cairo_matrix_t m;
  // x axis (across) = s * (cos a, -sin a); y axis (tail-ward) = (sin a, cos a).
  cairo_matrix_init(&m, s * std::cos(a), -s * std::sin(a), std::sin(a), std::cos(a), o.x, o.y);
  return m;
}

void FishBody::outlinePath(cairo_t* cr) const {
  const int steps = 56;
  cairo_new_path(cr);
  for (int i = 0; i <= steps; ++i) {
    const double u = tailStart_ * i / steps;
    const Pt p = at(u, halfWidth(u));
    if (i == 0)
      cairo_move_to(cr, p.x, p.y);
    else
      cairo_line_to(cr, p.x, p.y);
  }
  for (int i = steps; i >= 0; --i) {
    const double u = tailStart_ * i / steps;
    const Pt p = at(u, -halfWidth(u));
    cairo_line_to(cr, p.x, p.y);
  }
  cairo_close_path(cr);
}

void FishBody::bandPath(cairo_t* cr, double u0, double u1, double v0, double v1) const {
  const int steps = 24;
  cairo_new_path(cr);
  for (int i = 0; i <= steps; ++i) {
    const double u = u0 + (u1 - u0) * i / steps;
    // The floor of 0.02 of the width keeps a band from collapsing where the body has no width.
    const Pt p = at(u, v1 * std::max(halfWidth(u), width_ * 0.02));
    if (i == 0)
      cairo_move_to(cr, p.x, p.y);
    else
      cairo_line_to(cr, p.x, p.y);
  }
  for (int i = steps; i >= 0; --i) {
    const double u = u0 + (u1 - u0) * i / steps;
    const Pt p = at(u, v0 * std::max(halfWidth(u), width_ * 0.02));
    cairo_line_to(cr, p.x, p.y);
  }
  cairo_close_path(cr);
}

// The patches reach past the outline on purpose, at the sides and both ends, so no bare edge
// shows. The caller must have clipped to the body first.
void FishBody::meshFill(cairo_t* cr, const Rgba& edge, const Rgba& mid, const Rgba& centre) const {
  static const double across[5] = {-1.08, -0.5, 0.0, 0.5, 1.08};
  const Rgba* colors[5] = {&edge, &mid, &centre, &mid, &edge};
  const Pattern mesh = meshPattern();
  const int steps = 28;
  auto corner = [&](int patchCorner, int col) {
    const Rgba& c = *colors[col];
    cairo_mesh_pattern_set_corner_color_rgba(mesh.get(), patchCorner, c.r, c.g, c.b, c.a);
  };
  for (int i = 0; i < steps; ++i) {
    const double ua = tailStart_ * i / steps - (i == 0 ? 0.02 : 0);
    const double ub = tailStart_ * (i + 1) / steps + (i + 1 == steps ? 0.02 : 0);
    const double ha = std::max(halfWidth(std::max(0.0, ua)), width_ * 0.3) * 1.1;
    const double hb = std::max(halfWidth(std::min(tailStart_, ub)), width_ * 0.3) * 1.1;
    for (int c = 0; c < 4; ++c) {
      const Pt p0 = at(ua, across[c] * ha), p1 = at(ua, across[c + 1] * ha);
      const Pt p2 = at(ub, across[c + 1] * hb), p3 = at(ub, across[c] * hb);
      cairo_mesh_pattern_begin_patch(mesh.get());
      cairo_mesh_pattern_move_to(mesh.get(), p0.x, p0.y);
      cairo_mesh_pattern_line_to(mesh.get(), p1.x, p1.y);
      cairo_mesh_pattern_line_to(mesh.get(), p2.x, p2.y);
      cairo_mesh_pattern_line_to(mesh.get(), p3.x, p3.y);
      corner(0, c);
      corner(1, c + 1);
      corner(2, c + 1);
      corner(3, c);
      cairo_mesh_pattern_end_patch(mesh.get());
    }
  }
  setSource(cr, mesh);
  cairo_paint(cr);
}

}  // namespace art
