// The fishing screen's catch rule, driven directly: contacts, nets, candidates, payouts and
// the bomb, on the real generated assets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "app/CommonGlobal.h"
#include "combat/BulletWidget.h"
#include "combat/CannonWidget.h"
#include "combat/NetReach.h"
#include "combat/NetWidget.h"
#include "data/BulletModel.h"
#include "data/FishModel.h"
#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/physics/ContactWorld.h"
#include "engine/platform/Files.h"
#include "engine/platform/Store.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleEmitter.h"
#include "fish/FishWidget.h"
#include "game/GameScene.h"
#include "player/Player.h"

namespace {

namespace fs = std::filesystem;

// Builds a fish kind with a fixed payout: rateMin equals rateMax, so the multiplier has just one
// value to take. The tests use a probability of 1.0 for a fish that any net in reach catches and
// 0.0 for one that no net catches.
FishModel kindOf(int reslId, double probability, int rate, int coins) {
  FishModel kind;
  kind.id = reslId;
  kind.reslId = reslId;
  kind.defeatProbability = probability;
  kind.rateMin = rate;
  kind.rateMax = rate;
  kind.Number = coins;
  kind.glodPicture = "gold_coin";
  return kind;
}

// Gives each test a fresh scene with 5000 gold and a room rate of 2. That rate is the leading
// factor 2 in the payouts expected below, so changing it changes those numbers too.
class CatchTest : public ::testing::Test {
 protected:
  // The order matters: the asset root and search paths come before the sheets, whose paths are
  // relative, and the generator is seeded before the scene is created so that draws made from then
  // on repeat. A failed ASSERT here also keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    ASSERT_TRUE(reef::Store::get().open(scratch.str() + "/store.db"));
    reef::Audio::install(nullptr);
    reef::Engine::get().reset();
    reef::Files::get().setAssetRoot(FISH_ASSETS_DIR);
    reef::Files::get().setSearchPaths({"images", "images/lobby", "images/common", "images/icon", "images/cannon"});
    reef::FrameCache::get().addSheet("animation/bullet_net.plist", "animation/bullet_net.png");
    reef::FrameCache::get().addSheet("animation/efc_gold_silver.plist", "animation/efc_gold_silver.png");
    reef::Random::seed(7);
    scene = GameScene::create();
    ASSERT_NE(scene, nullptr);
    reef::Engine::get().runWithScene(scene);
    RoomModel room;
    room.rate = 2;
    scene->setRoomModel(room);
    holder()->setGold(5000);
    win = reef::Engine::get().getWinSize();
  }
  void TearDown() override {
    // The scene and the pooled objects go first, while the asset paths are still set and the store
    // is still open.
    reef::Engine::get().reset();
    reef::FramePool::drain();
    reef::Files::get().setSearchPaths({});
    reef::Files::get().setAssetRoot("");
    reef::Store::get().close();
  }

  static Player* holder() { return CommonGlobal::getInstance()->getPlayer(); }

  // The fish is registered first and placed afterwards, so its position counts from the next catch
  // or bomb. It comes back as a raw pointer; a test that runs frames after a fish has died holds
  // it by Handle instead.
  FishWidget* addFish(const FishModel& kind, float x, float y) {
    FishWidget* const fish = FishWidget::create(kind);
    EXPECT_NE(fish, nullptr);
    scene->addFishWidget(fish);
    fish->setPosition(x, y);
    return fish;
  }
  // The net is only created, not added to the scene. A test then chooses between addNetWidget,
  // which also runs the catch, and catchFish or addChild.
  NetWidget* net(float x, float y, int rate) {
    NetWidget* const made = NetWidget::create(reef::Vec2(x, y));
    made->setRate(rate);
    return made;
  }
  // Searches the registry by address and never reads through the pointer, so it can also be asked
  // about a fish that has left the scene.
  bool registered(const FishWidget* fish) const {
    for (const auto& entry : scene->getFishRegistry()) {
      if (entry.second == fish) return true;
    }
    return false;
  }
  // Looks at direct children only and keeps their order. The cast also accepts classes derived
  // from T.
  template <class T>
  std::vector<T*> childrenOf() const {
    std::vector<T*> found;
    for (reef::Node* child : scene->getChildren()) {
      if (auto* const typed = dynamic_cast<T*>(child)) found.push_back(typed);
    }
    return found;
  }
  static int effectsNamed(const std::string& file) {
    int n = 0;
    for (const std::string& call : reef::Audio::get().record().calls) {
      // rfind with position 0 can match only at the start of the entry, so this is a prefix test.
      // The file name may then stand anywhere in the entry.
      if (call.rfind("playEffect ", 0) == 0 && call.find(file) != std::string::npos) ++n;
    }
    return n;
  }
  // Fills in the two bodies and nothing else. Which node is bodyA depends on the argument order,
  // and tests pass bullet and fish both ways round.
  static reef::Contact contact(reef::Node* a, reef::Node* b) {
    reef::Contact c;
    c.bodyA = a->getBody();
    c.bodyB = b->getBody();
    return c;
  }

  // Members are destroyed after TearDown has run, so the directory is still there when the store
  // inside it is closed.
  gametest::ScratchDir scratch{"catch_test"};
  GameScene* scene = nullptr;
  reef::Size win;
};

// Room rate 2 x multiplier 10 x net rate 3 = 60. The sum is credited once, although each of the
// three coins carries its own "60": the gold rises by 60, not by 180.
TEST_F(CatchTest, CaughtFishPaysRateTimesMultiplierTimesNetRateOnEveryCoin) {
  FishWidget* const fish = addFish(kindOf(1003, 1.0, 10, 3), 400, 300);
  const int64_t before = holder()->getGold();

  // The catch happens inside this call, which is why the gold can be checked without running a
  // frame.
  scene->addNetWidget(net(400, 300, 3));

  EXPECT_EQ(holder()->getGold(), before + 60);
  EXPECT_FALSE(registered(fish));
  std::vector<std::string> numbers;
  for (reef::Label* label : childrenOf<reef::Label>()) {
    if (label->getName() == "payout") numbers.push_back(label->getString());
  }
  EXPECT_EQ(numbers, (std::vector<std::string>{"60", "60", "60"}));
  int coins = 0;
  // The comparison yields 0 or 1, so the sum is the number of coin nodes.
  for (reef::Node* child : scene->getChildren()) coins += child->getName() == "coin";
  EXPECT_EQ(coins, 3);
  EXPECT_EQ(effectsNamed("audio/gift.mp3"), 1);
  EXPECT_EQ(childrenOf<NetWidget>().size(), 1u);
}

// Fish and net share the same y, so the offset is the whole distance. At 199 the fish is caught
// and pays 2 x 1 x 1 = 2; at exactly 200 it stays and the gold does not move.
TEST_F(CatchTest, NetReachesFishStrictlyNearerThan200Points) {
  struct Case {
    float offset;
    bool caught;
  };
  const Case cases[] = {{0.0f, true}, {199.0f, true}, {200.0f, false}, {250.0f, false}};
  for (const Case& c : cases) {
    FishWidget* const fish = addFish(kindOf(1001, 1.0, 1, 0), 300, 300);
    const int64_t before = holder()->getGold();
    scene->addNetWidget(net(300 + c.offset, 300, 1));
    EXPECT_EQ(!registered(fish), c.caught) << "offset " << c.offset;
    EXPECT_EQ(holder()->getGold() - before, c.caught ? 2 : 0) << "offset " << c.offset;
    // A fish that got away is taken out, so every case starts with a single candidate whatever the
    // order of the table.
    if (registered(fish)) scene->dropFishWidget(fish);
  }
}

// The fish stand at 300, 310 and 320, all within 10 points of the net, and each has a certain
// chance. Only the limit of one catch per net can leave two of them.
TEST_F(CatchTest, OneNetCatchesAtMostOneOfSeveralCandidates) {
  std::vector<FishWidget*> fish;
  for (int i = 0; i < 3; ++i) fish.push_back(addFish(kindOf(1001, 1.0, 1, 0), 300 + 10.0f * i, 300));
  scene->addNetWidget(net(310, 300, 1));
  int left = 0;
  for (FishWidget* one : fish) left += registered(one);
  EXPECT_EQ(left, 2);
}

TEST_F(CatchTest, NetDrawsAmongRegisteredFishInIdOrderWhateverTheOrderTheyCameIn) {
  // Fish join out of id order, one dies in place and one is sent away: the draw must still
  // index the registered fish in ascending id, the one the balance report assumes.
  std::vector<int> seen(3, 0);
  // Each round predicts the draw and then lets the scene make it: seed, pick among three, seed
  // again, catch. The prediction holds only while the pick is the first number that catchFish
  // takes from the generator.
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    std::vector<FishWidget*> made;
    for (int i = 0; i < 5; ++i) made.push_back(FishWidget::create(kindOf(1001, 1.0, 1, 0)));
    // The fish were created in the order 0 to 4 and join as 3, 0, 4, 1, 2, so a draw over joining
    // order would name a different fish than one over ids.
    for (const int i : {3, 0, 4, 1, 2}) {
      scene->addFishWidget(made[i]);
      made[i]->setPosition(300, 300);
    }
    scene->removeFishWidget(made[1]);  // dying where the net lands
    scene->dropFishWidget(made[4]);
    const std::vector<FishWidget*> registeredInIdOrder = {made[0], made[2], made[3]};
    // This net stays out of the scene, because addNetWidget would run a catch of its own before
    // the seed is set.
    NetWidget* const at = net(300, 300, 1);
    reef::Random::seed(seed);
    const int expected = NetReach::pick(registeredInIdOrder.size());
    // Rewinds the generator past the draw just made for the prediction. Without this catchFish
    // would get the next number.
    reef::Random::seed(seed);
    const int64_t before = holder()->getGold();

    scene->catchFish(at);

    // One fish pays 2 x 1 x 1 = 2, so a gain of exactly 2 also rules out a second catch.
    EXPECT_EQ(holder()->getGold() - before, 2) << "seed " << seed;
    for (size_t i = 0; i < registeredInIdOrder.size(); ++i) {
      EXPECT_EQ(registered(registeredInIdOrder[i]), static_cast<int>(i) != expected)
          << "seed " << seed << " fish " << i;
    }
    ++seen[expected];
    // Clears the two survivors so that the next seed starts with an empty registry. The caught
    // fish is skipped, as it has already left.
    for (FishWidget* one : registeredInIdOrder) {
      if (registered(one)) scene->dropFishWidget(one);
    }
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 0) << "every place in the order was drawn at least once";
}

// Each of the twenty nets has this fish as its sole candidate and still fails on a chance of 0.0.
// The bomb does not consult the chance at all.
TEST_F(CatchTest, FishWithNoChanceEscapesTheNetButNotTheBomb) {
  FishWidget* const fish = addFish(kindOf(1001, 0.0, 4, 0), 300, 300);
  for (int i = 0; i < 20; ++i) scene->addNetWidget(net(300, 300, 1));
  EXPECT_TRUE(registered(fish));
  scene->killScreenFish();
  EXPECT_FALSE(registered(fish));
}

TEST_F(CatchTest, OnlyTheSixSpecialKindsAreCounted) {
  struct Case {
    int kind;
    bool counted;
  };
  // The counted range is 1015 to 1020 with both ends included, so the cases sit on each end and
  // one step outside it.
  const Case cases[] = {{1014, false}, {1015, true}, {1020, true}, {1021, false}};
  for (const Case& c : cases) {
    // This has to be a copy taken before the catch, since the list is updated by it and is read
    // again below for the comparison.
    const std::map<std::string, int> before = *holder()->getRankList();
    addFish(kindOf(c.kind, 1.0, 1, 0), 300, 300);
    scene->addNetWidget(net(300, 300, 1));
    const std::map<std::string, int>& after = *holder()->getRankList();
    const std::string key = std::to_string(c.kind);
    const auto was = before.find(key);
    const auto now = after.find(key);
    if (c.counted) {
      ASSERT_NE(now, after.end());
      // A kind without an entry counts as 0, so its first catch must leave a 1.
      EXPECT_EQ(now->second, (was == before.end() ? 0 : was->second) + 1) << c.kind;
    } else {
      // Comparing the whole map shows that no entry was added or changed under another key either.
      EXPECT_EQ(after, before) << c.kind;
    }
  }
}

TEST_F(CatchTest, BigKindsExplodeInEveryConsecutiveLayerOfTheAssetTreeInUse) {
  // A second tree whose numbering stops after layer 2 (layer 4 is there, past the gap).
  const fs::path trimmed = scratch.path() / "assets";
  const fs::path particles = fs::path(FISH_ASSETS_DIR) / "particles";
  fs::create_directories(trimmed / "particles");
  for (const auto& file : fs::directory_iterator(particles)) {
    const std::string name = file.path().filename().string();
    // Leaving out layer 3 makes the gap: layers 1 and 2 are found, and the search must stop there
    // although layer 4 was copied.
    if (name != "efc_explode_03.plist") fs::copy_file(file.path(), trimmed / "particles" / name);
  }
  struct Case {
    int kind;
    std::string root;
    size_t layers;
  };
  // Kind 1011 lies just below the first kind that explodes. The full tree is used again after the
  // trimmed one, so a layer count remembered from an earlier root would show up as 2 instead of 4.
  const Case cases[] = {
      {1011, FISH_ASSETS_DIR, 0}, {1012, FISH_ASSETS_DIR, 4}, {1020, trimmed.string(), 2}, {1012, FISH_ASSETS_DIR, 4}};
  for (const Case& c : cases) {
    reef::Files::get().setAssetRoot(c.root);
    auto explosions = [&] {
      std::vector<reef::ParticleEmitter*> found;
      for (reef::ParticleEmitter* one : childrenOf<reef::ParticleEmitter>()) {
        if (one->getZOrder() == GameScene::kZCatchEffects) found.push_back(one);
      }
      return found;
    };
    // No frame runs between the cases, so earlier explosions may still be children. The count is
    // therefore taken as a difference, and the new emitters are expected behind the old ones in
    // the list.
    const size_t before = explosions().size();
    FishWidget* const fish = addFish(kindOf(c.kind, 1.0, 1, 0), 420, 310);
    scene->catchFish(net(420, 310, 1));
    ASSERT_FALSE(registered(fish)) << c.kind;
    const std::vector<reef::ParticleEmitter*> after = explosions();
    EXPECT_EQ(after.size() - before, c.layers) << c.kind << " in " << c.root;
    for (size_t i = before; i < after.size(); ++i) EXPECT_EQ(after[i]->getPosition(), reef::Vec2(420, 310));
  }
}

// For the bomb the cannon level takes the place of the net rate: 2 x 5 x 3 = 30 and 2 x 7 x 3 =
// 42, together 72. The two victims have a chance of 0.0, which shows that the bomb kills
// regardless.
TEST_F(CatchTest, BombKillsFishStrictlyInsideTheWindowAndCreditsTheSum) {
  scene->getCannon()->set_cannon_level(3);
  const float W = win.width;
  const float H = win.height;
  FishWidget* const inside1 = addFish(kindOf(1001, 0.0, 5, 0), 1, 1);
  FishWidget* const inside2 = addFish(kindOf(1002, 0.0, 7, 0), W - 1, H - 1);
  // One fish lies exactly on each of the four edges and one beyond the left edge. Their chance is
  // 1.0, so nothing but their position can spare them.
  const std::vector<FishWidget*> spared = {
      addFish(kindOf(1001, 1.0, 5, 0), 0, 100), addFish(kindOf(1001, 1.0, 5, 0), W, 100),
      addFish(kindOf(1001, 1.0, 5, 0), 100, 0), addFish(kindOf(1001, 1.0, 5, 0), 100, H),
      addFish(kindOf(1001, 1.0, 5, 0), -30, 100)};
  const int64_t before = holder()->getGold();

  scene->killScreenFish();

  EXPECT_FALSE(registered(inside1));
  EXPECT_FALSE(registered(inside2));
  for (FishWidget* one : spared) EXPECT_TRUE(registered(one));
  EXPECT_EQ(holder()->getGold(), before + 2 * 5 * 3 + 2 * 7 * 3);
  EXPECT_EQ(effectsNamed("audio/bomb.mp3"), 1);
  // The gift sound plays once for each fish killed, the bomb sound once for the whole blast.
  EXPECT_EQ(effectsNamed("audio/gift.mp3"), 2);
}

TEST_F(CatchTest, BulletTouchingTwoFishInOneStepOpensOneNet) {
  // A chance of 0.0 keeps both fish alive through the net. If one were caught, the second contact
  // would be turned down for a dying fish and would prove nothing about the bullet.
  FishWidget* const a = addFish(kindOf(1001, 0.0, 1, 0), 300, 300);
  FishWidget* const b = addFish(kindOf(1001, 0.0, 1, 0), 310, 300);
  BulletWidget* const bullet = BulletWidget::create(reef::Vec2(305, 300), 90, BulletModel());
  bullet->setRate(4);
  scene->addChild(bullet, 1010);

  EXPECT_TRUE(scene->onContactBegin(contact(bullet, a)));
  // The same bullet again, now as the second body. The contact is still accepted, but the bullet
  // has already been spent and no further net opens.
  EXPECT_TRUE(scene->onContactBegin(contact(b, bullet)));

  const std::vector<NetWidget*> nets = childrenOf<NetWidget>();
  ASSERT_EQ(nets.size(), 1u);
  // The net takes over the bullet's rate and opens where the bullet was, not where the fish is.
  EXPECT_EQ(nets[0]->getRate(), 4);
  EXPECT_EQ(nets[0]->getPosition().x, 305);
  EXPECT_EQ(bullet->getParent(), nullptr);

  // A later bullet is a new one, even at the same spot.
  BulletWidget* const next = BulletWidget::create(reef::Vec2(305, 300), 90, BulletModel());
  scene->addChild(next, 1010);
  EXPECT_TRUE(scene->onContactBegin(contact(next, a)));
  EXPECT_EQ(childrenOf<NetWidget>().size(), 2u);
}

TEST_F(CatchTest, OtherPairsAreIgnoredAndOpenNoNet) {
  FishWidget* const fish = addFish(kindOf(1001, 1.0, 1, 0), 300, 300);
  FishWidget* const other = addFish(kindOf(1001, 1.0, 1, 0), 320, 300);
  BulletWidget* const b1 = BulletWidget::create(reef::Vec2(300, 300), 90, BulletModel());
  BulletWidget* const b2 = BulletWidget::create(reef::Vec2(300, 300), 90, BulletModel());
  NetWidget* const lone = net(300, 300, 1);
  scene->addChild(b1, 1010);
  scene->addChild(b2, 1010);
  // Added with addChild so that no catch runs. addNetWidget would catch one of these fish, which
  // both have a chance of 1.0.
  scene->addChild(lone, 2);

  EXPECT_FALSE(scene->onContactBegin(contact(b1, b2)));
  EXPECT_FALSE(scene->onContactBegin(contact(fish, other)));
  EXPECT_FALSE(scene->onContactBegin(contact(lone, fish)));
  EXPECT_FALSE(scene->onContactBegin(contact(b1, lone)));
  // The one net is the lone one added above.
  EXPECT_EQ(childrenOf<NetWidget>().size(), 1u);
  EXPECT_TRUE(registered(fish));
  EXPECT_TRUE(registered(other));
}

TEST_F(CatchTest, FishKilledDuringAFreezeDiesAndGoesAndLetsLaterShotsThrough) {
  // Netted or bombed while frozen: the death must still play and the node must go, and
  // until it has gone the dying fish must not take shots meant for the living.
  FishWidget* const live = addFish(kindOf(1001, 1.0, 1, 0), 600, 300);
  // Handles keep the two dying fish in existence, so their parent can still be read after the
  // frames have taken them out of the scene.
  const reef::Handle<FishWidget> netted = addFish(kindOf(1001, 1.0, 1, 0), 300, 300);
  const reef::Handle<FishWidget> bombed = addFish(kindOf(1002, 1.0, 1, 0), 900, 300);
  scene->freeze(true);
  scene->catchFish(net(300, 300, 1));
  ASSERT_FALSE(registered(netted.get()));
  live->setPosition(-50, 300);  // out of the bomb's reach
  scene->killScreenFish();
  ASSERT_FALSE(registered(bombed.get()));

  const size_t nets = childrenOf<NetWidget>().size();
  BulletWidget* const bullet = BulletWidget::create(reef::Vec2(300, 300), 90, BulletModel());
  scene->addChild(bullet, 1010);
  EXPECT_FALSE(scene->onContactBegin(contact(bullet, netted.get())));
  EXPECT_FALSE(scene->onContactBegin(contact(bombed.get(), bullet)));
  EXPECT_EQ(childrenOf<NetWidget>().size(), nets) << "no net opens on a dying fish";
  EXPECT_EQ(bullet->getParent(), scene) << "the shot flies on";

  // 120 frames of 1/60 s make 2 s of play.
  for (int i = 0; i < 120; ++i) reef::Engine::get().frame(1.0f / 60.0f);  // well inside the 8 s freeze
  EXPECT_EQ(netted->getParent(), nullptr);
  EXPECT_EQ(bombed->getParent(), nullptr);
  EXPECT_TRUE(registered(live)) << "the living stay frozen";
  EXPECT_TRUE(live->isPaused());
}

// A bomb's shake moves the water by whole pixels and keeps its size: a software window puts
// corners on whole pixels, and only a water of one size stays resampled from frame to frame.
TEST_F(CatchTest, TheShakeMovesTheWaterByWholePixels) {
  // Stands in for a window and keeps the corners of the first textured draw call. Later calls find
  // the list filled and are ignored, so each picture needs a new instance.
  struct FirstPicture : reef::Renderer {
    std::vector<reef::Vec2> corners;  // of the first picture drawn: the water
    bool drawsPixels() const override { return true; }
    void beginFrame(const reef::Rgba&) override {}
    void drawTriangles(const reef::Texture* texture, const reef::Vertex* vertices, int count,
                       reef::BlendMode) override {
      if (!corners.empty() || texture == nullptr) return;
      for (int i = 0; i < count; ++i) corners.push_back(vertices[i].pos);
    }
    void pushClip(const reef::Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
  };
  const auto water = [this]() {
    FirstPicture picture;
    scene->visit(picture, reef::Transform{}, 1.0f);
    return picture.corners;
  };
  reef::Engine& engine = reef::Engine::get();
  // At 1.5 pixels a point, whole points and whole pixels differ: a move of 1 point is 1.5 pixels
  // and fails the check, while a move of 2 pixels is 1.333 points and passes.
  engine.setFrameSize(reef::Size(win.width * 1.5f, win.height * 1.5f));  // 1.5 pixels a point
  const float perPoint = engine.getFrameSize().height / engine.getWinSize().height;
  scene->killScreenFish();
  engine.frame(1.0f / 60.0f);
  // The baseline is itself taken during the shake. That does no harm, since the difference between
  // two whole-pixel positions is again a whole number of pixels.
  const std::vector<reef::Vec2> first = water();
  ASSERT_GE(first.size(), 3u);
  int moved = 0;
  for (int frame = 0; frame < 20; ++frame) {
    SCOPED_TRACE(frame);
    engine.frame(1.0f / 60.0f);
    const std::vector<reef::Vec2> now = water();
    ASSERT_EQ(now.size(), first.size());
    const reef::Vec2 shift((now[0].x - first[0].x) * perPoint, (now[0].y - first[0].y) * perPoint);
    EXPECT_NEAR(shift.x, std::round(shift.x), 1e-3f);
    EXPECT_NEAR(shift.y, std::round(shift.y), 1e-3f);
    moved += shift.x != 0.0f || shift.y != 0.0f;
    // Each corner must keep its distance from corner 0. A stretched or shrunk picture would fail
    // here even if corner 0 moved correctly.
    for (std::size_t i = 1; i < now.size(); ++i) {
      EXPECT_NEAR(now[i].x - now[0].x, first[i].x - first[0].x, 1e-3f) << "corner " << i;
      EXPECT_NEAR(now[i].y - now[0].y, first[i].y - first[0].y, 1e-3f) << "corner " << i;
    }
  }
  // Still water would pass every check in the loop, so more than half of the 20 frames must differ
  // from the baseline.
  EXPECT_GT(moved, 10) << "the water shook";
}

TEST_F(CatchTest, ASeededRunScattersItsCoinsTheSameWay) {
  // Every draw follows the run's seed, the coins' scatter too.
  const auto scatter = [this]() {
    // Seeding before the fish is made rewinds the draws of its creation as well as those of the
    // scatter.
    reef::Random::seed(11);
    FishWidget* const fish = addFish(kindOf(1001, 1.0, 1, 6), 400, 300);
    scene->killFish(fish, 10);
    std::vector<reef::Vec2> coins;
    for (reef::Node* child : scene->getChildren()) {
      if (child->getName() == "coin") coins.push_back(child->getPosition());
    }
    // Renames the coins already collected, so the second run returns only its own six.
    for (reef::Node* child : scene->getChildren()) {
      if (child->getName() == "coin") child->setName("counted");
    }
    return coins;
  };
  const std::vector<reef::Vec2> first = scatter();
  ASSERT_EQ(first.size(), 6u);
  // At least one coin must lie away from the fish, otherwise the two runs would match without any
  // scatter.
  EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const reef::Vec2& at) { return at != reef::Vec2(400, 300); }));
  EXPECT_EQ(scatter(), first);
}

}  // namespace
