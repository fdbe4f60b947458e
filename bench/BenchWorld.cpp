/*
 * Sets up and drives a complete game session for measurements. The constructor prepares
 * process-wide state (engine, caches, save store, random seeds, date), launch() starts the
 * application, and enterFishing() swaps in a fishing scene and keeps a raw pointer to it. After
 * that, each storm frame restores the fish and bullet counts, queues a finger move and runs one
 * engine step. The frame counter drives both the finger route and the extra shots, so their aim
 * depends on the count and not on real time.
 */
#include "BenchWorld.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <typeinfo>
#include <vector>

#include "app/CommonGlobal.h"
#include "app/FishApplication.h"
#include "combat/BulletWidget.h"
#include "combat/CannonWidget.h"
#include "combat/NetWidget.h"
#include "data/FishListModel.h"
#include "data/RoomListModel.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/platform/Store.h"
#include "engine/render/FrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Input.h"
#include "engine/scene/Node.h"
#include "fish/FishWidget.h"
#include "game/GameScene.h"
#include "player/Player.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kFinger = 0;
// Enough gold that neither the held finger nor the topped-up shots ever run dry.
constexpr int64_t kBankroll = 4000000000000LL;

// A point of the water for frame `n`: a slow Lissajous sweep, the same every run.
reef::Vec2 routePoint(uint64_t n) {
  const reef::Size win = reef::Engine::get().getWinSize();
  const double t = static_cast<double>(n) / 60.0;
  // x stays within 5% to 95% of the width and y within 25% to 95% of the height, so no point
  // leaves the window. Frame 0 gives x = 0.5 of the width and y = 0.6 + 0.35 * sin(0.5), about
  // 0.77 of the height.
  return reef::Vec2(static_cast<float>(win.width * (0.5 + 0.45 * std::sin(t * 0.9))),
                    static_cast<float>(win.height * (0.6 + 0.35 * std::sin(t * 1.3 + 0.5))));
}

// The field name must include its colon, since the number is parsed right after the matched
// prefix. The kernel reports kB, so a value of 2048 returns 2097152 bytes. A field that is not
// found gives 0, as does a file that cannot be opened.
std::size_t statusField(const char* field) {
  FILE* const f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return 0;
  char line[256];
  std::size_t kb = 0;
  const std::size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, field, n) == 0) {
      kb = std::strtoull(line + n, nullptr, 10);
      break;
    }
  }
  std::fclose(f);
  return kb * 1024;
}

}  // namespace

BenchWorld::BenchWorld() {
  // mkdtemp writes the final name into this array, so it must be writable. On failure folder_
  // stays empty, and the destructor then removes nothing.
  char pattern[] = "/tmp/fish_bench_XXXXXX";
  if (mkdtemp(pattern) != nullptr) folder_ = pattern;
  reef::setLogLevel(reef::LogLevel::Error);
  reef::Engine::get().reset();
  reef::TextureCache::get().clear();
  reef::FrameCache::get().clear();
  reef::Files& files = reef::Files::get();
  files.setWritableFolder(folder_);
  reef::Store::get().open(files.writablePath("fishgame.db"));
  files.setAssetRoot(assetRoot());
  reef::Random::seed(kSeed);
  // srand48 seeds the C library's own generator, which is separate from reef::Random.
  srand48(kSeed);
  reef::Clock::overrideToday("2024-06-11");
  reef::Engine::get().setFrameSize(reef::Size(1136, 640));
}

BenchWorld::~BenchWorld() {
  reef::Engine::get().reset();
  // Draining can release objects that put others into the pool, so it repeats, but at most eight
  // times so that teardown ends.
  for (int i = 0; i < 8 && reef::FramePool::size() > 0; ++i) reef::FramePool::drain();
  reef::Store::get().close();
  app_.reset();
  // With an error code, remove_all reports a failed deletion here instead of throwing out of the
  // destructor.
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string BenchWorld::assetRoot() {
  const char* const given = std::getenv("FISH_ASSETS");
  return given != nullptr ? given : FISH_ASSETS_DIR;
}

void BenchWorld::launch() {
  app_ = std::make_unique<FishApplication>();
  reef::Engine& engine = reef::Engine::get();
  app_->initContextAttributes(engine.contextAttributes());
  app_->applicationDidFinishLaunching();
  engine.frame(kStep);
}

GameScene* BenchWorld::enterFishing() {
  const RoomModel* biggest = nullptr;
  for (const RoomModel& room : RoomListModel::getInstance()->room_model_list()) {
    // The strict comparison keeps the first of several equally large rooms.
    if (biggest == nullptr || room.fishId.size() > biggest->fishId.size()) biggest = &room;
  }
  GameScene* const game = GameScene::create();
  if (game == nullptr) return nullptr;
  if (biggest != nullptr) game->setRoomModel(*biggest);
  reef::Engine::get().replaceScene(game);
  reef::Engine::get().frame(kStep);
  scene_ = game;
  CommonGlobal::getInstance()->getPlayer()->setGold(kBankroll);
  game->getFishLogic().callFishGroup();
  reef::Input::get().queueTouchBegan(kFinger, routePoint(frame_));
  return game;
}

void BenchWorld::moveFinger() {
  ++frame_;
  reef::Input::get().queueTouchMoved(kFinger, routePoint(frame_));
}

void BenchWorld::topUp(const StormSize& size) {
  if (scene_ == nullptr) return;
  // Only what the top-up needs: the full census walks every node, which would weigh on the
  // instruction counts of the storm's frames.
  StormCensus now;
  now.fish = static_cast<int>(scene_->getFishRegistry().size());
  for (const reef::Node* child : scene_->getChildren()) {
    // typeid matches the exact class only, while the dynamic_cast in census() also accepts derived
    // classes.
    if (typeid(*child) == typeid(BulletWidget)) ++now.bullets;
  }
  const std::vector<int>& kinds = scene_->getRoomModel()->fishId;
  const std::vector<FishModel>& table = FishListModel::getInstance()->fish_model_list();
  // Only the shortfall is made: 290 fish against a target of 300 gives ten attempts, and a target
  // of 0 gives none. An id missing from the table uses up its attempt without adding a fish.
  for (int i = now.fish; i < size.fish && !kinds.empty(); ++i) {
    const int id = kinds[static_cast<std::size_t>(reef::Random::between(0, static_cast<int>(kinds.size()) - 1))];
    for (const FishModel& kind : table) {
      if (kind.id != id) continue;
      if (FishWidget* const fish = FishWidget::create(kind)) scene_->getFishLogic().createFish(fish);
      break;
    }
  }
  CannonWidget* const cannon = scene_->getCannon();
  for (int i = now.bullets; i < size.bullets && cannon != nullptr; ++i) {
    // Successive shots aim 131 route steps apart, so they spread over the water: at frame 10, shot
    // 2 aims at step 70 + 262 = 332.
    cannon->fire(routePoint(frame_ * 7 + static_cast<uint64_t>(i) * 131));
  }
}

double BenchWorld::stormFrame(const StormSize& size) {
  topUp(size);
  moveFinger();
  const auto start = std::chrono::steady_clock::now();
  reef::Engine::get().frame(kStep);
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(end - start).count();
}

void BenchWorld::playFrames(int frames) {
  for (int i = 0; i < frames; ++i) {
    moveFinger();
    reef::Engine::get().frame(kStep);
  }
}

StormCensus BenchWorld::census() const {
  StormCensus c;
  if (scene_ == nullptr) return c;
  c.fish = static_cast<int>(scene_->getFishRegistry().size());
  for (const reef::Node* child : scene_->getChildren()) {
    if (dynamic_cast<const BulletWidget*>(child) != nullptr) ++c.bullets;
    if (dynamic_cast<const NetWidget*>(child) != nullptr) ++c.nets;
    if (child->getName() == "coin") ++c.coins;
  }
  // Unlike the counts above, which look at direct children only, this one is recursive and
  // includes the scene itself.
  c.nodes = static_cast<int>(countNodes(scene_));
  return c;
}

std::size_t BenchWorld::countNodes(const reef::Node* node) {
  if (node == nullptr) return 0;
  std::size_t n = 1;
  for (const reef::Node* child : node->getChildren()) n += countNodes(child);
  return n;
}

std::size_t BenchWorld::residentBytes() { return statusField("VmRSS:"); }
std::size_t BenchWorld::peakResidentBytes() { return statusField("VmHWM:"); }
