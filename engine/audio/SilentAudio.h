#pragma once
// The audio backend of tests and headless runs: plays nothing, records everything (the
// record lives in Audio).
#include "engine/audio/Audio.h"

namespace reef {

class SilentAudio : public Audio {
 public:
  SilentAudio() = default;
  const char* backendName() const override { return "silent"; }

 protected:
  void doPlayMusic(const std::string&, bool) override {}
  void doStopMusic() override {}
  void doPauseMusic() override {}
  void doResumeMusic() override {}
  void doSetMusicVolume(float) override {}
  bool doPlayEffect(unsigned, const std::string&, bool, float, float, float) override { return true; }
  void doStopAllEffects() override {}
  void doPauseAllEffects() override {}
  void doResumeAllEffects() override {}
  void doSetEffectsVolume(float) override {}
};

}  // namespace reef
