#pragma once
// Every press answers: each push button and check box the player works sounds once it has
// acted, through the audio manager, so the sound switch holds for it too. The cannon's level
// buttons step a tone up or down instead of the click.
#include <string>

class PressSounds {
 public:
  static constexpr const char* kClick = "audio/click.mp3";
  static constexpr const char* kLevelUp = "audio/level_up.mp3";
  static constexpr const char* kLevelDown = "audio/level_down.mp3";

  // Decodes the sounds and hands the engine's widgets the observer that plays them; once at
  // launch, after the search paths are set.
  static void install();
  // The sound for a press of the widget named `name`.
  static const char* soundFor(const std::string& name);
};
