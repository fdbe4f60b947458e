/*
 * Checks the audio layer first through a backend that only records requests, then through SDL.
 * Both keep a record of what was asked for, and the tests compare it with the reported state,
 * since nothing can be heard here. The SDL tests use a dummy driver and short WAV files generated
 * on the spot, so they need neither a sound card nor stored assets.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlAudio.h"
#include "engine/audio/SilentAudio.h"

namespace {

using reeftest::AssetFolder;

TEST(AudioTest, MusicStateFollowsTheRequests) {
  reef::SilentAudio audio;
  struct Step {
    std::function<void()> call;
    const char* state;
    bool playing;
  };
  // The steps run in order on one object, so each expected state depends on all the calls before
  // it.
  const Step steps[] = {
      {[&] { audio.pauseMusic(); }, "stopped", false},  // nothing to pause yet
      {[&] { audio.playMusic("audio/backgournd_music.mp3", true); }, "playing", true},
      {[&] { audio.pauseMusic(); }, "paused", false},
      {[&] { audio.pauseMusic(); }, "paused", false},
      {[&] { audio.resumeMusic(); }, "playing", true},
      {[&] { audio.stopMusic(); }, "stopped", false},
      {[&] { audio.resumeMusic(); }, "stopped", false},  // a stopped track does not come back
  };
  int i = 0;
  for (const Step& s : steps) {
    s.call();
    EXPECT_EQ(audio.record().musicState, s.state) << "step " << i;
    EXPECT_EQ(audio.isMusicPlaying(), s.playing) << "step " << i;
    ++i;
  }
  EXPECT_EQ(audio.record().track, "audio/backgournd_music.mp3") << "kept after a stop";
  EXPECT_TRUE(audio.record().musicLoop);
  // Requests that changed nothing, such as the first pause, are recorded too, which is why the
  // music request has index 1.
  EXPECT_EQ(audio.record().calls.size(), 7u);
  EXPECT_EQ(audio.record().calls[1], "playMusic audio/backgournd_music.mp3 loop");
}

TEST(AudioTest, EffectsAreCountedAndTheLastOnesKept) {
  reef::SilentAudio audio;
  std::vector<unsigned> ids;
  for (int i = 0; i < 10; ++i) ids.push_back(audio.playEffect(i % 2 ? "audio/shoot.mp3" : "audio/gift.mp3"));
  EXPECT_EQ(audio.record().effectCount, 10);
  // The count covers all ten requests while the list of names is cut to its limit. The tenth has
  // the odd index 9, so the newest name is the shoot sound.
  ASSERT_EQ(audio.record().lastEffects.size(), reef::AudioRecord::kKeptEffects);
  EXPECT_EQ(audio.record().lastEffects.back(), "audio/shoot.mp3");
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // Zero is what a failed play returns, so a started effect must have another id.
    EXPECT_GT(ids[i], 0u);
    if (i > 0) {
      EXPECT_NE(ids[i], ids[i - 1]);
    }
  }
  audio.stopAllEffects();
  audio.pauseAllEffects();
  audio.resumeAllEffects();
  const auto& calls = audio.record().calls;
  // Guards the subtraction below, which would wrap around if there were fewer than three calls.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[calls.size() - 3], "stopAllEffects");
  EXPECT_EQ(calls.back(), "resumeAllEffects");
  // Pitch, pan and gain are recorded with their defaults when the caller leaves them out.
  EXPECT_EQ(calls.front(), "playEffect audio/gift.mp3 pitch 1 pan 0 gain 1");
}

TEST(AudioTest, VolumesAreClamped) {
  reef::SilentAudio audio;
  // Each pair is the volume set and the volume expected back; 1.5 comes back as 1 and -0.2 as 0.
  const float cases[][2] = {{0.5f, 0.5f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {0.0f, 0.0f}};
  for (const auto& c : cases) {
    audio.setMusicVolume(c[0]);
    audio.setEffectsVolume(c[0]);
    EXPECT_FLOAT_EQ(audio.getMusicVolume(), c[1]) << c[0];
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c[1]) << c[0];
  }
}

TEST(AudioTest, SilentUntilABackendIsInstalled) {
  // The installed backend is global, so the test first puts the silent one in place, whatever ran
  // before it.
  reef::Audio::install(nullptr);
  EXPECT_STREQ(reef::Audio::get().backendName(), "silent");
  reef::Audio::get().playEffect("audio/bomb.mp3");
  EXPECT_EQ(reef::Audio::get().record().effectCount, 1);
  reef::Audio::install(nullptr);  // a fresh record
  EXPECT_EQ(reef::Audio::get().record().effectCount, 0);
}

// A short 16-bit mono sine as a RIFF WAV.
std::string sineWav(int milliseconds) {
  const int rate = 22050;
  // 200 ms at 22050 Hz gives 4410 samples, or 8820 bytes at two bytes each.
  const int samples = rate * milliseconds / 1000;
  std::string pcm;
  for (int i = 0; i < samples; ++i) {
    const auto v = static_cast<int16_t>(8000.0 * std::sin(2.0 * 3.14159265 * 440.0 * i / rate));
    // WAV stores the low byte first, and the masks make this work for negative samples too.
    pcm += static_cast<char>(v & 0xff);
    pcm += static_cast<char>((v >> 8) & 0xff);
  }
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // The size after RIFF counts everything that follows it: 4 bytes for WAVE, 24 for the format
  // chunk and 8 for the data header make 36, plus the samples.
  return "RIFF" + u32(36 + uint32_t(pcm.size())) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
         u32(rate * 2) + u16(2) + u16(16) + "data" + u32(uint32_t(pcm.size())) + pcm;
}

class SdlAudioTest : public AssetFolder {
 protected:
  void SetUp() override {
    AssetFolder::SetUp();
    // The driver must be chosen before SDL audio is opened. The last argument keeps a value that
    // is already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    writeText("audio/shoot.wav", sineWav(200));
    writeText("audio/music.wav", sineWav(2000));
  }
};

TEST_F(SdlAudioTest, PlaysEffectsAndMusicOnTheDummyDevice) {
  std::unique_ptr<reef::SdlAudio> audio = reef::SdlAudio::open();
  ASSERT_NE(audio, nullptr);
  EXPECT_STREQ(audio->backendName(), "sdl");
  audio->preloadEffect("audio/shoot.wav");
  EXPECT_EQ(audio->cachedEffects(), 1u) << "decoded before its first play";
  EXPECT_EQ(audio->record().effectCount, 0) << "a preload sounds nothing";
  EXPECT_GT(audio->playEffect("audio/shoot.wav"), 0u);
  EXPECT_GT(audio->playEffect("audio/shoot.wav", false, 1.0f, -0.5f, 0.5f), 0u);
  EXPECT_EQ(audio->cachedEffects(), 1u) << "one decode per file";
  // The track loops, so it cannot run out between the checks that follow.
  audio->playMusic("audio/music.wav", true);
  EXPECT_TRUE(audio->isMusicPlaying());
  audio->pauseMusic();
  EXPECT_FALSE(audio->isMusicPlaying());
  EXPECT_EQ(audio->record().musicState, "paused");
  audio->resumeMusic();
  EXPECT_TRUE(audio->isMusicPlaying());
  audio->stopMusic();
  EXPECT_FALSE(audio->isMusicPlaying());
  EXPECT_TRUE(audio->hasMusicLoaded()) << "stopping keeps the track";
  audio->setEffectsVolume(0.3f);
  audio->stopAllEffects();
  // Two plays were requested; neither the preload nor the stop changes the count.
  EXPECT_EQ(audio->record().effectCount, 2);
}

TEST_F(SdlAudioTest, MissingFilesAreLoggedAndSilent) {
  std::unique_ptr<reef::SdlAudio> audio = reef::SdlAudio::open();
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->playEffect("audio/none.mp3"), 0u);
  audio->playMusic("audio/none_music.mp3", true);
  EXPECT_FALSE(audio->isMusicPlaying());
  EXPECT_FALSE(audio->hasMusicLoaded());
  // Neither file name contains the other, so each count covers only its own warning.
  EXPECT_EQ(warningsMentioning("none.mp3"), 1);
  EXPECT_EQ(warningsMentioning("none_music.mp3"), 1);
  EXPECT_EQ(audio->record().effectCount, 1) << "the request is still on record";
}

}  // namespace
