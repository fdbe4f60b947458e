#pragma once
// A picture in memory: 8-bit RGBA rows, straight (not premultiplied) alpha, top row first.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace art {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4

  RgbaImage() = default;
  RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}

  uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }

  // Copies src with its top-left corner at (x, y); parts outside are dropped.
  void blit(const RgbaImage& src, int x, int y);
};

}  // namespace art
