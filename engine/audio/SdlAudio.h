#pragma once
// The audio backend on SDL_mixer: one music stream, effects on mixer channels with their
// decoded sounds cached by path. Paths are found through the search paths.
#include <map>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace reef {

class SdlAudio : public Audio {
 public:
  // Opens the audio device (SDL_AUDIODRIVER=dummy works without a sound card). nullptr,
  // logged, if it cannot.
  static std::unique_ptr<SdlAudio> open();
  SdlAudio() = default;  // use open()
  ~SdlAudio() override;

  const char* backendName() const override { return "sdl"; }
  // Decoded effects held in the cache.
  std::size_t cachedEffects() const { return chunks_.size(); }
  bool hasMusicLoaded() const { return music_ != nullptr; }

 protected:
  void doPlayMusic(const std::string& path, bool loop) override;
  void doStopMusic() override;
  void doPauseMusic() override;
  void doResumeMusic() override;
  void doSetMusicVolume(float volume) override;
  bool doPlayEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) override;
  void doPreloadEffect(const std::string& path) override;
  void doStopAllEffects() override;
  void doPauseAllEffects() override;
  void doResumeAllEffects() override;
  void doSetEffectsVolume(float volume) override;
  bool doIsMusicPlaying() const override;

 private:
  struct MusicFree {
    void operator()(_Mix_Music* m) const;
  };
  struct ChunkFree {
    void operator()(Mix_Chunk* c) const;
  };
  Mix_Chunk* chunkFor(const std::string& path);

  bool opened_ = false;
  std::unique_ptr<_Mix_Music, MusicFree> music_;
  std::string musicPath_;
  std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> chunks_;
  float effectsVolume_ = 1.0f;
};

}  // namespace reef
