#pragma once
// Writes what a renderer last drew as a PNG.
#include <string>

namespace reef {

class SdlRenderer;

class Screenshot {
 public:
  // False, logged, if the pixels cannot be read or the file cannot be written whole (a
  // full disk leaves no empty or truncated picture behind).
  static bool savePng(const SdlRenderer& renderer, const std::string& path);
  // The PNG's bytes in memory.
  static bool encodePng(const SdlRenderer& renderer, std::string& png);
};

}  // namespace reef
