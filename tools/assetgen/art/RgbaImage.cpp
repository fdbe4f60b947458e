/*
 * Overwrites target pixels with the part of src that falls inside the target, row by row and
 * without blending; alpha is copied as it is.
 */
#include "art/RgbaImage.h"

#include <algorithm>
#include <cstring>

namespace art {

void RgbaImage::blit(const RgbaImage& src, int x, int y) {
  const int x0 = std::max(0, x);
  const int x1 = std::min(width, x + src.width);
  if (x1 <= x0) return;
  for (int row = std::max(0, y); row < std::min(height, y + src.height); ++row) {
    std::memcpy(at(x0, row), src.at(x0 - x, row - y), static_cast<size_t>(x1 - x0) * 4);
  }
}

}  // namespace art
