/*
 * Preloads the three press sounds and installs one observer that picks a sound by the pressed
 * widget's name, so a renamed level button falls back to the click.
 */
#include "ui/PressSounds.h"

#include "engine/ui/Control.h"
#include "services/AudioManager.h"

void PressSounds::install() {
  for (const char* sound : {kClick, kLevelUp, kLevelDown}) AudioManager::getInstance()->preloadSound(sound);
  reef::Control::setPressObserver(
      [](const reef::Control& widget) { AudioManager::getInstance()->playSound(soundFor(widget.getName())); });
}

const char* PressSounds::soundFor(const std::string& name) {
  // The cannon names its level buttons so.
  if (name == "levelUp") return kLevelUp;
  if (name == "levelDown") return kLevelDown;
  return kClick;
}
