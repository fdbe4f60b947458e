// The generated sounds through the SDL_mixer backend on the dummy device: each of the five
// MP3s decodes and starts, and pausing the music really pauses the mixer's music channel.
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SdlAudio.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace {

// Opens the real audio backend for each test and collects warnings, so that a decoding problem the
// backend only logs still fails the test.
class SdlAudioSoundsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The final 0 means do not overwrite: a driver already set in the environment is kept.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    reef::Files::get().setAssetRoot(FISH_ASSETS_DIR);
    reef::Files::get().setSearchPaths({});
    reef::setLogSink([this](reef::LogLevel level, const std::string& tag, const std::string& line) {
      if (level >= reef::LogLevel::Warn) warnings.push_back(tag + ": " + line);
    });
    audio = reef::SdlAudio::open();
    ASSERT_NE(audio, nullptr) << "the dummy audio driver did not open";
  }
  void TearDown() override {
    // The audio is closed while the sink is still in place, and the sink goes before the fixture
    // it captures.
    audio.reset();
    reef::setLogSink({});
    reef::Files::get().setAssetRoot("");
  }

  std::unique_ptr<reef::SdlAudio> audio;
  std::vector<std::string> warnings;
};

TEST_F(SdlAudioSoundsTest, EveryGeneratedSoundDecodesAndStarts) {
  const char* const effects[] = {"audio/shoot.mp3", "audio/gift.mp3", "audio/bomb.mp3", "audio/WaveEnter.mp3"};
  for (const char* name : effects) {
    ASSERT_TRUE(reef::Files::get().exists(name)) << name << " is not in " << FISH_ASSETS_DIR;
    // An id of 0 means the effect did not start.
    EXPECT_GT(audio->playEffect(name), 0u) << name;
  }
  EXPECT_EQ(audio->cachedEffects(), 4u);
  // The argument -1 makes SDL_mixer count the playing channels over all of them.
  EXPECT_EQ(Mix_Playing(-1), 4) << "every effect holds a mixer channel";

  audio->playMusic("audio/backgournd_music.mp3", true);
  EXPECT_TRUE(audio->hasMusicLoaded());
  EXPECT_TRUE(audio->isMusicPlaying());
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  audio->pauseMusic();
  // Mix_PlayingMusic() ignores pausing, so the paused state is asked for separately.
  EXPECT_EQ(Mix_PausedMusic(), 1) << "the mixer's music channel keeps sounding";
  EXPECT_FALSE(audio->isMusicPlaying());
  audio->resumeMusic();
  EXPECT_EQ(Mix_PausedMusic(), 0);
  EXPECT_TRUE(audio->isMusicPlaying());

  audio->stopAllEffects();
  EXPECT_EQ(Mix_Playing(-1), 0);
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

}  // namespace
