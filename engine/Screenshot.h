#pragma once
// Writes what a renderer last drew as a PNG.
#include <string>

namespace reef {

class SdlRenderer;

class Screenshot {
 public:
  // False, logged, if the pixels cannot be read or the file cannot be written.
  static bool savePng(const SdlRenderer& renderer, const std::string& path);
};

}  // namespace reef
