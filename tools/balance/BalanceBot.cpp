/*
 * Drives the real fishing scene frame by frame and measures what it pays back. open() has to
 * succeed first; it builds the scene and fills the purse, and without a scene the sampling and
 * playing calls return at once. Game time moves through frame(), which also counts it. Input goes
 * in as queued touches, and shots and winnings are read back from the scene's fire timer and the
 * player's gold.
 */
#include "BalanceBot.h"

#include <cmath>
#include <limits>

#include "app/CommonGlobal.h"
#include "combat/BulletWidget.h"
#include "combat/CannonWidget.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Input.h"
#include "fish/FishWidget.h"
#include "game/GameScene.h"
#include "player/Player.h"

namespace {
constexpr const char* kTag = "balance";
constexpr int kFinger = 0;
// Aims below this height would point the barrel at the bottom bar, not into the water.
constexpr float kWaterBottom = 120.0f;

bool onScreen(const reef::Vec2& p, const reef::Size& win) {
  return p.x > 0 && p.x < win.width && p.y > 0 && p.y < win.height;
}
}  // namespace

bool BalanceBot::open(const RoomModel& room) {
  GameScene* const made = GameScene::create();
  if (!made) {
    reef::logError(kTag, "room %d: the fishing screen could not be built", room.roomId);
    // Drops any scene from an earlier open(), so later calls see that there is nothing to play.
    scene = nullptr;
    return false;
  }
  made->setRoomModel(room);
  reef::Engine::get().replaceScene(made);
  scene = made;
  frames = 0;
  CommonGlobal::getInstance()->getPlayer()->setGold(kBankroll);
  return true;
}

void BalanceBot::frame() {
  reef::Engine::get().frame(kStep);
  ++frames;
}

int64_t BalanceBot::gold() const { return CommonGlobal::getInstance()->getPlayer()->getGold(); }

int BalanceBot::bulletsInFlight() const {
  int count = 0;
  for (const reef::Node* child : scene->getChildren()) {
    if (dynamic_cast<const BulletWidget*>(child)) ++count;
  }
  return count;
}

void BalanceBot::sampleWater(double runSeconds, double every, std::vector<WaterSample>& out,
                             std::vector<FishModel>& kinds) {
  if (!scene) return;
  const reef::Size win = reef::Engine::get().getWinSize();
  // A sample every second means every 60th frame; at least 1 keeps the modulo below valid.
  const int64_t stride = std::max<int64_t>(1, std::llround(every / kStep));
  const int64_t total = std::llround(runSeconds / kStep);
  for (int64_t i = 1; i <= total; ++i) {
    frame();
    if (i % stride != 0) continue;
    WaterSample sample;
    for (const auto& entry : scene->getFishRegistry()) {
      const FishWidget* const fish = entry.second;
      const FishModel& row = fish->getFishModel();
      auto known = kindIndex.find(row.id);
      if (known == kindIndex.end()) {
        // The index is the size before the push, so emplace() must come first. kindIndex outlives
        // the call, so further calls on the same bot need the same kinds vector.
        known = kindIndex.emplace(row.id, static_cast<int>(kinds.size())).first;
        kinds.push_back(row);
      }
      SampledFish one;
      one.id = entry.first;
      one.kind = known->second;
      one.position = fish->getPosition();
      one.box = fish->getSprite() ? fish->getSprite()->getContentSize() : reef::Size{};
      // Fish outside the window are recorded too, with this flag cleared.
      one.onScreen = fish->isVisible() && onScreen(one.position, win);
      sample.fish.push_back(one);
    }
    out.push_back(std::move(sample));
  }
}

reef::Vec2 BalanceBot::aimPoint(Aim aim, const GameScene& scene) {
  const reef::Size win = reef::Engine::get().getWinSize();
  const reef::Vec2 cannon(win.width / 2, 0.0f);
  std::vector<const FishWidget*> visible;
  for (const auto& entry : scene.getFishRegistry()) {
    const reef::Vec2& p = entry.second->getPosition();
    if (entry.second->isVisible() && onScreen(p, win) && p.y > kWaterBottom) visible.push_back(entry.second);
  }
  // With no fish in view, both fish aims fall through to a point in open water.
  if (aim == Aim::Nearest && !visible.empty()) {
    const FishWidget* best = visible.front();
    float bestDistance = std::numeric_limits<float>::max();
    for (const FishWidget* fish : visible) {
      const float d = std::hypot(fish->getPosition().x - cannon.x, fish->getPosition().y - cannon.y);
      if (d < bestDistance) {
        bestDistance = d;
        best = fish;
      }
    }
    return best->getPosition();
  }
  if (aim == Aim::Random && !visible.empty()) {
    return visible[reef::Random::between(0, static_cast<int>(visible.size()) - 1)]->getPosition();
  }
  // Open water, or no fish to aim at yet.
  return reef::Vec2(reef::Random::unit() * win.width,
                    kWaterBottom + reef::Random::unit() * (win.height - kWaterBottom));
}

ReturnEstimate BalanceBot::play(int level, int64_t shots, int64_t batch, const std::function<void(int64_t)>& progress,
                                std::vector<int64_t>* goldPerSecond) {
  ReturnEstimate estimate;
  if (!scene || shots <= 0) return estimate;
  if (batch < 1) batch = 1;
  if (scene->getCannon()) scene->getCannon()->set_cannon_level(level);
  // Read after the level is set, since the price depends on it: rate 10 at level 3 costs 30 a
  // shot.
  const int price = scene->getRoomModel()->rate * scene->getCannonLevel();
  const reef::Size win = reef::Engine::get().getWinSize();
  reef::Input& input = reef::Input::get();

  // The finger goes down on open water and only moves from then on, so it never lands on
  // a button.
  input.queueTouchBegan(kFinger, reef::Vec2(win.width / 2, win.height * 0.6f));
  Aim aim = static_cast<Aim>(reef::Random::between(0, 2));
  reef::Vec2 water = aimPoint(Aim::OpenWater, *scene);
  const int64_t framesPerSecond = std::llround(1.0 / kStep);
  int64_t fired = 0;
  int64_t inBatch = 0;
  double batchSpent = 0.0;
  double batchPaid = 0.0;
  int64_t idleFrames = 0;
  if (goldPerSecond) goldPerSecond->push_back(gold());

  while (fired < shots) {
    // Fish move, so a fish aim is worked out afresh each frame; an open-water aim keeps its point
    // until the next shot.
    input.queueTouchMoved(kFinger, aim == Aim::OpenWater ? water : aimPoint(aim, *scene));
    const int64_t before = gold();
    const float timerBefore = scene->getFireTimer();
    frame();
    // The timer going down during a frame is the sign that a shot left the cannon.
    const bool shot = scene->getFireTimer() < timerBefore;
    const int64_t cost = shot ? price : 0;
    batchSpent += static_cast<double>(cost);
    // Adds the cost back to get the gross winnings: gold going from 1000 to 1020 with a shot of 30
    // means 50 was paid.
    batchPaid += static_cast<double>(gold() - before + cost);
    if (goldPerSecond && frames % framesPerSecond == 0) goldPerSecond->push_back(gold());
    if (!shot) {
      // A scene that never fires (no cannon, a refused touch) must not hang the report.
      if (++idleFrames > 600) {
        reef::logError(kTag, "the fishing screen stopped firing after %lld shots", static_cast<long long>(fired));
        break;
      }
      continue;
    }
    idleFrames = 0;
    ++fired;
    // The batch that holds the last shot is left open, so that winnings from bullets still in
    // flight can be added to it after the loop.
    if (++inBatch == batch && fired < shots) {
      estimate.add(batchSpent, batchPaid);
      inBatch = 0;
      batchSpent = batchPaid = 0.0;
    }
    aim = static_cast<Aim>(reef::Random::between(0, 2));
    water = aimPoint(Aim::OpenWater, *scene);
    if (progress) progress(fired);
  }

  input.queueTouchEnded(kFinger, water);
  // Up to 1200 frames, ending early once no bullet is left. Nothing should be fired here, so the
  // finger is lifted first and the gold change counts as winnings with no cost added back.
  for (int64_t i = 0; i < std::llround(kDrainSeconds / kStep) && bulletsInFlight() > 0; ++i) {
    const int64_t before = gold();
    frame();
    batchPaid += static_cast<double>(gold() - before);
  }
  if (bulletsInFlight() > 0)
    reef::logWarn(kTag, "%d bullets still flying; their shots count as lost", bulletsInFlight());
  // Closes the open batch; one with no spending has no return to measure.
  if (batchSpent > 0.0) estimate.add(batchSpent, batchPaid);
  return estimate;
}
