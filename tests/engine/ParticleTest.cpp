#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "RenderFixture.h"
#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Timers.h"

namespace {

using reeftest::AssetFolder;
using reeftest::RecordingRenderer;

std::string plist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>\n";
}

// 8 births a second for one second, each living 0.4 s; steps of 1/16 s add up exactly.
const char* const kBurst =
    "<key>texture</key><string>star.png</string>"
    "<key>capacity</key><integer>100</integer><key>emitSeconds</key><real>1</real>"
    "<key>rate</key><real>8</real><key>life</key><real>0.4</real><key>lifeVar</key><real>0</real>"
    "<key>direction</key><real>90</real><key>directionVar</key><real>180</real>"
    "<key>speed</key><real>100</real><key>speedVar</key><real>50</real>"
    "<key>gravity</key><string>0,-10</string><key>spread</key><string>5,5</string>"
    "<key>sizeStart</key><real>10</real><key>sizeStartVar</key><real>2</real>"
    "<key>sizeEnd</key><real>-1</real><key>sizeEndVar</key><real>0</real>"
    "<key>colorStart</key><string>1,1,1,1</string><key>colorStartVar</key><string>0,0,0,0</string>"
    "<key>colorEnd</key><string>1,0,0,0</string><key>colorEndVar</key><string>0,0,0,0</string>"
    "<key>spinStart</key><real>0</real><key>spinStartVar</key><real>0</real>"
    "<key>spinEnd</key><real>90</real><key>spinEndVar</key><real>0</real>"
    "<key>additive</key><true/>";

class ParticleTest : public AssetFolder {
 protected:
  void SetUp() override {
    AssetFolder::SetUp();
    writeSolidPng("particles/star.png", 8, 8, 0xffffffff);
    writeText("particles/burst.plist", plist(kBurst));
  }
  void TearDown() override {
    reef::Timers::get().reset();
    AssetFolder::TearDown();
  }
  static void stepFor(reef::ParticleEmitter* e, float seconds, float dt = 0.0625f) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += dt) e->simulate(dt);
  }
  // Emitting for ever, colours without variance, so only what a test sets varies.
  static reef::ParticleConfig plain(int capacity, float rate, float life) {
    reef::ParticleConfig c;
    c.capacity = capacity;
    c.rate = rate;
    c.life = life;
    c.colorStartVar = c.colorEndVar = reef::ParticleColor{0.0f, 0.0f, 0.0f, 0.0f};
    return c;
  }
};

TEST_F(ParticleTest, ReadsTheFileWithThePictureBesideIt) {
  reef::ParticleEmitter* const e = reef::ParticleEmitter::create("particles/burst.plist");
  ASSERT_NE(e, nullptr);
  const reef::ParticleConfig& c = e->getConfig();
  EXPECT_EQ(c.texture, "particles/star.png");
  EXPECT_EQ(c.capacity, 100);
  EXPECT_FLOAT_EQ(c.emitSeconds, 1.0f);
  EXPECT_EQ(c.gravity, reef::Vec2(0, -10));
  EXPECT_FLOAT_EQ(c.colorEnd.r, 1.0f);
  EXPECT_FLOAT_EQ(c.colorEnd.a, 0.0f);
  EXPECT_TRUE(c.additive);
  EXPECT_EQ(e->getBlendMode(), reef::BlendMode::Additive);
  reef::NodeInfo info;
  e->describe(info);
  EXPECT_EQ(info.picture, "particles/burst.plist");
}

TEST_F(ParticleTest, CountsFollowRateLifeAndEmitTime) {
  reef::ParticleEmitter* const e = reef::ParticleEmitter::create("particles/burst.plist");
  ASSERT_NE(e, nullptr);
  struct Step {
    float seconds;  // more time to run
    int alive;
    bool active;
  };
  // A birth every other step; a particle survives six steps: four alive in the steady state.
  const Step steps[] = {{0.25f, 2, true}, {0.25f, 4, true}, {0.5f, 4, false}, {0.25f, 2, false}, {0.25f, 0, false}};
  for (const Step& s : steps) {
    stepFor(e, s.seconds);
    EXPECT_EQ(e->getParticleCount(), s.alive);
    EXPECT_EQ(e->isActive(), s.active);
  }
}

TEST_F(ParticleTest, CapacityCapsTheLivingAndFullBirthsAreSkipped) {
  reef::ParticleConfig c;
  c.capacity = 3;
  c.rate = 100;
  c.life = 10;
  c.emitSeconds = 0.5f;
  reef::ParticleEmitter* const e = reef::ParticleEmitter::createWithConfig(c);
  ASSERT_NE(e, nullptr);
  stepFor(e, 0.5f);
  EXPECT_EQ(e->getParticleCount(), 3);
}

// The living are kept in birth order while the store grows past its first size, while the
// dead leave holes and while those holes are packed away; whatever is drawn is the living.
TEST_F(ParticleTest, TheLivingStayInBirthOrderAsTheStoreGrowsAndPacks) {
  reef::ParticleConfig c;
  c.capacity = 400;
  c.rate = 100;
  c.life = 10;
  reef::ParticleEmitter* const e = reef::ParticleEmitter::createWithConfig(c);
  ASSERT_NE(e, nullptr);
  auto checkOrder = [e](const char* when) {
    const std::vector<reef::ParticleEmitter::Particle> living = e->getParticles();
    ASSERT_EQ(static_cast<int>(living.size()), e->getParticleCount()) << when;
    for (std::size_t i = 1; i < living.size(); ++i) {
      ASSERT_GE(living[i - 1].age, living[i].age) << when << ": oldest first, at " << i;
    }
    for (const auto& p : living) ASSERT_LT(p.age, p.life) << when;
    RecordingRenderer r;
    e->visit(r, reef::Transform(), 1.0f);
    std::size_t drawn = 0;
    for (const auto& call : r.calls) drawn += call.vertices.size() / 6;
    EXPECT_EQ(drawn, living.size()) << when << ": the dead are not drawn";
  };
  struct Step {
    float dt;
    int alive;
  };
  // 50 at once, then 50 more: the second burst does not fit the first store.
  const Step growing[] = {{0.5f, 50}, {0.5f, 100}, {2.0f, 300}};
  for (const Step& s : growing) {
    e->simulate(s.dt);
    EXPECT_EQ(e->getParticleCount(), s.alive);
    checkOrder("growing");
  }
  EXPECT_FLOAT_EQ(e->getParticles().front().age, 2.5f);
  EXPECT_FLOAT_EQ(e->getParticles().back().age, 0.0f);

  // Lives from a few frames to a second, a quarter of the capacity alive: holes everywhere.
  reef::ParticleConfig churn = c;
  churn.rate = 240;
  churn.life = 0.55f;
  churn.lifeVar = 0.45f;
  reef::ParticleEmitter* const f = reef::ParticleEmitter::createWithConfig(churn);
  ASSERT_NE(f, nullptr);
  f->setSeed(3);
  for (int i = 0; i < 240; ++i) {
    f->simulate(1.0f / 60.0f);
    const std::vector<reef::ParticleEmitter::Particle> living = f->getParticles();
    ASSERT_EQ(static_cast<int>(living.size()), f->getParticleCount());
    for (std::size_t k = 1; k < living.size(); ++k) ASSERT_GE(living[k - 1].age, living[k].age) << "frame " << i;
  }
  EXPECT_GT(f->getParticleCount(), 60);
  EXPECT_LT(f->getParticleCount(), 180);
}

// Stores go from emitter to emitter: what the last one left behind must not show.
TEST_F(ParticleTest, AStoreHandedOnCarriesNothingOver) {
  auto play = [](uint32_t seed) {
    reef::ParticleEmitter* const e = reef::ParticleEmitter::create("particles/burst.plist");
    e->setSeed(seed);
    std::vector<float> seen;
    for (int i = 0; i < 40; ++i) {
      e->simulate(1.0f / 30.0f);
      for (const auto& p : e->getParticles()) {
        seen.insert(seen.end(), {p.pos.x, p.pos.y, p.velocity.y, p.size, p.color.g, p.color.a, p.spin, p.age});
      }
      RecordingRenderer r;
      e->visit(r, reef::Transform(), 1.0f);
      for (const auto& call : r.calls) {
        for (const reef::Vertex& v : call.vertices) seen.insert(seen.end(), {v.pos.x, v.pos.y, float(v.color.a)});
      }
      seen.push_back(static_cast<float>(e->getParticleCount()));
    }
    EXPECT_FALSE(e->isActive());
    EXPECT_EQ(e->getParticleCount(), 0) << "over, so its store was handed back";
    return seen;
  };
  const std::vector<float> first = play(11);
  play(99);  // leaves its own particles in the store the next one gets
  EXPECT_EQ(play(11), first);
}

TEST_F(ParticleTest, SameSeedSameParticles) {
  auto positions = [](uint32_t seed) {
    reef::ParticleEmitter* const e = reef::ParticleEmitter::create("particles/burst.plist");
    e->setSeed(seed);
    stepFor(e, 0.4f);
    std::vector<float> out;
    for (const auto& p : e->getParticles()) out.insert(out.end(), {p.pos.x, p.pos.y, p.size, p.velocity.x});
    return out;
  };
  EXPECT_EQ(positions(7), positions(7));
  EXPECT_NE(positions(7), positions(8));
  // Seeded from the process random: a seeded run repeats its effects.
  reef::Random::seed(42);
  reef::ParticleEmitter* const a = reef::ParticleEmitter::create("particles/burst.plist");
  reef::Random::seed(42);
  reef::ParticleEmitter* const b = reef::ParticleEmitter::create("particles/burst.plist");
  stepFor(a, 0.3f);
  stepFor(b, 0.3f);
  ASSERT_EQ(a->getParticleCount(), b->getParticleCount());
  for (int i = 0; i < a->getParticleCount(); ++i) EXPECT_EQ(a->getParticles()[i].pos, b->getParticles()[i].pos);
}

TEST_F(ParticleTest, BirthsCoverTheirRanges) {
  reef::ParticleConfig c;
  c.capacity = 2000;
  c.rate = 2000;
  c.life = 10;
  c.emitSeconds = 1;
  c.spread = reef::Vec2(5, 5);
  c.sizeStart = 10;
  c.sizeStartVar = 2;
  c.colorStart = reef::ParticleColor{1.0f, 0.5f, 0.25f, 1.0f};
  c.colorStartVar = reef::ParticleColor{0.0f, 0.5f, 0.0f, 0.0f};
  reef::ParticleEmitter* const e = reef::ParticleEmitter::createWithConfig(c);
  ASSERT_NE(e, nullptr);
  e->simulate(1.0f);  // every birth in one step, none moved yet
  ASSERT_EQ(e->getParticleCount(), 2000);
  float least = 1e9f, most = -1e9f, sum = 0, smallest = 1e9f, largest = -1e9f, darkest = 1, brightest = 0;
  for (const auto& p : e->getParticles()) {
    least = std::min({least, p.pos.x, p.pos.y});
    most = std::max({most, p.pos.x, p.pos.y});
    sum += p.pos.x + p.pos.y;
    smallest = std::min(smallest, p.size);
    largest = std::max(largest, p.size);
    darkest = std::min(darkest, p.color.g);
    brightest = std::max(brightest, p.color.g);
    ASSERT_EQ(p.color.r, 1.0f) << "no variance, no change";
    ASSERT_EQ(p.color.b, 0.25f);
  }
  EXPECT_GE(least, -5.0f);
  EXPECT_LE(most, 5.0f);
  EXPECT_LT(least, -4.8f) << "both ends of the box are reached";
  EXPECT_GT(most, 4.8f);
  EXPECT_NEAR(sum / 4000.0f, 0.0f, 0.25f) << "centred on the emitter";
  EXPECT_GE(smallest, 8.0f);
  EXPECT_LE(largest, 12.0f);
  EXPECT_LT(smallest, 8.2f);
  EXPECT_GT(largest, 11.8f);
  EXPECT_LT(darkest, 0.05f);
  EXPECT_GT(brightest, 0.95f);
}

// Directions are worked out without the library's sine and cosine: every quarter of the
// circle must keep its signs, the speed its length, and an arc its even spread.
TEST_F(ParticleTest, DirectionsSpreadEvenlyOverTheirArc) {
  struct Arc {
    float direction, var;
    bool even;  // far from zero a float angle is too coarse to spread evenly
  };
  const Arc arcs[] = {{90, 180, true}, {30, 20, true}, {200, 100, true}, {-135, 45, true}, {1e7f, 30, false}};
  constexpr int kBins = 8;
  constexpr int kBirths = 2000;
  for (const Arc& arc : arcs) {
    reef::ParticleConfig c;
    c.capacity = kBirths;
    c.rate = kBirths;
    c.life = 10;
    c.emitSeconds = 1;
    c.direction = arc.direction;
    c.directionVar = arc.var;
    c.speed = 100;
    reef::ParticleEmitter* const e = reef::ParticleEmitter::createWithConfig(c);
    ASSERT_NE(e, nullptr);
    e->setSeed(5);
    e->simulate(1.0f);
    ASSERT_EQ(e->getParticleCount(), kBirths);
    const double width = 2.0 * arc.var;
    const double low = std::fmod(static_cast<double>(arc.direction) - arc.var, 360.0);
    int bins[kBins] = {};
    for (const auto& p : e->getParticles()) {
      ASSERT_NEAR(std::hypot(p.velocity.x, p.velocity.y), 100.0, 1e-3) << arc.direction;
      // How far round from the arc's start, 0..360.
      double t = std::fmod(std::atan2(p.velocity.y, p.velocity.x) * 180.0 / M_PI - low + 720.0, 360.0);
      if (t > 359.0) t -= 360.0;  // a hair before the start
      ASSERT_GE(t, -1.0) << arc.direction << " +- " << arc.var;
      ASSERT_LE(t, width + 1.0) << arc.direction << " +- " << arc.var;
      ++bins[std::clamp(static_cast<int>(t / width * kBins), 0, kBins - 1)];
    }
    if (!arc.even) continue;
    for (int b = 0; b < kBins; ++b) {
      EXPECT_NEAR(bins[b], kBirths / kBins, kBirths / kBins / 4) << arc.direction << " +- " << arc.var << ", bin " << b;
    }
  }
}

TEST_F(ParticleTest, AnEffectIsReadOncePerAssetTree) {
  reef::Files& files = reef::Files::get();
  const std::string saved = files.writableFolder();
  struct Step {
    const char* what;
    std::function<void()> change;
    int capacity;
  };
  const Step steps[] = {
      {"first read", [] {}, 100},
      {"edited, not yet declared",
       [&] { writeText("particles/burst.plist", plist("<key>capacity</key><integer>7</integer>")); }, 100},
      {"declared", [&] { files.forgetLookups(); }, 7},
      {"other search paths",
       [&] {
         writeText("hd/particles/burst.plist", plist("<key>capacity</key><integer>9</integer>"));
         files.setSearchPaths({"hd"});
       },
       9},
      {"back again", [&] { files.setSearchPaths({}); }, 7},
      // With the writable folder in the tree nothing is promised, so the file itself is checked.
      {"writable folder in the tree",
       [&] {
         files.setWritableFolder(root + "/save");
         writeText("particles/burst.plist", plist("<key>capacity</key><integer>12</integer>"));
       },
       12},
      {"edited again", [&] { writeText("particles/burst.plist", plist("<key>capacity</key><integer>345</integer>")); },
       345},
  };
  for (const Step& s : steps) {
    s.change();
    reef::ParticleEmitter* const e = reef::ParticleEmitter::create("particles/burst.plist");
    ASSERT_NE(e, nullptr) << s.what;
    EXPECT_EQ(e->getConfig().capacity, s.capacity) << s.what;
  }
  files.setWritableFolder(saved);
}

TEST_F(ParticleTest, ParticlesChangeOverTheirLife) {
  reef::ParticleEmitter* const e = reef::ParticleEmitter::create("particles/burst.plist");
  ASSERT_NE(e, nullptr);
  e->simulate(0.125f);  // one birth
  ASSERT_EQ(e->getParticleCount(), 1);
  const reef::ParticleEmitter::Particle born = e->getParticles()[0];
  EXPECT_LE(std::abs(born.pos.x), 5.0f);
  EXPECT_GE(born.size, 8.0f);
  EXPECT_LE(born.size, 12.0f);
  e->stopEmitting();
  e->simulate(0.2f);
  const reef::ParticleEmitter::Particle half = e->getParticles()[0];
  EXPECT_FLOAT_EQ(half.size, born.size) << "sizeEnd -1 keeps the start size";
  EXPECT_NEAR(half.color.a, 0.5f, 1e-4);
  EXPECT_NEAR(half.color.g, 0.5f, 1e-4);
  EXPECT_NEAR(half.spin, 45.0f, 1e-3);
  EXPECT_NEAR(half.velocity.y, born.velocity.y - 2.0f, 1e-3) << "gravity pulls it down";
}

TEST_F(ParticleTest, FinishedEmitterRemovesItselfWhenAsked) {
  reef::Handle<reef::Node> scene(reef::Node::create());
  scene->enterWithoutParent();
  reef::ParticleEmitter* const kept = reef::ParticleEmitter::create("particles/burst.plist");
  reef::ParticleEmitter* const gone = reef::ParticleEmitter::create("particles/burst.plist");
  gone->setAutoRemoveOnFinish(true);
  scene->addChild(kept);
  scene->addChild(gone);
  for (int i = 0; i < 60 * 2; ++i) reef::Timers::get().tick(1.0f / 60.0f);
  EXPECT_EQ(kept->getParent(), scene.get()) << "simulated by its update while running";
  EXPECT_EQ(kept->getParticleCount(), 0);
  EXPECT_FALSE(kept->isActive());
  EXPECT_EQ(scene->getChildren().size(), 1u);
  scene->exitWithoutParent();
}

TEST_F(ParticleTest, BadFilesAndValues) {
  EXPECT_EQ(reef::ParticleEmitter::create("particles/missing.plist"), nullptr);
  writeText("particles/odd.plist", plist("<key>capacity</key><integer>99999999</integer>"
                                         "<key>gravity</key><string>north</string>"
                                         "<key>colorStart</key><string>2,0.5,-1,1</string>"
                                         "<key>texture</key><string>nothing.png</string>"));
  warnings.clear();
  reef::ParticleEmitter* const e = reef::ParticleEmitter::create("particles/odd.plist");
  ASSERT_NE(e, nullptr) << "bad values fall back, the effect still plays";
  EXPECT_EQ(e->getConfig().capacity, 10000);
  EXPECT_EQ(e->getConfig().gravity, reef::Vec2(0, 0));
  EXPECT_FLOAT_EQ(e->getConfig().colorStart.r, 1.0f);
  EXPECT_FLOAT_EQ(e->getConfig().colorStart.b, 0.0f);
  EXPECT_GE(warningsMentioning("capacity"), 1);
  EXPECT_GE(warningsMentioning("gravity"), 1);
  EXPECT_GE(warningsMentioning("nothing.png"), 1);
  e->simulate(0.5f);
  RecordingRenderer r;
  e->visit(r, reef::Transform(), 1.0f);
  ASSERT_EQ(r.calls.size(), 1u) << "a missing picture still draws dots";
  EXPECT_NE(r.calls[0].texture, nullptr);
}

TEST_F(ParticleTest, NotANumberKeepsTheDefaults) {
  writeText("particles/nan.plist", plist("<key>capacity</key><real>nan</real>"
                                         "<key>rate</key><real>nan</real>"
                                         "<key>gravity</key><string>nan,1</string>"
                                         "<key>colorEnd</key><string>1,nan,1,1</string>"));
  warnings.clear();
  reef::ParticleEmitter* const e = reef::ParticleEmitter::create("particles/nan.plist");
  ASSERT_NE(e, nullptr);
  const reef::ParticleConfig defaults;
  EXPECT_EQ(e->getConfig().capacity, defaults.capacity);
  EXPECT_FLOAT_EQ(e->getConfig().rate, defaults.rate);
  EXPECT_EQ(e->getConfig().gravity, reef::Vec2(0, 0));
  EXPECT_FLOAT_EQ(e->getConfig().colorEnd.g, 1.0f);
  for (const char* key : {"capacity", "rate", "gravity", "colorEnd"}) EXPECT_GE(warningsMentioning(key), 1) << key;
}

// A step of no usable length passes no time; one far longer than any frame (a stalled
// device) owes at most a full emitter. Before, an endless step never finished counting births.
TEST_F(ParticleTest, AStepOfAnyLengthEnds) {
  struct Case {
    const char* what;
    float dt;
    int living;  // after the step, from empty
  };
  const Case cases[] = {
      {"endless", std::numeric_limits<float>::infinity(), 0},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), 0},
      {"backwards", -1.0f, 0},
      {"far too long", 1e30f, 50},
      {"longest float", std::numeric_limits<float>::max(), 50},
  };
  for (const Case& k : cases) {
    reef::ParticleConfig c = plain(50, 450, 1e38f);  // lives past any step, emits for ever
    reef::ParticleEmitter* const e = reef::ParticleEmitter::createWithConfig(c);
    ASSERT_NE(e, nullptr);
    e->simulate(k.dt);
    EXPECT_EQ(e->getParticleCount(), k.living) << k.what;
    e->simulate(1.0f / 60.0f);  // and it plays on as usual
    EXPECT_LE(e->getParticleCount(), 50) << k.what;
    EXPECT_GE(e->getParticleCount(), k.living) << k.what;
  }
}

// Lives that vary, a third of them nothing at all: the count is every particle younger than
// its life (one born this step is seen even with no life), and the effect takes itself out
// in the step its last particle dies, which need not be the last one born.
TEST_F(ParticleTest, TheLivingAndTheEndFollowEachLifeWhenLivesVary) {
  constexpr float kDt = 1.0f / 64.0f;              // dates add up exactly
  reef::ParticleConfig c = plain(100, 64, 0.05f);  // one birth a step
  c.emitSeconds = 0.5f;
  c.lifeVar = 0.15f;  // -0.1..0.2 s, below zero kept at zero
  reef::Handle<reef::Node> scene(reef::Node::create());
  scene->enterWithoutParent();
  reef::Handle<reef::ParticleEmitter> e(reef::ParticleEmitter::createWithConfig(c));
  ASSERT_TRUE(e);
  e->setSeed(3);
  e->setAutoRemoveOnFinish(true);
  scene->addChild(e.get());

  struct Birth {
    int step;
    float life;
  };
  std::vector<Birth> births;
  auto modelAlive = [&births](int step) {
    int alive = 0;
    for (const Birth& b : births) alive += (step == b.step || (step - b.step) * double(kDt) < b.life) ? 1 : 0;
    return alive;
  };
  int removedAt = -1;
  for (int step = 1; step <= 64 && removedAt < 0; ++step) {
    reef::Timers::get().tick(kDt);
    const std::vector<reef::ParticleEmitter::Particle> living = e->getParticles();
    for (const auto& p : living) {
      if (p.age == 0.0f) births.push_back(Birth{step, p.life});
    }
    const int expected = modelAlive(step);
    ASSERT_EQ(e->getParticleCount(), expected) << "step " << step;
    ASSERT_EQ(static_cast<int>(living.size()), expected) << "step " << step;
    RecordingRenderer r;
    e->visit(r, reef::Transform(), 1.0f);
    std::size_t drawn = 0;
    for (const auto& call : r.calls) drawn += call.vertices.size() / 6;
    ASSERT_EQ(static_cast<int>(drawn), expected) << "step " << step;
    if (e->getParent() == nullptr) removedAt = step;
    if (expected > 0 || e->isActive()) {
      ASSERT_EQ(e->getParent(), scene.get()) << "step " << step;
    }
  }
  ASSERT_EQ(births.size(), 32u);
  // The fixture must show what it guards: lives of nothing, and a last death before the end.
  EXPECT_TRUE(std::any_of(births.begin(), births.end(), [](const Birth& b) { return b.life == 0.0f; }));
  int lastToDie = 0;
  for (std::size_t i = 1; i < births.size(); ++i) {
    const auto ends = [](const Birth& b) { return b.step * double(kDt) + b.life; };
    if (ends(births[i]) > ends(births[lastToDie])) lastToDie = static_cast<int>(i);
  }
  EXPECT_LT(lastToDie, static_cast<int>(births.size()) - 1) << "an earlier birth outlives the last one";
  int lastLiving = 0;
  for (int step = 1; step < removedAt; ++step) lastLiving = modelAlive(step) > 0 ? step : lastLiving;
  EXPECT_EQ(removedAt, lastLiving + 1) << "gone in the step its last particle died";
  scene->exitWithoutParent();
}

// One particle looked at from its birth to the end of its life, whatever steps the time came
// in: each value follows its ramp from start to end, and under gravity it moves exactly as
// a thrown body does, on screen as in the copy.
TEST_F(ParticleTest, ValuesAtAnAgeFollowTheRampsHoweverTimeIsCut) {
  reef::ParticleConfig c = plain(1, 1000, 1);
  c.direction = 0;
  c.speed = 100;
  c.gravity = reef::Vec2(0, -20);
  c.sizeStart = 10;
  c.sizeEnd = 2;
  c.colorStart = reef::ParticleColor{1.0f, 0.2f, 0.0f, 1.0f};
  c.colorEnd = reef::ParticleColor{0.0f, 1.0f, 0.5f, 0.0f};
  c.spinEnd = 90;
  struct Cut {
    const char* name;
    std::vector<float> steps;  // after the step of the birth
  };
  const Cut cuts[] = {
      {"in one", {0.75f}},
      {"by frames", std::vector<float>(48, 1.0f / 64.0f)},
      {"unevenly", {0.5f, 0.03125f, 0.0f, 0.125f, 0.015625f, 0.078125f}},
  };
  for (const Cut& cut : cuts) {
    reef::ParticleEmitter* const e = reef::ParticleEmitter::createWithConfig(c);
    ASSERT_NE(e, nullptr);
    e->simulate(1.0f / 64.0f);
    for (const float dt : cut.steps) e->simulate(dt);
    ASSERT_EQ(e->getParticleCount(), 1) << cut.name;
    const reef::ParticleEmitter::Particle p = e->getParticles()[0];
    const float t = 0.75f;
    EXPECT_FLOAT_EQ(p.age, t) << cut.name;
    EXPECT_NEAR(p.size, 10.0f - 8.0f * t, 1e-4) << cut.name;
    EXPECT_NEAR(p.color.r, 1.0f - t, 1e-5) << cut.name;
    EXPECT_NEAR(p.color.g, 0.2f + 0.8f * t, 1e-5) << cut.name;
    EXPECT_NEAR(p.color.b, 0.5f * t, 1e-5) << cut.name;
    EXPECT_NEAR(p.color.a, 1.0f - t, 1e-5) << cut.name;
    EXPECT_NEAR(p.spin, 90.0f * t, 1e-3) << cut.name;
    EXPECT_NEAR(p.velocity.x, 100.0f, 1e-4) << cut.name;
    EXPECT_NEAR(p.velocity.y, -20.0f * t, 1e-4) << cut.name;
    EXPECT_NEAR(p.pos.x, 100.0f * t, 1e-3) << cut.name;
    EXPECT_NEAR(p.pos.y, -10.0f * t * t, 1e-4) << cut.name;

    RecordingRenderer r;
    e->visit(r, reef::Transform(), 1.0f);
    ASSERT_EQ(r.calls.size(), 1u) << cut.name;
    const std::vector<reef::Vertex>& quad = r.calls[0].vertices;
    ASSERT_EQ(quad.size(), 6u) << cut.name;
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const reef::Vertex& v : quad) {
      left = std::min(left, v.pos.x);
      right = std::max(right, v.pos.x);
      bottom = std::min(bottom, v.pos.y);
      top = std::max(top, v.pos.y);
    }
    const reef::Vec2 centre((left + right) / 2, (bottom + top) / 2);
    EXPECT_NEAR(centre.x, p.pos.x, 1e-3) << cut.name;
    EXPECT_NEAR(centre.y, p.pos.y, 1e-3) << cut.name;
    for (const reef::Vertex& v : quad) {
      EXPECT_NEAR(v.pos.distance(centre), p.size / std::sqrt(2.0f), 1e-3) << cut.name << ": drawn at its size";
      EXPECT_EQ(v.color.a, 64) << cut.name << ": a quarter of full";
      EXPECT_EQ(v.color.g, 204) << cut.name;
    }
  }
}

// An effect that plays for ever (the start screen's bubbles) over an hour of frames, with
// more births asked than the capacity allows: its store stays at the capacity, and a
// particle an hour in is still dated to the frame and looks its age.
TEST_F(ParticleTest, ALongRunningEffectStaysBoundedAndOnTime) {
  constexpr float kDt = 1.0f / 60.0f;
  reef::ParticleConfig c = plain(40, 12, 5);
  c.lifeVar = 1.5f;
  c.direction = 90;
  c.speed = 50;
  c.gravity = reef::Vec2(0, 6);
  c.colorEnd = reef::ParticleColor{1.0f, 1.0f, 1.0f, 0.0f};
  reef::ParticleEmitter* const e = reef::ParticleEmitter::createWithConfig(c);
  ASSERT_NE(e, nullptr);
  e->setSeed(23);
  constexpr int kMinute = 60 * 60;
  for (int minute = 1; minute <= 60; ++minute) {
    for (int i = 0; i < kMinute; ++i) e->simulate(kDt);
    ASSERT_TRUE(e->isActive());
    ASSERT_LE(e->getStoreSlots(), c.capacity) << "minute " << minute;
    const int count = e->getParticleCount();
    ASSERT_GT(count, c.capacity / 2) << "minute " << minute;
    ASSERT_LE(count, c.capacity) << "minute " << minute;
    if (minute % 15 != 0) continue;
    for (const auto& p : e->getParticles()) {
      const float frames = p.age / kDt;
      ASSERT_NEAR(frames, std::round(frames), 1e-3) << "minute " << minute << ": born on a frame";
      ASSERT_LT(p.age, p.life) << "minute " << minute;
      ASSERT_NEAR(p.color.a, 1.0f - p.age / p.life, 1e-4) << "minute " << minute;
      ASSERT_NEAR(p.pos.y, 50.0f * p.age + 3.0f * p.age * p.age, 1e-3) << "minute " << minute;
    }
  }
}

}  // namespace
