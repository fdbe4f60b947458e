#pragma once
// The audio player: one music channel and fire-and-forget effects. Every backend keeps the
// same record of what was asked (tests and the headless state dump read it), so the public
// calls record and then hand over to the backend's hooks.
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace reef {

// What the game asked of the audio player so far.
struct AudioRecord {
  static constexpr std::size_t kKeptEffects = 8;
  static constexpr std::size_t kKeptCalls = 256;

  std::string musicState = "stopped";  // "stopped", "playing" or "paused"
  std::string track;                   // the last track asked for, kept after a stop
  bool musicLoop = false;
  float musicVolume = 1.0f;
  float effectsVolume = 1.0f;
  int effectCount = 0;                  // effects started since launch
  std::deque<std::string> lastEffects;  // newest last, at most kKeptEffects
  std::deque<std::string> calls;        // "playMusic audio/x.mp3 loop", newest last
};

class Audio {
 public:
  // The installed backend; a SilentAudio until a host installs another.
  static Audio& get();
  // Replaces the backend (nullptr puts a fresh SilentAudio back).
  static void install(std::unique_ptr<Audio> backend);

  virtual ~Audio() = default;

  // --- music ---
  void playMusic(const std::string& path, bool loop);
  // Stops without releasing the loaded track.
  void stopMusic();
  void pauseMusic();
  void resumeMusic();
  bool isMusicPlaying() const;
  void setMusicVolume(float volume);
  float getMusicVolume() const { return record_.musicVolume; }

  // --- effects ---
  // Returns an id for the effect (> 0), or 0 when it could not start.
  unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                      float gain = 1.0f);
  // Decodes an effect ahead of its first play, so that play never waits for it.
  void preloadEffect(const std::string& path);
  void stopAllEffects();
  void pauseAllEffects();
  void resumeAllEffects();
  void setEffectsVolume(float volume);
  float getEffectsVolume() const { return record_.effectsVolume; }

  const AudioRecord& record() const { return record_; }
  // Short name of the backend for logs and the dump ("silent", "sdl").
  virtual const char* backendName() const = 0;

 protected:
  Audio() = default;

  // Backend hooks, called after the record is updated. Volumes are already clamped to 0..1.
  virtual void doPlayMusic(const std::string& path, bool loop) = 0;
  virtual void doStopMusic() = 0;
  virtual void doPauseMusic() = 0;
  virtual void doResumeMusic() = 0;
  virtual void doSetMusicVolume(float volume) = 0;
  // `id` is the record's id for this effect; false if it could not start.
  virtual bool doPlayEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
  virtual void doPreloadEffect(const std::string& /*path*/) {}
  virtual void doStopAllEffects() = 0;
  virtual void doPauseAllEffects() = 0;
  virtual void doResumeAllEffects() = 0;
  virtual void doSetEffectsVolume(float volume) = 0;
  // Whether a music track sounds; backends that know better (a track that ended) override.
  virtual bool doIsMusicPlaying() const { return record_.musicState == "playing"; }

 private:
  void note(const std::string& call);

  AudioRecord record_;
  unsigned nextEffectId_ = 1;
};

}  // namespace reef
