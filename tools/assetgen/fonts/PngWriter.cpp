#include "fonts/PngWriter.h"

#include <cstdio>
#include <filesystem>

// Static linkage keeps this copy of the encoder private, whatever other stages link.
// The unused writers (BMP, TGA, ...) are only reported at the end of the file, so the
// warning stays off for all of it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>

namespace assetgen {

bool PngWriter::writeRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    std::fprintf(stderr, "assetgen: %s: bad picture size %dx%d\n", path.c_str(), width, height);
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    std::fprintf(stderr, "assetgen: %s: cannot be written\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace assetgen
