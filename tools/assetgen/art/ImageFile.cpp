/*
 * Moves pictures between RGBA memory and image files through stb. Both writers first pass through
 * one check that rejects malformed pictures and creates the target folder, so stb is reached only
 * with a full pixel buffer. Reading goes the other way and expands whatever the file holds to four
 * channels.
 */
#include "art/ImageFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

// stb is third-party code: its own warnings are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
// Static so that other stages may compile their own copy of stb without clashing symbols.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace art {

namespace {

bool makeParent(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent, so there is nothing to create. A folder that already exists is
  // no error below either.
  if (parent.empty()) return true;
  std::filesystem::create_directories(parent, ec);
  if (ec) {
    std::fprintf(stderr, "art: cannot create %s: %s\n", parent.string().c_str(), ec.message().c_str());
    return false;
  }
  return true;
}

bool checkImage(const std::string& path, const RgbaImage& image) {
  // The buffer must hold exactly four bytes per pixel, since stb reads by the dimensions alone: 2
  // x 3 needs 24. The cast makes the product size_t before it can overflow an int.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
    std::fprintf(stderr, "art: refusing to write %s: empty or malformed picture\n", path.c_str());
    return false;
  }
  return makeParent(path);
}

}  // namespace

bool writePng(const std::string& path, const RgbaImage& image) {
  if (!checkImage(path, image)) return false;
  // The last argument is the row stride in bytes; rows are packed without padding.
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
    std::fprintf(stderr, "art: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

bool writeJpg(const std::string& path, const RgbaImage& image, int quality) {
  if (!checkImage(path, image)) return false;
  // JPG has no alpha: the scenes are opaque, so the colour channels alone are the picture.
  std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * image.height * 3);
  for (size_t i = 0, n = static_cast<size_t>(image.width) * image.height; i < n; ++i) {
    rgb[i * 3 + 0] = image.pixels[i * 4 + 0];
    rgb[i * 3 + 1] = image.pixels[i * 4 + 1];
    rgb[i * 3 + 2] = image.pixels[i * 4 + 2];
  }
  if (!stbi_write_jpg(path.c_str(), image.width, image.height, 3, rgb.data(), quality)) {
    std::fprintf(stderr, "art: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

bool readImage(const std::string& path, RgbaImage& image) {
  int w = 0, h = 0, channels = 0;
  // Asking for 4 gives RGBA whatever the file stores, and the deleter frees stb's buffer on every
  // way out.
  const std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load(path.c_str(), &w, &h, &channels, 4), stbi_image_free);
  if (!data) return false;
  // Filled separately and moved over at the end, so the caller's picture changes only on success.
  RgbaImage decoded(w, h);
  std::copy(data.get(), data.get() + static_cast<size_t>(w) * h * 4, decoded.pixels.begin());
  image = std::move(decoded);
  return true;
}

}  // namespace art
