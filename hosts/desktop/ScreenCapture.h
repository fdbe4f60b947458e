#pragma once
// Draws the running scene as it stands (no frame advances) into an SDL renderer and writes
// it as a PNG. Headless runs and window runs take their screenshots through here.
#include <string>

namespace reef {
class SdlRenderer;
}

class ScreenCapture {
 public:
  // False with a one-line reason when there is no scene or the file cannot be written.
  static bool save(reef::SdlRenderer& renderer, const std::string& file, std::string& error);
  // A one-off offscreen surface of the engine's frame size, for runs that draw nothing.
  static bool saveOffscreen(const std::string& file, std::string& error);
};
