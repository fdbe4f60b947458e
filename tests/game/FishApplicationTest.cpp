/*
 * Checks the application object against live engine singletons: which design resolution and search
 * paths a frame size leads to, what a launch leaves configured, and what going to the background
 * and back does to animation, analytics and ads. The design choice is a static function and is
 * tested from a table. The launch and background tests share a fixture that opens a scratch store
 * and installs a recording host before the application is used, then puts the engine-wide settings
 * back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "app/Analytics.h"
#include "app/CommonGlobal.h"
#include "app/FishApplication.h"
#include "app/HostServices.h"
#include "engine/core/Object.h"
#include "engine/platform/Files.h"
#include "engine/platform/Store.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "player/Player.h"

namespace {

namespace fs = std::filesystem;

// Compared as whole vectors, so the order counts as well as the entries. This is the only one of
// the three lists with "configs".
const std::vector<std::string> kWidePaths = {"images",      "images/lobby",  "images/common",
                                             "images/icon", "images/cannon", "configs"};
const std::vector<std::string> kMiddlePaths = {"images", "images/lobby", "images/common", "images/icon",
                                               "images/cannon"};
// Same entries as kMiddlePaths, but "images/common" comes before "images/lobby". The swap is what
// tells the two lists apart in the comparisons below.
const std::vector<std::string> kNarrowPaths = {"images", "images/common", "images/lobby", "images/icon",
                                               "images/cannon"};

// Rows sit on both sides of each threshold. A frame at exactly 3:2 falls to 960x640 and one at
// exactly 4:3 to 960x720, so a wider design needs a ratio strictly above its limit: 1201/800 =
// 1.50125 is already wide, 1200/800 = 1.5 is not.
TEST(DesignResolution, FollowsTheFramesAspectRatio) {
  struct Case {
    reef::Size frame;
    reef::Size design;
    // Points at the lists above, which outlive the table.
    const std::vector<std::string>* paths;
  };
  const Case cases[] = {
      {{1280, 800}, {1136, 640}, &kWidePaths},                                             // 1.6
      {{800, 480}, {1136, 640}, &kWidePaths},                                              // 1.667
      {{1136, 640}, {1136, 640}, &kWidePaths},                                             // 1.775
      {{1201, 800}, {1136, 640}, &kWidePaths},                                             // just above 3:2
      {{960, 640}, {960, 640}, &kMiddlePaths},                                             // exactly 3:2
      {{1200, 800}, {960, 640}, &kMiddlePaths},                                            // 3:2 again
      {{1025, 768}, {960, 640}, &kMiddlePaths},                                            // just above 4:3
      {{1024, 768}, {960, 720}, &kNarrowPaths},                                            // 4:3 in single precision
      {{2048, 1536}, {960, 720}, &kNarrowPaths}, {{640, 960}, {960, 720}, &kNarrowPaths},  // portrait
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frame.width) + "x" + std::to_string(c.frame.height));
    const FishApplication::DesignChoice choice = FishApplication::chooseDesign(c.frame);
    EXPECT_EQ(choice.design, c.design);
    EXPECT_EQ(choice.searchPaths, *c.paths);
  }
}

// Records what the game asks of the host.
class RecordingHost : public HostServices {
 public:
  void showAd(int type) override { ads.push_back(type); }
  // Payments are only counted; the arguments are dropped, because the tests ask no more than
  // whether one was requested.
  void pay(const std::string&, int, const std::string&, int, const std::string&, int) override { ++payments; }
  void queryPoint() override {}
  void spendPoint(int) override {}
  std::vector<int> ads;
  int payments = 0;
};

// The store, engine, host and file settings are process-wide, so whatever a test changes here
// would leak into the next one without TearDown.
class FishApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    reef::Store::get().open(scratch.str() + "/store.db");
    reef::Engine::get().reset();
    // Installs the address of a fixture member, which is why TearDown must uninstall it before the
    // fixture is destroyed.
    HostServices::install(&host);
  }
  void TearDown() override {
    // The query set by the background test captures a reference into that test's local table,
    // which is already gone by now, so it has to be dropped before anything can call it.
    FishApplication::setPaymentInProgressQuery(nullptr);
    HostServices::install(nullptr);
    reef::Engine::get().reset();
    reef::Engine::get().startAnimation();
    reef::FramePool::drain();
    reef::Files::get().setSearchPaths({});
    // The launch test switches to a 1024x768 frame; this restores the size that other tests start
    // from.
    reef::Engine::get().setFrameSize({1136, 640});
    // Closed here because the database file lies in the scratch directory, whose member is
    // destroyed only after TearDown.
    reef::Store::get().close();
  }

  gametest::ScratchDir scratch{"fish_app"};
  RecordingHost host;
};

TEST_F(FishApplicationTest, LaunchConfiguresTheEngineAndRunsTheStartScreen) {
  reef::Engine& engine = reef::Engine::get();
  engine.setFrameSize({1024, 768});
  // A deliberately wrong interval, so that finding 1/60 afterwards proves the launch set it.
  engine.setAnimationInterval(0.5);

  FishApplication app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());

  EXPECT_EQ(engine.getDesignResolution(), reef::Size(960, 720));
  EXPECT_EQ(engine.getVisibleSize(), reef::Size(960, 720));
  EXPECT_EQ(reef::Files::get().searchPaths(), kNarrowPaths);
  EXPECT_DOUBLE_EQ(engine.getAnimationInterval(), 1.0 / 60.0);
  EXPECT_TRUE(engine.hasView());
  ASSERT_NE(engine.getRunningScene(), nullptr);
  EXPECT_EQ(engine.getRunningScene()->typeName(), "LoginScene");
  ASSERT_NE(CommonGlobal::getInstance()->getPlayer(), nullptr);
  EXPECT_TRUE(Analytics::getInstance().isStarted());

  // The analytics tick runs once per frame.
  const uint64_t ticks = Analytics::getInstance().ticks();
  // Analytics is a singleton that may already have ticked, so the check compares against the count
  // taken before: five frames must add exactly five.
  for (int i = 0; i < 5; ++i) engine.frame(1.0f / 60.0f);
  EXPECT_EQ(Analytics::getInstance().ticks(), ticks + 5);
  EXPECT_TRUE(host.ads.empty());
}

// Each case makes a full round trip to the background and back. With no payment open the host must
// get one ad request of type 1; with one open it must get none.
TEST_F(FishApplicationTest, GoingToTheBackgroundAsksForAnAdUnlessAPaymentIsOpen) {
  FishApplication app;
  reef::Engine& engine = reef::Engine::get();
  struct Case {
    bool paying;
    std::vector<int> ads;
  };
  const Case cases[] = {{false, {1}}, {true, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paying);
    // The same host serves both cases, so the first case's request must not be counted in the
    // second.
    host.ads.clear();
    FishApplication::setPaymentInProgressQuery([&c]() { return c.paying; });

    app.applicationDidEnterBackground();
    EXPECT_EQ(host.ads, c.ads);
    EXPECT_FALSE(engine.isAnimating());
    EXPECT_TRUE(Analytics::getInstance().isInBackground());

    app.applicationWillEnterForeground();
    // Still the same list: coming back to the foreground asks for no further ad.
    EXPECT_EQ(host.ads, c.ads);
    EXPECT_TRUE(engine.isAnimating());
    EXPECT_FALSE(Analytics::getInstance().isInBackground());
  }
  EXPECT_EQ(host.payments, 0);
}

TEST(CommonGlobalTest, IsOneObjectWithOnePlayer) {
  CommonGlobal* const first = CommonGlobal::getInstance();
  Player* const player = first->getPlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(CommonGlobal::getInstance(), first);
  EXPECT_EQ(CommonGlobal::getInstance()->getPlayer(), player);
}

}  // namespace
