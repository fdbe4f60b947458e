/*
 * Owns a cairo image surface and turns the finished drawing into straight-alpha bytes. Callers
 * paint through cr(), then toImage() flushes the surface and undoes cairo's premultiplied alpha.
 * Cairo keeps errors in its status, so ok() covers failed drawing as well as failed creation.
 */
#include "art/ArtCanvas.h"

#include <cairo.h>

#include <cstdio>
#include <cstring>

namespace art {

// A size of zero or less still gets a one-pixel surface, but ok() tests the requested size and
// stays false.
ArtCanvas::ArtCanvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width > 0 ? width : 1, height > 0 ? height : 1)),
      cr_(cairo_create(surface_)) {
  if (!ok()) {
    std::fprintf(stderr, "art: cannot make a %dx%d canvas: %s\n", width, height,
                 cairo_status_to_string(cairo_status(cr_)));
    return;
  }
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

ArtCanvas::~ArtCanvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

bool ArtCanvas::ok() const {
  return width_ > 0 && height_ > 0 && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS &&
         cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

RgbaImage ArtCanvas::toImage() const {
  RgbaImage out(width_, height_);
  if (!ok()) return out;
  // Cairo may hold pending drawing; it must be flushed before the pixels are read directly.
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  for (int y = 0; y < height_; ++y) {
    const unsigned char* row = data + static_cast<size_t>(y) * stride;
    for (int x = 0; x < width_; ++x) {
      uint32_t px;
      std::memcpy(&px, row + x * 4, 4);  // native-endian premultiplied ARGB
      const uint32_t a = px >> 24;
      uint8_t* o = out.at(x, y);
      // Skipped because the division below would be by zero.
      if (a == 0) continue;
      const uint32_t r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
      // Adding a / 2 rounds to nearest: r 64 at a 128 gives 16384 / 128 = 128.
      o[0] = static_cast<uint8_t>((r * 255 + a / 2) / a);
      o[1] = static_cast<uint8_t>((g * 255 + a / 2) / a);
      o[2] = static_cast<uint8_t>((b * 255 + a / 2) / a);
      o[3] = static_cast<uint8_t>(a);
    }
  }
  return out;
}

}  // namespace art
