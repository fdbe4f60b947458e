#pragma once
// Every PNG the generator's font and particle stages write goes through here, so the
// encoder settings (and with them the bytes of each run) stay the same everywhere.
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

class PngWriter {
 public:
  // Straight-alpha RGBA rows, top row first; creates the parent folder. False with a
  // message on stderr when the size is wrong or the file cannot be written.
  static bool writeRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
};

}  // namespace assetgen
