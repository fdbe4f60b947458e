#pragma once
// The small pictures particles are drawn with, painted with cairo from a "texture" block
// of a particle parameter file. They are white or nearly so: each particle's colour tints
// them. Shapes: "soft" (round glow), "star" (pointed sparkle), "bubble" (rim with a
// highlight), "puff" (a lumpy smoke cloud).
#include <cstdint>
#include <string>
#include <vector>

#include "fonts/JsonParams.h"

namespace assetgen {

class ParticleTexture {
 public:
  // Straight-alpha RGBA, size x size; false with error for an unknown shape or a bad size.
  static bool draw(const JsonParams& params, int& size, std::vector<uint8_t>& rgba, std::string& error);
};

}  // namespace assetgen
