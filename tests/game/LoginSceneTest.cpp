// The start screen: the sound switch against the stored settings, the back key, the start
// button's release rule, and the sprite sheets it loads for the later screens.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "engine/platform/Files.h"
#include "engine/platform/Store.h"
#include "engine/render/FrameCache.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GridNode.h"
#include "engine/scene/Input.h"
#include "engine/ui/CheckBox.h"
#include "screens/LoginScene.h"
#include "services/AudioManager.h"

namespace {

namespace fs = std::filesystem;

// One frame at 60 frames per second.
constexpr float kStep = 1.0f / 60.0f;

// Builds the real start screen on a scratch settings store and the game's own assets. A test
// writes settings, calls start, sends taps through the input system and then reads the scene, the
// audio manager and the audio record.
class LoginSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(store.ok());
    ASSERT_TRUE(reef::Store::get().open(store.str() + "/store.db"));
    reef::Audio::install(nullptr);
    reef::Files::get().setAssetRoot(FISH_ASSETS_DIR);
    reef::Files::get().setSearchPaths({"images", "images/lobby", "images/common", "images/icon", "configs"});
    reef::Engine::get().reset();
  }
  // The scene goes first, while the files, audio and store it was built on are still in place; the
  // store is closed last.
  void TearDown() override {
    reef::Engine::get().reset();
    reef::FramePool::drain();
    reef::Files::get().setSearchPaths({});
    reef::Files::get().setAssetRoot("");
    reef::Audio::install(nullptr);
    reef::Store::get().close();
  }

  // Returns null when the scene cannot be created, so callers assert before using it. The pointer
  // is only borrowed: the engine runs the scene, and a tap on the start button can replace it.
  LoginScene* start() {
    LoginScene* const scene = LoginScene::create();
    if (scene) reef::Engine::get().runWithScene(scene);
    return scene;
  }
  // The middle of the node's own content box, converted to world space because touches are given
  // in that space. This holds wherever the node sits in the tree.
  static reef::Vec2 centreOf(const reef::Node* node) {
    const reef::Size size = node->getContentSize();
    return node->convertToWorldSpace(reef::Vec2(size.width / 2, size.height / 2));
  }
  // Presses at one point and releases at another, so equal points make a tap and different ones a
  // press that slides off.
  static void tap(const reef::Vec2& down, const reef::Vec2& up) {
    reef::Input::get().touchBegan(1, down);
    reef::Input::get().touchEnded(1, up);
    reef::Engine::get().frame(kStep);
    reef::Engine::get().frame(kStep);  // a replaced scene takes over on the next frame
  }
  // What the audio side was last asked to do: the music state, the track and whether it loops.
  static const reef::AudioRecord& record() { return reef::Audio::get().record(); }

  // Being a member, the directory exists before SetUp opens the database inside it and is
  // destroyed only after TearDown has closed that database.
  gametest::ScratchDir store{"login_scene"};
};

TEST_F(LoginSceneTest, TheSwitchFollowsTheStoredMusicSettingAndEffectsFollowIt) {
  struct Case {
    bool musicStored;
    bool effectsStored;
    bool selected;  // the box, and both switches after building
    const char* musicState;
  } const cases[] = {
      {true, true, true, "playing"},
      {true, false, true, "playing"},  // effects switched back on with the music
      {false, true, false, "stopped"},
      {false, false, false, "stopped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("music ") + (c.musicStored ? "on" : "off") + ", effects " +
                 (c.effectsStored ? "on" : "off"));
    // The cases share one fixture, so the previous scene and audio state are dropped first.
    // Otherwise the track started by a "playing" case would still be there when a silent case
    // expects none.
    reef::Engine::get().reset();
    reef::Audio::install(nullptr);
    // The settings must be stored before start, since building the scene is what reads them and
    // brings the switches into line.
    reef::Store::get().setBool(AudioManager::kMusicOnKey, c.musicStored);
    reef::Store::get().setBool(AudioManager::kEffectsOnKey, c.effectsStored);

    LoginScene* const scene = start();
    ASSERT_NE(scene, nullptr);
    const auto* const box = dynamic_cast<const reef::CheckBox*>(scene->getChildByName("sound"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->isSelected(), c.selected);
    EXPECT_EQ(AudioManager::getInstance()->isCanPlayBackgroundMusic(), c.selected);
    // The effects switch is compared with the music setting, not with its own stored value: music
    // on with effects off ends with both on, and music off with effects on ends with both off.
    EXPECT_EQ(AudioManager::getInstance()->isCanPlaySoundEffect(), c.selected);
    EXPECT_EQ(record().musicState, c.musicState);
    if (c.selected) {
      // A search rather than an equality, so a directory in front of the track name does not
      // matter.
      EXPECT_NE(record().track.find("audio/backgournd_music.mp3"), std::string::npos) << record().track;
      EXPECT_TRUE(record().musicLoop);
    } else {
      // The audio manager only pauses its channel: no track is asked for at all.
      EXPECT_TRUE(record().track.empty()) << record().track;
    }
  }
}

TEST_F(LoginSceneTest, ATapOnTheSwitchTurnsMusicAndEffectsOnTogetherAndOffTogether) {
  // Only the music setting is written; the effects switch has to follow from it and from the taps.
  reef::Store::get().setBool(AudioManager::kMusicOnKey, false);
  LoginScene* const scene = start();
  ASSERT_NE(scene, nullptr);
  auto* const box = dynamic_cast<reef::CheckBox*>(scene->getChildByName("sound"));
  ASSERT_NE(box, nullptr);
  AudioManager* const audio = AudioManager::getInstance();

  EXPECT_EQ(record().musicState, "stopped") << "launched silent: no track yet";
  tap(centreOf(box), centreOf(box));
  EXPECT_TRUE(box->isSelected());
  EXPECT_TRUE(audio->isCanPlayBackgroundMusic());
  EXPECT_TRUE(audio->isCanPlaySoundEffect());
  // The fallback is false, so true can only come from a value that was really written.
  EXPECT_TRUE(reef::Store::get().getBool(AudioManager::kEffectsOnKey, false)) << "stored, not only shown";
  // Sound on brings the screen's music, though the session never started it.
  EXPECT_EQ(record().musicState, "playing");
  EXPECT_NE(record().track.find("audio/backgournd_music.mp3"), std::string::npos) << record().track;
  EXPECT_TRUE(record().musicLoop);

  tap(centreOf(box), centreOf(box));
  EXPECT_FALSE(box->isSelected());
  EXPECT_FALSE(audio->isCanPlayBackgroundMusic());
  EXPECT_FALSE(audio->isCanPlaySoundEffect());
  // Any state other than playing will do here, since the test does not tell pausing from stopping.
  EXPECT_NE(record().musicState, "playing");
  tap(centreOf(box), centreOf(box));
  EXPECT_EQ(record().musicState, "playing") << "and on again resumes it";
}

TEST_F(LoginSceneTest, TheRippleSpansOnlyTheBackgroundAndCoversTheScreen) {
  // The ripple draws what its grid captured; beyond the background it would show black.
  for (const reef::Size frame : {reef::Size(1136, 640), reef::Size(960, 720), reef::Size(800, 480)}) {
    SCOPED_TRACE(std::to_string(int(frame.width)) + "x" + std::to_string(int(frame.height)));
    reef::Engine::get().reset();
    // The frame size is set before the scene is built, because the layout under test is worked out
    // from it. The three sizes have different proportions: 1.775, 1.33 and 1.67.
    reef::Engine::get().setFrameSize(frame);
    LoginScene* const scene = start();
    ASSERT_NE(scene, nullptr);
    const reef::GridNode* const grid = scene->getGridNode();
    ASSERT_NE(grid, nullptr);
    // The background must be the grid's only child, as anything else placed there would be rippled
    // too.
    ASSERT_EQ(grid->getChildren().size(), 1u);
    const reef::Node* const water = grid->getChildren().front();
    const reef::Rect picture = water->getBoundingBox();
    const reef::Rect area = grid->getGridArea();
    const reef::Size visible = reef::Engine::get().getVisibleSize();
    // These four checks keep the grid area inside the picture; the four after them make it reach
    // every edge of the visible screen. Together they require picture ⊇ area ⊇ screen.
    EXPECT_GE(area.minX(), picture.minX());
    EXPECT_GE(area.minY(), picture.minY());
    EXPECT_LE(area.maxX(), picture.maxX());
    EXPECT_LE(area.maxY(), picture.maxY());
    EXPECT_LE(area.minX(), 0.0f);
    EXPECT_LE(area.minY(), 0.0f);
    EXPECT_GE(area.maxX(), visible.width);
    EXPECT_GE(area.maxY(), visible.height);
  }
  // The frame size is put back explicitly so that later tests do not inherit the 800x480 of the
  // last round.
  reef::Engine::get().setFrameSize(reef::Size(1136, 640));
}

TEST_F(LoginSceneTest, TheBackKeyIsIgnored) {
  LoginScene* const scene = start();
  ASSERT_NE(scene, nullptr);
  // Counted before the keys are pressed, so a dialog added as a direct child shows up as a
  // difference.
  const std::size_t children = scene->getChildren().size();
  for (const reef::Key key : {reef::Key::Back, reef::Key::Escape}) {
    reef::Input::get().keyPressed(key);
    reef::Input::get().keyReleased(key);
    // Two frames, as in tap, so that a scene change asked for by the key would have taken effect
    // before the checks.
    reef::Engine::get().frame(kStep);
    reef::Engine::get().frame(kStep);
  }
  EXPECT_EQ(reef::Engine::get().getRunningScene(), scene);
  EXPECT_EQ(scene->getChildren().size(), children) << "no dialog or window opened";
  EXPECT_TRUE(scene->getLayerStack().empty());
}

TEST_F(LoginSceneTest, TheStartButtonLeavesOnlyWhenReleasedInsideIt) {
  LoginScene* const scene = start();
  ASSERT_NE(scene, nullptr);
  const reef::Node* const button = scene->getChildByName("start");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->getZOrder(), LoginScene::kStartButtonZ);
  const reef::Vec2 inside = centreOf(button);
  // A full height above the centre is half a height past the top edge: for a button 80 high, the
  // centre is at 40 and this point at 120.
  const reef::Vec2 outside(inside.x, inside.y + button->getContentSize().height);

  // The press lands on the button in both taps; only the place of release differs, so that alone
  // decides the outcome.
  tap(inside, outside);
  EXPECT_EQ(reef::Engine::get().getRunningScene(), scene);

  tap(inside, inside);
  const reef::Scene* const now = reef::Engine::get().getRunningScene();
  ASSERT_NE(now, nullptr);
  // Only the address of the old scene is compared, because the engine may already have let go of
  // it.
  EXPECT_NE(now, scene);
  EXPECT_NE(now->getChildByName("roomList"), nullptr) << "the lobby replaced the start screen";
}

// Every sheet carries its own frame "own_K.png" and its successor's "own_K+1.png"; a sheet
// read later replaces a name seen before, so each "own_K.png" keeps sheet K's rectangle only
// when sheet K came after sheet K-1.
TEST(LoginSceneSheets, TwentyEightSheetsLoadFishFirstThenNetsCoinsAndCannon) {
  // 1000 to 1024 inclusive makes 25 fish sheets, and the three others bring the list to 28. The
  // list is in the expected loading order, so an index into it is also a sheet's position.
  std::vector<std::string> sheets;
  for (int fish = 1000; fish <= 1024; ++fish) sheets.push_back("animation/fish_" + std::to_string(fish));
  for (const char* other : {"animation/bullet_net", "animation/efc_gold_silver", "animation/connon"}) {
    sheets.push_back(other);
  }
  ASSERT_EQ(sheets.size(), 28u);

  const gametest::ScratchDir tree("login_sheets");
  ASSERT_TRUE(tree.ok());
  fs::create_directories(tree.str() + "/animation");
  // Every sheet can share this picture: the frames are one pixel wide and start at x 0 to 27, well
  // within its width.
  const std::string picture = std::string(FISH_ASSETS_DIR) + "/animation/bullet_net.png";  // 170 px wide
  // Writes one frame entry named after k whose x holds the number of the sheet that wrote it, so a
  // loaded rectangle tells which sheet supplied it.
  const auto frame = [](int k, int x) {
    char entry[256];
    std::snprintf(entry, sizeof entry,
                  "<key>own_%02d.png</key><dict><key>x</key><integer>%d</integer><key>y</key><integer>0</integer>"
                  "<key>width</key><integer>1</integer><key>height</key><integer>1</integer></dict>",
                  k, x);
    return std::string(entry);
  };
  for (std::size_t k = 0; k < sheets.size(); ++k) {
    const int index = static_cast<int>(k);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement.
    // Sheet 3, for example, writes own_03 and own_04, both at x 3; sheet 4 then replaces own_04
    // with x 4.
    std::ofstream(tree.str() + "/" + sheets[k] + ".plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
        << frame(index, index) << frame(index + 1, index) << "</dict></dict></plist>";
    fs::copy_file(picture, tree.str() + "/" + sheets[k] + ".png");
  }

  // With the root moved and no search paths, the sheet names can resolve only to the generated
  // files.
  reef::Files::get().setAssetRoot(tree.str());
  reef::Files::get().setSearchPaths({});
  LoginScene::loadSpriteSheets();
  reef::Files::get().setAssetRoot("");
  // No engine frame runs here: hand the new frames to the cache alone, as a frame's end would.
  reef::FramePool::drain();

  // If sheet 4 were read before sheet 3, own_04 would end at x 3 and the round for 4 would fail.
  // Checking each neighbouring pair this way proves the whole order.
  for (int k = 0; k < 28; ++k) {
    SCOPED_TRACE(sheets[static_cast<std::size_t>(k)]);
    char name[32];
    std::snprintf(name, sizeof name, "own_%02d.png", k);
    const reef::Frame* const loaded = reef::FrameCache::get().frame(name);
    ASSERT_NE(loaded, nullptr) << "sheet not loaded";
    EXPECT_EQ(loaded->getRect().origin.x, static_cast<float>(k)) << "loaded before the sheet ahead of it";
  }
  // The last sheet's spare frame has no successor to replace it.
  ASSERT_NE(reef::FrameCache::get().frame("own_28.png"), nullptr);
  // Only sheet 27 writes own_28, so it keeps x 27.
  EXPECT_EQ(reef::FrameCache::get().frame("own_28.png")->getRect().origin.x, 27.0f);
}

}  // namespace
