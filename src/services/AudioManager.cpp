/*
 * Plays music and effects through reef::Audio as far as the switches kept in reef::Store allow.
 * getInstance runs init once, which sets the store keys and applies the saved volumes, so
 * everything else relies on going through it. The switches are read from the store at each
 * request, and the setters both act on the running sound and save the new value. screenMusic
 * remembers the last requested track, so music can start later if it was off at the time.
 */
#include "services/AudioManager.h"

#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "engine/platform/Files.h"
#include "engine/platform/Store.h"

namespace {
reef::Store& store() { return reef::Store::get(); }
reef::Audio& audio() { return reef::Audio::get(); }

// A missing file still goes to the player by name, so the request shows in its record.
std::string resolve(const char* file) {
  const std::string name = file ? file : "";
  const std::string full = reef::Files::get().fullPath(name);
  return full.empty() ? name : full;
}
}  // namespace

// The static is set up on the first call only, and init has finished before any caller gets the
// pointer. The object is kept for the life of the program.
AudioManager* AudioManager::getInstance() {
  static AudioManager* const instance = [] {
    AudioManager* const made = reef::construct<AudioManager>();
    made->init();
    return made;
  }();
  return instance;
}

bool AudioManager::init() {
  musicOnKey = kMusicOnKey;
  effectsOnKey = kEffectsOnKey;
  musicVolumeKey = kMusicVolumeKey;
  effectsVolumeKey = kEffectsVolumeKey;
  hidePublicKey = kHidePublicKey;
  soundOffKey = kSoundOffKey;
  vibrateKey = kVibrateKey;
  audio().setMusicVolume(store().getFloat(musicVolumeKey, kDefaultVolume));
  audio().setEffectsVolume(store().getFloat(effectsVolumeKey, kDefaultVolume));
  return true;
}

void AudioManager::playSound(const char* file) {
  // With effects off the request is dropped, not kept for later.
  if (!isCanPlaySoundEffect()) return;
  // Fire and forget: effects are only ever stopped all together.
  audio().playEffect(resolve(file), false, 1.0f, 0.0f, 1.0f);
}

void AudioManager::preloadSound(const char* file) { audio().preloadEffect(resolve(file)); }

void AudioManager::playBackgroundMusic(const char* file, bool /*loop*/) {
  // Kept while music is off, so that turning it on brings this screen's track.
  screenMusic = file ? file : "";
  if (!isCanPlayBackgroundMusic()) {
    audio().pauseMusic();
    return;
  }
  // Running music goes on even when file names another track; only screenMusic changes. A caller
  // that wants the new track at once has to call stopBackgroundMusic first.
  if (audio().isMusicPlaying()) return;
  audio().playMusic(resolve(file), true);
}

void AudioManager::stopBackgroundMusic() { audio().stopMusic(); }

void AudioManager::stopAll() {
  audio().stopMusic();
  audio().stopAllEffects();
}

void AudioManager::pauseBackgroundMusic() { audio().pauseMusic(); }

void AudioManager::resumeBackgroundMusic() { audio().resumeMusic(); }

void AudioManager::pauseAll() {
  audio().pauseMusic();
  audio().stopAllEffects();
}

// Both switches are checked again, so a player who turned sound off does not get it back on a
// general resume.
void AudioManager::resumeAll() {
  if (isCanPlayBackgroundMusic()) audio().resumeMusic();
  if (isCanPlaySoundEffect()) audio().resumeAllEffects();
}

void AudioManager::setBackgroundVolume(float v) {
  store().setFloat(musicVolumeKey, v);
  store().flush();
  audio().setMusicVolume(v);
}

void AudioManager::setSoundVolume(float v) {
  store().setFloat(effectsVolumeKey, v);
  store().flush();
  audio().setEffectsVolume(v);
}

// Works from the on argument alone, because the stored switch still has its old value until the
// last line.
void AudioManager::setCanPlayBackgroundMusic(bool on) {
  if (on) {
    // A session launched silent never started its track: resuming would bring nothing.
    if (audio().record().musicState == "paused" || screenMusic.empty()) {
      audio().resumeMusic();
    } else if (!audio().isMusicPlaying()) {
      audio().playMusic(resolve(screenMusic.c_str()), true);
    }
  } else {
    // Paused and not stopped, so that switching on again takes the resume branch above.
    audio().pauseMusic();
  }
  storeBool(musicOnKey, on);
}

// Switching on starts nothing by itself; the next playSound is simply let through.
void AudioManager::setCanPlaySound(bool on) {
  if (!on) audio().stopAllEffects();
  storeBool(effectsOnKey, on);
}

// Overwrites both separate switches: with music off and effects on, setSoundOff(false) leaves both
// on. The reverse does not hold, as changing one of them leaves the stored sound-off flag alone.
void AudioManager::setSoundOff(bool off) {
  storeBool(soundOffKey, off);
  setCanPlayBackgroundMusic(!off);
  setCanPlaySound(!off);
}

void AudioManager::setHidePublic(bool on) { storeBool(hidePublicKey, on); }

void AudioManager::setVirbrate(bool on) { storeBool(vibrateKey, on); }

// With nothing stored yet, music and effects count as on, while sound-off, hide-public and
// vibration count as off.
bool AudioManager::isCanPlayBackgroundMusic() const { return store().getBool(musicOnKey, true); }
bool AudioManager::isCanPlaySoundEffect() const { return store().getBool(effectsOnKey, true); }
bool AudioManager::isSoundOff() const { return store().getBool(soundOffKey, false); }
bool AudioManager::isHidePublic() const { return store().getBool(hidePublicKey, false); }
bool AudioManager::isVirbrate() const { return store().getBool(vibrateKey, false); }
float AudioManager::getBackgroundVolumn() const { return store().getFloat(musicVolumeKey, kDefaultVolume); }
float AudioManager::getSoundEffectVolumn() const { return store().getFloat(effectsVolumeKey, kDefaultVolume); }
bool AudioManager::vibrate() const { return isVirbrate(); }

// Flushes on every write, so one setSoundOff call flushes three times.
void AudioManager::storeBool(const std::string& key, bool value) {
  store().setBool(key, value);
  store().flush();
}
