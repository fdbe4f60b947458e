/*
 * Writes made-up sprite sheets to a scratch folder and checks the table of frame counts and
 * durations that the model builds. Counts come from the number of entries under frames in a sheet;
 * durations do not depend on the sheet, so they are there even when it is missing or broken. The
 * model is a singleton, so a test writes its files first and then reloads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ScratchDir.h"
#include "data/AnimationFrameModel.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace {

namespace fs = std::filesystem;

std::string sheet(int frames) {
  std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>";
  for (int k = 1; k <= frames; ++k) xml += "<key>f" + std::to_string(k) + ".png</key><dict/>";
  return xml + "</dict></dict></plist>";
}

class AnimationFrameModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    reef::Files::get().setAssetRoot(scratch.str());
    reef::Files::get().setSearchPaths({});
    reef::setLogSink([](reef::LogLevel, const std::string&, const std::string&) {});
    // Opening an output file does not create its folder, so write needs this one in place.
    fs::create_directories(scratch.path() / "animation");
  }
  void TearDown() override {
    reef::setLogSink({});
    reef::Files::get().setAssetRoot("");
  }
  void write(int picture, const std::string& text) {
    std::ofstream(scratch.path() / ("animation/fish_" + std::to_string(picture) + ".plist"), std::ios::binary) << text;
  }
  gametest::ScratchDir scratch{"fish_anim"};
};

TEST_F(AnimationFrameModelTest, CountsFramesAndKnowsEveryDuration) {
  // Picture 1000 gets 5 frames and 1003 gets 8; 1015 first gets 20 and is then overwritten with
  // 12.
  for (int p = 1000; p <= 1020; ++p) write(p, sheet(p - 995));
  write(1015, sheet(12));
  AnimationFrameModel::reloadForTest();
  AnimationFrameModel* model = AnimationFrameModel::getInstance();
  EXPECT_EQ(model->getConfigData().size(), 21u);
  EXPECT_EQ((*model)[1015].frameCount, 12);
  EXPECT_FLOAT_EQ((*model)[1015].duration, 0.73f);
  EXPECT_EQ((*model)[1003].frameCount, 8);

  struct Case {
    int picture;
    float duration;
  };
  const Case cases[] = {
      {1000, 1.33f}, {1010, 1.33f}, {1011, 1.3f}, {1012, 1.9f},  {1013, 1.0f},  {1014, 1.33f},
      {1015, 0.73f}, {1016, 0.76f}, {1017, 1.7f}, {1018, 1.03f}, {1019, 1.83f}, {1020, 2.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ((*model)[c.picture].duration, c.duration) << c.picture;
}

TEST_F(AnimationFrameModelTest, MissingOrBrokenSheetsGiveNoFrames) {
  write(1001, "<plist><dict><key>metadata</key><dict/></dict></plist>");  // no "frames"
  write(1002, "<plist><dict><key>frames</key><string>x</string></dict></plist>");
  write(1003, "garbage");
  AnimationFrameModel::reloadForTest();
  AnimationFrameModel* model = AnimationFrameModel::getInstance();
  // 1000 has no file at all; the others have no frames key, a frames key of the wrong type and
  // text that is no property list.
  for (int p : {1000, 1001, 1002, 1003}) {
    EXPECT_EQ((*model)[p].frameCount, 0) << p;
    EXPECT_GT((*model)[p].duration, 0.0f) << p;
  }
  const AnimateFrameStruct unknown = (*model)[999];
  EXPECT_EQ(unknown.frameCount, 0);
  EXPECT_FLOAT_EQ(unknown.duration, 0.0f);
  EXPECT_EQ(model->getConfigData().count(999), 1u);  // added as a zero entry
}

}  // namespace
