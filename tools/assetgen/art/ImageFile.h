#pragma once
// Every picture the art stage writes goes through stb, so the bytes depend only on the pixels.
#include <string>

#include "art/RgbaImage.h"

namespace art {

// Both create the parent folders; false with a line on stderr when the file cannot be written.
bool writePng(const std::string& path, const RgbaImage& image);
bool writeJpg(const std::string& path, const RgbaImage& image, int quality);

// Decodes a PNG or JPG; false (image untouched) when the file is missing or not a picture.
bool readImage(const std::string& path, RgbaImage& image);

}  // namespace art
