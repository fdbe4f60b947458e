// The audio manager's switches and volumes against the silent recording player and a real
// store file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "ScratchDir.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Store.h"
#include "services/AudioManager.h"

namespace {

namespace fs = std::filesystem;

// The manager is a singleton that outlives a test, while the store is opened in the test's own
// scratch folder, so the settings checked here have to come from the store and not from what an
// earlier test left.
class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    ASSERT_TRUE(reef::Store::get().open(scratch.str() + "/store.db"));
    reef::Audio::install(nullptr);
    manager = AudioManager::getInstance();
  }
  void TearDown() override {
    reef::Store::get().close();
    reef::Audio::install(nullptr);
  }
  static const reef::AudioRecord& record() { return reef::Audio::get().record(); }
  // Acts as a restart by closing the store and opening the same file again, so the checks after it
  // see what was really written. The path is read first, while the store is still open.
  static void restart() {
    const std::string file = reef::Store::get().filePath();
    reef::Store::get().close();
    ASSERT_TRUE(reef::Store::get().open(file));
  }

  gametest::ScratchDir scratch{"audio_manager"};
  AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, EmptyStoreMeansEverythingOnAtHalfVolume) {
  EXPECT_TRUE(manager->isCanPlayBackgroundMusic());
  EXPECT_TRUE(manager->isCanPlaySoundEffect());
  EXPECT_FALSE(manager->isSoundOff());
  EXPECT_FALSE(manager->isHidePublic());
  EXPECT_FALSE(manager->isVirbrate());
  EXPECT_FALSE(manager->vibrate());
  EXPECT_FLOAT_EQ(manager->getBackgroundVolumn(), 0.5f);
  EXPECT_FLOAT_EQ(manager->getSoundEffectVolumn(), 0.5f);
  manager->init();
  EXPECT_FLOAT_EQ(record().musicVolume, 0.5f);
  EXPECT_FLOAT_EQ(record().effectsVolume, 0.5f);
}

TEST_F(AudioManagerTest, SettingsAreStoredUnderTheirKeysAndSurviveARestart) {
  manager->setBackgroundVolume(0.25f);
  manager->setSoundVolume(0.75f);
  manager->setHidePublic(true);
  manager->setVirbrate(true);
  // Also turns off the music and effects switches, which is why both are found false below even
  // though true is the fallback.
  manager->setSoundOff(true);
  restart();
  reef::Store& store = reef::Store::get();
  // A fallback of -1 cannot be mistaken for a volume. The key names must stay spelled exactly as
  // here, or settings already saved would no longer be found.
  EXPECT_FLOAT_EQ(store.getFloat("BACKGOUND_MUSIC_VOLUME", -1), 0.25f);
  EXPECT_FLOAT_EQ(store.getFloat("SOUNDEFFECT_VOLUME", -1), 0.75f);
  EXPECT_TRUE(store.getBool("IS_HIDE_PUBLIC", false));
  EXPECT_TRUE(store.getBool("IS_VIRBRATE", false));
  EXPECT_TRUE(store.getBool("IS_SOUNDOFF", false));
  EXPECT_FALSE(store.getBool("CAN_PLAY_BACKGOUND_MUSIC", true));
  EXPECT_FALSE(store.getBool("CAN_PLAY_SOUNDEFFECT", true));
  EXPECT_TRUE(manager->vibrate());
  EXPECT_FLOAT_EQ(record().effectsVolume, 0.75f);
}

TEST_F(AudioManagerTest, SoundOffFalseTurnsBothSwitchesOnEvenIfOneWasOff) {
  manager->setCanPlaySound(false);
  // Does more than undo one flag: both switches are set to on, whatever they were.
  manager->setSoundOff(false);
  EXPECT_FALSE(manager->isSoundOff());
  EXPECT_TRUE(manager->isCanPlayBackgroundMusic());
  EXPECT_TRUE(manager->isCanPlaySoundEffect());
}

TEST_F(AudioManagerTest, MusicStartsOnceLoopingAndTheSwitchOnlyPausesIt) {
  manager->playBackgroundMusic("audio/backgournd_music.mp3", false);
  EXPECT_EQ(record().musicState, "playing");
  // The music loops although false was passed above.
  EXPECT_TRUE(record().musicLoop);
  // Music is already playing, so this request changes nothing and the first track stays.
  manager->playBackgroundMusic("audio/other.mp3", true);
  EXPECT_NE(record().track.find("backgournd_music"), std::string::npos);

  manager->setCanPlayBackgroundMusic(false);
  EXPECT_EQ(record().musicState, "paused");
  manager->setCanPlayBackgroundMusic(true);
  EXPECT_EQ(record().musicState, "playing");
  manager->stopAll();
  EXPECT_EQ(record().musicState, "stopped");
}

TEST_F(AudioManagerTest, MusicSwitchedOffBeforeStartingOnlyPauses) {
  manager->setCanPlayBackgroundMusic(false);
  // Counting calls shows that no play request came before the pause: there is one new call, and it
  // is pauseMusic.
  const int before = static_cast<int>(record().calls.size());
  manager->playBackgroundMusic("audio/backgournd_music.mp3", true);
  ASSERT_EQ(static_cast<int>(record().calls.size()), before + 1);
  EXPECT_EQ(record().calls.back(), "pauseMusic");
  EXPECT_NE(record().musicState, "playing");
}

TEST_F(AudioManagerTest, EffectsHonourTheSwitchAndAreNotQueued) {
  const int before = record().effectCount;
  manager->playSound("audio/shoot.mp3");
  EXPECT_EQ(record().effectCount, before + 1);
  EXPECT_NE(record().calls.back().find("pitch 1"), std::string::npos);

  manager->setCanPlaySound(false);
  // rfind from position 0 is a starts-with test, so the recorded text may go on after the name.
  EXPECT_EQ(record().calls.back().rfind("stopAllEffects", 0), 0u);  // cut at once
  manager->playSound("audio/shoot.mp3");
  // The sound asked for while the switch was off is dropped, so turning it on must not play it
  // late: the count stays at one more than before.
  manager->setCanPlaySound(true);
  EXPECT_EQ(record().effectCount, before + 1);
}

TEST_F(AudioManagerTest, PauseAllStopsEffectsAndResumeAllFollowsTheSwitches) {
  manager->playBackgroundMusic("audio/backgournd_music.mp3", true);
  manager->pauseAll();
  EXPECT_EQ(record().musicState, "paused");
  EXPECT_NE(std::find(record().calls.begin(), record().calls.end(), "stopAllEffects"), record().calls.end());

  manager->setCanPlaySound(false);
  manager->setCanPlayBackgroundMusic(false);
  // With both switches off nothing may start again, so the music stays paused and the effects get
  // no resume call at the end.
  manager->resumeAll();
  EXPECT_EQ(record().musicState, "paused");
  EXPECT_NE(record().calls.back(), "resumeAllEffects");
}

}  // namespace
