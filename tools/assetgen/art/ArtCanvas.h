#pragma once
// A cairo drawing surface with its context, freed together; reads back as a straight-alpha picture.
#include "art/RgbaImage.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace art {

class ArtCanvas {
 public:
  ArtCanvas(int width, int height);  // transparent, antialiased
  ~ArtCanvas();
  ArtCanvas(const ArtCanvas&) = delete;
  ArtCanvas& operator=(const ArtCanvas&) = delete;

  bool ok() const;  // false when cairo could not make the surface (reported on stderr)
  cairo_t* cr() const { return cr_; }
  int width() const { return width_; }
  int height() const { return height_; }

  RgbaImage toImage() const;

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

}  // namespace art
