#pragma once
// The speaker switch that the start screen, the lobby and the fishing screen share: selected
// while music may play, and one switch for music and sound effects together.
namespace reef {
class CheckBox;
}

class SoundSwitch {
 public:
  // The box named "sound", anchored at its top-right corner, not yet placed or added. Building
  // it also lines the effects switch up with the music switch. Null when a picture is missing.
  static reef::CheckBox* create();
};
