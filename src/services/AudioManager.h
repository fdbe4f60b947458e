#pragma once
// The one way the game plays music and effects, and the keeper of the sound settings.
// Every switch and volume lives in reef::Store and is read at the moment of use, so the
// store is the only truth; every setter writes through and flushes before it returns.
#include <string>

#include "engine/scene/Node.h"

class AudioManager : public reef::Node {
 public:
  // Stored keys: existing saves hold them, so their misspellings stay (docs/architecture.md).
  static constexpr const char* kMusicOnKey = "CAN_PLAY_BACKGOUND_MUSIC";
  static constexpr const char* kEffectsOnKey = "CAN_PLAY_SOUNDEFFECT";
  static constexpr const char* kMusicVolumeKey = "BACKGOUND_MUSIC_VOLUME";
  static constexpr const char* kEffectsVolumeKey = "SOUNDEFFECT_VOLUME";
  static constexpr const char* kHidePublicKey = "IS_HIDE_PUBLIC";
  static constexpr const char* kSoundOffKey = "IS_SOUNDOFF";
  static constexpr const char* kVibrateKey = "IS_VIRBRATE";
  static constexpr float kDefaultVolume = 0.5f;

  // Created and initialised on the first call; lives for the whole process.
  static AudioManager* getInstance();

  // Fills the key names and applies the stored volumes to the audio player.
  bool init() override;

  void playSound(const char* file);
  // Decodes an effect now (whatever the switches say), so its first play does not wait.
  void preloadSound(const char* file);
  // Always loops; does nothing while a track plays, only pauses while music is off (and
  // turning music on later starts it).
  void playBackgroundMusic(const char* file, bool loop);
  void stopBackgroundMusic();
  void stopAll();
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  // Pauses the music and stops (not pauses) every effect.
  void pauseAll();
  void resumeAll();

  void setBackgroundVolume(float v);
  void setSoundVolume(float v);
  void setCanPlayBackgroundMusic(bool on);
  void setCanPlaySound(bool on);
  void setSoundOff(bool off);
  void setHidePublic(bool on);
  void setVirbrate(bool on);

  bool isCanPlayBackgroundMusic() const;
  bool isCanPlaySoundEffect() const;
  bool isSoundOff() const;
  bool isHidePublic() const;
  // isVirbrate, getBackgroundVolumn and getSoundEffectVolumn: names kept on purpose
  // (docs/architecture.md).
  bool isVirbrate() const;
  float getBackgroundVolumn() const;
  float getSoundEffectVolumn() const;
  // The stored vibration wish; no device call is made.
  bool vibrate() const;

  AudioManager() = default;

 private:
  void storeBool(const std::string& key, bool value);

  std::string musicOnKey;
  std::string effectsOnKey;
  std::string musicVolumeKey;
  std::string effectsVolumeKey;
  std::string hidePublicKey;
  std::string soundOffKey;
  std::string vibrateKey;
  std::string screenMusic;  // the track the current screen asked for, "" before any
};
