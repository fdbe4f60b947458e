/*
 * Plays music and effects through SDL_mixer once open() has brought up the audio subsystem and the
 * mixer. Both kinds of sound resolve their path first. Music keeps one loaded track, while effects
 * go through chunkFor(), which loads a sound at first use and keeps it until the destructor. The
 * effects volume is held here as well, because it is multiplied with an effect's gain when that
 * effect starts.
 */
#include "engine/audio/SdlAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace reef {

namespace {

const char* const kTag = "audio";
constexpr int kChannels = 32;

int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

std::string resolve(const std::string& path) {
  const std::string full = Files::get().fullPath(path);
  return full.empty() ? path : full;
}

}  // namespace

void SdlAudio::MusicFree::operator()(_Mix_Music* m) const { Mix_FreeMusic(m); }
void SdlAudio::ChunkFree::operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }

std::unique_ptr<SdlAudio> SdlAudio::open() {
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logWarn(kTag, "no audio device: %s", SDL_GetError());
    return nullptr;
  }
  Mix_Init(MIX_INIT_MP3);  // WAV needs no decoder library; a missing MP3 one shows on load
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    logWarn(kTag, "cannot open the mixer: %s", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  auto audio = std::make_unique<SdlAudio>();
  // Set only once the mixer is open, so destroying an object that open() did not make leaves SDL
  // alone.
  audio->opened_ = true;
  return audio;
}

SdlAudio::~SdlAudio() {
  if (!opened_) return;
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
  // Sounds are freed while the mixer is still open; left to the members' own destructors they
  // would go after Mix_CloseAudio().
  music_.reset();
  chunks_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::doPlayMusic(const std::string& path, bool loop) {
  const std::string full = resolve(path);
  // A track that is already loaded restarts without loading. After a failed load both fields are
  // empty, so the next play tries again.
  if (!music_ || musicPath_ != full) {
    Mix_HaltMusic();
    music_.reset(Mix_LoadMUS(full.c_str()));
    musicPath_ = music_ ? full : std::string();
    if (!music_) {
      logWarn(kTag, "cannot load music %s: %s", path.c_str(), Mix_GetError());
      return;
    }
  }
  // This count is of plays, so 1 plays once; Mix_PlayChannel() counts repeats, so there 0 plays
  // once. -1 loops endlessly in both.
  if (Mix_PlayMusic(music_.get(), loop ? -1 : 1) != 0)
    logWarn(kTag, "cannot play %s: %s", path.c_str(), Mix_GetError());
}

// The track stays loaded so the next play of it starts without decoding it again.
void SdlAudio::doStopMusic() { Mix_HaltMusic(); }

void SdlAudio::doPauseMusic() { Mix_PauseMusic(); }

void SdlAudio::doResumeMusic() { Mix_ResumeMusic(); }

void SdlAudio::doSetMusicVolume(float volume) { Mix_VolumeMusic(mixVolume(volume)); }

bool SdlAudio::doIsMusicPlaying() const {
  // Mix_PlayingMusic() stays non-zero while paused, hence the last test. Unlike the record, this
  // turns false when an unlooped track ends.
  return music_ != nullptr && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

Mix_Chunk* SdlAudio::chunkFor(const std::string& path) {
  const std::string full = resolve(path);
  const auto it = chunks_.find(full);
  if (it != chunks_.end()) return it->second.get();
  Mix_Chunk* const chunk = Mix_LoadWAV(full.c_str());
  // A failure is not cached, so the next request for the path tries the load again.
  if (chunk == nullptr) {
    logWarn(kTag, "cannot load effect %s: %s", path.c_str(), Mix_GetError());
    return nullptr;
  }
  chunks_.emplace(full, std::unique_ptr<Mix_Chunk, ChunkFree>(chunk));
  return chunk;
}

bool SdlAudio::doPlayEffect(unsigned /*id*/, const std::string& path, bool loop, float /*pitch*/, float pan,
                            float gain) {
  Mix_Chunk* const chunk = chunkFor(path);
  if (chunk == nullptr) return false;
  // -1 takes a free channel. When all kChannels are busy the effect is refused and playEffect()
  // returns 0.
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) {
    logDebug(kTag, "no free channel for %s", path.c_str());
    return false;
  }
  // The mixer has no pitch shift; gain and pan map onto the channel's volume and panning.
  Mix_Volume(channel, mixVolume(effectsVolume_ * std::clamp(gain, 0.0f, 1.0f)));
  const float p = std::clamp(pan, -1.0f, 1.0f);
  // The side away from the sound is turned down and the other stays full: pan 0.5 gives left 128
  // and right 255.
  const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
  const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
  Mix_SetPanning(channel, left, right);
  return true;
}

void SdlAudio::doPreloadEffect(const std::string& path) { chunkFor(path); }

void SdlAudio::doStopAllEffects() { Mix_HaltChannel(-1); }

void SdlAudio::doPauseAllEffects() { Mix_Pause(-1); }

void SdlAudio::doResumeAllEffects() { Mix_Resume(-1); }

void SdlAudio::doSetEffectsVolume(float volume) {
  // Kept for effects started later: volume 0.5 with gain 0.5 sets the new channel to 32 of 128.
  effectsVolume_ = volume;
  Mix_Volume(-1, mixVolume(volume));
}

}  // namespace reef
