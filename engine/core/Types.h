/*
 * Holds vectors, sizes, rectangles, colours and 2D transforms as small copyable values with public
 * fields and no shared state. Vector operators return new values, apart from the compound ones,
 * which change the left side. A Transform maps points, combines with another transform and
 * inverts, and its bounds feeds a box's corners through apply to get an upright Rect back.
 * Equality is exact, field by field, so floats that differ only by rounding compare unequal.
 */
#pragma once
// Plain value types shared by the whole engine. Units: design points, degrees, seconds.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace reef {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(const Vec2& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(const Vec2& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

  float length() const { return std::sqrt(x * x + y * y); }
  float distance(const Vec2& o) const { return (*this - o).length(); }
};

struct Size {
  float width = 0.0f;
  float height = 0.0f;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
  constexpr bool operator!=(const Size& o) const { return !(*this == o); }
};

struct Rect {
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}

  constexpr float minX() const { return origin.x; }
  constexpr float minY() const { return origin.y; }
  constexpr float maxX() const { return origin.x + size.width; }
  constexpr float maxY() const { return origin.y + size.height; }
  // All four edges count as inside: a rectangle from 0 to 10 contains the point at 10, and so does
  // a neighbour starting at 10. A negative width or height contains nothing.
  constexpr bool contains(const Vec2& p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  // The rectangles meet unless a gap parts them on some axis. The comparisons are strict, so two
  // that only share an edge or a corner do intersect.
  constexpr bool intersects(const Rect& o) const {
    return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
  }
};

struct Rgb {
  uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct Rgba {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

enum class BlendMode { Normal, Additive };

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Transform {
  // The defaults form the identity, which leaves every point where it is.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this ∘ o: apply o first, then this.
  constexpr Transform operator*(const Transform& o) const {
    // The offset of o passes through this matrix before tx and ty are added, so order matters.
    // Scale 2 with tx 5, times a plain shift of 3, gives tx 2*3+5 = 11; the other way round gives
    // 5+3 = 8.
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Transform inverse() const {
    const float det = a * d - b * c;
    // A zero determinant flattens the plane and has no inverse, so the caller gets the identity
    // instead of a division by zero.
    if (det == 0.0f) return {};
    const float id = 1.0f / det;
    // The offset is undone in the inverted matrix's own scale: scale 2 with tx 10 has determinant
    // 4 and inverts to scale 0.5 with tx -20*0.25 = -5.
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
  }
  // The upright rectangle around a box of `size` at the origin, once transformed.
  Rect bounds(const Size& size) const {
    const Vec2 corners[4] = {apply({0, 0}), apply({size.width, 0}), apply({0, size.height}),
                             apply({size.width, size.height})};
    // A turn or a flip can make any corner the extreme one, so all four are compared. A 4 by 2 box
    // turned with a=0, b=1, c=-1, d=0 spans x from -2 to 0 and y from 0 to 4.
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vec2& p : corners) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
  }
};

}  // namespace reef
