#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "data/FishListModel.h"
#include "data/FishPathMapModel.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Files.h"
#include "engine/scene/Engine.h"
#include "fish/FishLogic.h"
#include "fish/FishWidget.h"
#include "game/GameScene.h"
#include "services/StringUtil.h"

namespace {

namespace fs = std::filesystem;

// One fish kind row: id, single interval, team size, team interval.
std::string kind(int id, const char* appear, const char* team = "0_0", const char* teamInterval = "0_0") {
  return "{\"id\":" + std::to_string(id) + ",\"reslId\":" + std::to_string(999 + id) +
         ",\"speed\":80,\"appearInterval\":\"" + appear + "\",\"teamLimit\":\"" + team +
         "\",\"appearTeamInterval\":\"" + teamInterval + "\",\"rate\":\"2_2\"}";
}

// The spawner of a real fishing screen, run by hand one second at a time.
class FishLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    reef::Files::get().setAssetRoot(scratch.str());
    reef::Files::get().setSearchPaths({});
    reef::setLogSink([](reef::LogLevel, const std::string&, const std::string&) {});
    writeFormation(
        "<Paths>"
        "<Path fish_id=\"7\" numcount=\"4\" speed=\"90\" start_time=\"2\" between_time=\"1.5\" total_time=\"30\">"
        "<P x=\"0\" y=\"0\"/><P x=\"100\" y=\"0\"/><P x=\"200\" y=\"0\"/></Path>"
        "<Path fish_id=\"99\" numcount=\"3\" speed=\"50\" start_time=\"0\" between_time=\"1\" total_time=\"40\">"
        "<P x=\"0\" y=\"0\"/><P x=\"0\" y=\"100\"/></Path>"
        "</Paths>");
  }
  void TearDown() override {
    scene.reset();
    reef::FramePool::drain();
    reef::setLogSink({});
    reef::Files::get().setAssetRoot("");
    FishListModel::reloadForTest();
    FishPathMapModel::reloadForTest();
  }
  void write(const std::string& relative, const std::string& text) {
    const fs::path path = scratch.path() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  // Only the first formation file exists, so every wave draws this one. The reader finds
  // its folder through "triangle2.xml", which must be there too.
  void writeFormation(const std::string& xml) {
    write("configs/square/" + FishPathMapModel::formationFileNames().front(), xml);
    write("configs/square/triangle2.xml", "<Paths/>");
    FishPathMapModel::reloadForTest();
  }
  // Builds the screen over the given fish table and room kinds.
  FishLogic& open(const std::vector<std::string>& rows, const std::vector<int>& roomKinds) {
    std::string json = "[";
    for (std::size_t i = 0; i < rows.size(); ++i) json += (i ? "," : "") + rows[i];
    write(FishListModel::kFileName, StringUtil::xorEncodeString(json + "]"));
    FishListModel::reloadForTest();
    scene = GameScene::create();
    EXPECT_TRUE(scene);
    RoomModel room;
    room.rate = 1;
    room.fishId = roomKinds;
    scene->setRoomModel(room);
    return scene->getFishLogic();
  }
  std::map<int, int> countByKind() const {
    std::map<int, int> counts;
    for (const auto& entry : scene->getFishRegistry()) ++counts[entry.second->getFishModel().id];
    return counts;
  }
  void run(FishLogic& logic, int seconds) {
    for (int i = 0; i < seconds; ++i) logic.updateLogic(1.0f);
  }

  gametest::ScratchDir scratch{"fish_logic"};
  reef::Handle<GameScene> scene;
};

TEST_F(FishLogicTest, WalkStopsAtTheFirstKindTheRoomDoesNotList) {
  FishLogic& logic =
      open({kind(1, "1_1"), kind(2, "1_1"), kind(3, "1_1"), kind(4, "1_1"), kind(5, "1_1")}, {1, 2, 3, 5});
  run(logic, 10);
  const std::map<int, int> counts = countByKind();
  EXPECT_GT(counts.count(1), 0u);
  EXPECT_GT(counts.count(2), 0u);
  EXPECT_GT(counts.count(3), 0u);
  EXPECT_EQ(counts.count(4), 0u);
  EXPECT_EQ(counts.count(5), 0u);  // listed, but behind kind 4
  EXPECT_FLOAT_EQ(logic.getInfos()[4]->passTime, 0.0f);
}

TEST_F(FishLogicTest, FirstRunCreatesOneFishOfTheFirstAllowedKind) {
  FishLogic& logic = open({kind(1, "50_50"), kind(2, "1_1")}, {1, 2});
  ASSERT_TRUE(logic.isFirstFish());
  logic.updateLogic(1.0f);
  // Kind 2's interval of 1 s also comes due on the first run.
  EXPECT_EQ(countByKind(), (std::map<int, int>{{1, 1}, {2, 1}}));
  EXPECT_FALSE(logic.isFirstFish());
  EXPECT_FLOAT_EQ(logic.getInfos()[0]->passTime, 0.0f);
  run(logic, 3);
  EXPECT_EQ(countByKind()[1], 1);
}

TEST_F(FishLogicTest, ZeroIntervalsNeverSpawnAndTheTeamTimerFiresEmpty) {
  FishLogic& logic = open({kind(1, "0_0", "0_0", "2_2")}, {1});
  run(logic, 30);
  EXPECT_EQ(scene->getFishRegistry().size(), 1u);  // only the first fish
  const FishInfo& info = *logic.getInfos()[0];
  EXPECT_EQ(info.nextCreateTime, 100000000);
  EXPECT_EQ(info.nextTeamCreateTime, 2);
  EXPECT_FLOAT_EQ(info.teamPassTime, 30.0f);  // never reset by an empty team
}

TEST_F(FishLogicTest, TeamsTakeDelaysTwoSecondsApart) {
  FishLogic& logic = open({kind(1, "0_0", "3_3", "2_2")}, {1});
  run(logic, 2);
  std::vector<float> delays;
  for (const auto& entry : scene->getFishRegistry()) delays.push_back(entry.second->getDelay());
  EXPECT_EQ(delays, (std::vector<float>{0, 0, 2, 4}));  // the first fish, then the team
  EXPECT_FLOAT_EQ(logic.getInfos()[0]->teamPassTime, 0.0f);
}

TEST_F(FishLogicTest, FrozenRunsChangeNoTimer) {
  FishLogic& logic = open({kind(1, "5_5", "0_0", "7_7")}, {1});
  run(logic, 3);
  const FishInfo& info = *logic.getInfos()[0];
  logic.freeze();
  run(logic, 20);
  EXPECT_FLOAT_EQ(info.passTime, 2.0f);
  EXPECT_FLOAT_EQ(info.teamPassTime, 3.0f);
  EXPECT_DOUBLE_EQ(logic.getGroupTimer(), 3.0);
  EXPECT_EQ(scene->getFishRegistry().size(), 1u);
  logic.unfreeze();
  run(logic, 3);
  EXPECT_EQ(scene->getFishRegistry().size(), 2u);  // due at 5 s of unfrozen play
  EXPECT_DOUBLE_EQ(logic.getGroupTimer(), 6.0);
}

TEST_F(FishLogicTest, CalledFormationSpawnsItsPathsAndLastsTheLastPathsTime) {
  FishLogic& logic = open({kind(1, "0_0"), kind(7, "0_0")}, {1});
  logic.updateLogic(1.0f);  // the first fish of kind 1
  const int before = scene->getFishRegistry().begin()->first;

  logic.callFishGroup();
  logic.updateLogic(1.0f);
  EXPECT_TRUE(FishLogic::waveActive);
  EXPECT_EQ(scene->getFishRegistry().count(before), 0u) << "not shown yet, so the rush takes it away unseen";
  EXPECT_DOUBLE_EQ(FishLogic::waveDuration, 40.0);  // the last path, whose kind 99 is not in the table

  std::vector<float> delays;
  for (const auto& entry : scene->getFishRegistry()) {
    FishWidget* const fish = entry.second;
    EXPECT_EQ(fish->getFishModel().id, 7);
    EXPECT_FLOAT_EQ(fish->getSpeed(), 90.0f);
    EXPECT_EQ(fish->getPathModel().points.size(), 3u);
    EXPECT_EQ(fish->getPosition(),
              reef::Vec2(fish->getPathModel().points.at(0).x, fish->getPathModel().points.at(0).y));
    delays.push_back(fish->getDelay());
  }
  EXPECT_EQ(delays, (std::vector<float>{2.0f, 3.5f, 5.0f, 6.5f}));

  // groupTimer is 301 now; the wave ends at the first run past 340, and no ordinary fish
  // or second formation comes before that.
  const std::size_t count = scene->getFishRegistry().size();
  run(logic, 39);
  EXPECT_TRUE(FishLogic::waveActive);
  EXPECT_DOUBLE_EQ(logic.getGroupTimer(), 340.0);
  EXPECT_EQ(scene->getFishRegistry().size(), count);
  logic.updateLogic(1.0f);
  EXPECT_FALSE(FishLogic::waveActive);
  EXPECT_DOUBLE_EQ(logic.getGroupTimer(), 0.0);
  EXPECT_DOUBLE_EQ(FishLogic::waveDuration, 0.0);
  // The sea must not stand empty until kind 1's own clock runs out: one comes at once.
  EXPECT_EQ(scene->getFishRegistry().size(), count + 1);
  EXPECT_EQ(countByKind()[1], 1);
}

TEST_F(FishLogicTest, WaveStartsByItselfAfterThreeHundredSeconds) {
  FishLogic& logic = open({kind(1, "0_0"), kind(7, "0_0")}, {1});
  run(logic, 299);
  EXPECT_FALSE(FishLogic::waveActive);
  logic.updateLogic(1.0f);
  EXPECT_TRUE(FishLogic::waveActive);
  EXPECT_EQ(countByKind()[7], 4);
}

TEST_F(FishLogicTest, AFormationCaughtWholeEndsItsWaveAtTheNextRun) {
  // Its 40 s would otherwise hold ordinary spawning over an empty sea.
  FishLogic& logic = open({kind(1, "0_0"), kind(7, "0_0")}, {1});
  logic.callFishGroup();
  logic.updateLogic(1.0f);
  ASSERT_TRUE(FishLogic::waveActive);
  std::vector<FishWidget*> formation;
  for (const auto& entry : scene->getFishRegistry()) formation.push_back(entry.second);
  ASSERT_EQ(formation.size(), 4u);
  for (FishWidget* fish : formation) scene->removeFishWidget(fish);  // netted, one by one
  logic.updateLogic(1.0f);
  EXPECT_FALSE(FishLogic::waveActive);
  EXPECT_EQ(countByKind()[1], 1) << "and the ordinary fish come back at once";
}

}  // namespace
