/*
 * Builds a check box that starts from the stored music setting and whose handler writes each
 * change to both music and effects.
 */
#include "ui/SoundSwitch.h"

#include "engine/ui/CheckBox.h"
#include "services/AudioManager.h"

reef::CheckBox* SoundSwitch::create() {
  reef::CheckBox* const box =
      reef::CheckBox::create("audio_off.png", "audio_off.png", "audio_on.png", "audio_off.png", "audio_on.png");
  if (!box) return nullptr;
  box->setName("sound");
  box->setAnchorPoint(reef::Vec2(1, 1));
  AudioManager* const audio = AudioManager::getInstance();
  const bool on = audio->isCanPlayBackgroundMusic();
  // Effects follow the stored music setting, whatever their own key says.
  audio->setCanPlaySound(on);
  // Set before the handler is attached, so showing the stored state cannot write the settings
  // back.
  box->setSelected(on);
  box->setChangeHandler([](reef::CheckBox*, bool selected) {
    AudioManager::getInstance()->setCanPlayBackgroundMusic(selected);
    AudioManager::getInstance()->setCanPlaySound(selected);
  });
  return box;
}
