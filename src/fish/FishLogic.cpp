#include "fish/FishLogic.h"

#include <algorithm>
#include <cmath>

#include "data/FishListModel.h"
#include "data/FishPathMapModel.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "fish/FishWidget.h"
#include "game/GameScene.h"
#include "services/AudioManager.h"

namespace {

constexpr const char* kTag = "FishLogic";
constexpr const char* kWaveSound = "audio/WaveEnter.mp3";

}  // namespace

bool FishLogic::waveActive = false;
double FishLogic::waveDuration = 0.0;

FishLogic::FishLogic() { enterWithoutParent(); }

FishLogic::~FishLogic() {
  unscheduleAllTimers();
  exitWithoutParent();
}

bool FishLogic::init() {
  if (!reef::Node::init()) return false;
  waveActive = false;
  frozen = false;
  firstFish = true;
  infos.clear();
  for (const FishModel& row : FishListModel::getInstance()->fish_model_list()) {
    auto info = std::make_unique<FishInfo>();
    info->init(row);
    infos.push_back(std::move(info));
  }
  groupTimer = 0.0;
  schedule(
      "updateLogic", [this](float dt) { updateLogic(dt); }, 1.0f);
  return true;
}

void FishLogic::createFish(FishWidget* fish) {
  if (!fish) return;
  GameScene* const scene = GameScene::current();
  if (!scene) {
    reef::logWarn(kTag, "no fishing screen to take fish %lld", static_cast<long long>(fish->fishIdValue()));
    return;
  }
  scene->addFishWidget(fish);
}

void FishLogic::startWave() {
  AudioManager::getInstance()->playSound(kWaveSound);
  waveActive = true;
  if (GameScene* const scene = GameScene::current()) scene->speedUp();

  waveFish.clear();
  waveFishSeen.clear();
  const std::vector<FishPathModel> formation = FishPathMapModel::getInstance()->getNextFishPathModelList();
  for (const FishPathModel& path : formation) {
    for (const auto& info : infos) {
      if (info->model.id != path.fish_id) continue;
      for (int k = 0; k < path.numcount; ++k) {
        FishWidget* const fish = FishWidget::create(info->model);
        if (!fish) continue;
        fish->setDelay(static_cast<float>(path.start_time + path.between_time * k));
        fish->setFishPathModel(path);
        fish->setSpeed(static_cast<float>(path.speed));
        waveFish.push_back(static_cast<int>(fish->fishIdValue()));
        createFish(fish);
      }
      info->passTime = 0.0f;
      info->nextCreateTime = info->model.getNextCreateTime();
    }
    waveDuration = path.total_time;
  }
}

namespace {
// Seconds before the formation's last fish leaves the screen at which ordinary spawning
// comes back: about what a new fish needs from its spawn to the screen.
constexpr float kLeaveLead = 2.5f;
}  // namespace

bool FishLogic::formationRemains() {
  // A formation that spawned nothing runs its time out, as before.
  if (waveFish.empty()) return true;
  const GameScene* const scene = GameScene::current();
  if (!scene) return true;
  const reef::Size win = reef::Engine::get().getWinSize();
  bool remains = false;
  for (const int key : waveFish) {
    const FishWidget* const fish = scene->getFishRegistry().find(key);
    if (!fish) continue;  // caught, or gone at its path's end
    if (!fish->hasStarted()) {
      remains = true;
      continue;
    }
    // Any part on screen: the circle the sprite turns in, against the window.
    const reef::Vec2 at = fish->getPosition();
    const reef::Size size = fish->getSprite() ? fish->getSprite()->getContentSize() : reef::Size();
    const float reach = std::hypot(size.width, size.height) / 2.0f;
    const float dx = at.x < 0 ? -at.x : std::max(0.0f, at.x - win.width);
    const float dy = at.y < 0 ? -at.y : std::max(0.0f, at.y - win.height);
    const float r = fish->getRotation() * 3.1416f / 180.0f;
    const float vx = std::sin(r) * fish->getSpeed();
    const float vy = std::cos(r) * fish->getSpeed();
    if (dx * dx + dy * dy < reach * reach) {
      waveFishSeen.insert(key);
      // Ordinary fish need a few seconds to come into view: a fish about to leave, going
      // straight on as it heads now, no longer holds them back.
      const float tx = vx > 0 ? (win.width + reach - at.x) / vx : vx < 0 ? (at.x + reach) / -vx : 1e9f;
      const float ty = vy > 0 ? (win.height + reach - at.y) / vy : vy < 0 ? (at.y + reach) / -vy : 1e9f;
      if (std::min(tx, ty) > kLeaveLead) remains = true;
    } else if (waveFishSeen.count(key) == 0 && vx * (win.width / 2 - at.x) + vy * (win.height / 2 - at.y) > 0.0f) {
      remains = true;  // still on its way in (one heading away slipped past unseen)
    }
  }
  return remains;
}

void FishLogic::updateLogic(float dt) {
  if (frozen) return;
  groupTimer += dt;

  if (groupTimer >= kWaveInterval) {
    if (!waveActive) startWave();
    // A formation the player has caught whole leaves an empty sea: its wave is over too.
    if (!(groupTimer - kWaveInterval > waveDuration) && formationRemains()) return;
    waveFish.clear();
    waveFishSeen.clear();
    waveActive = false;
    groupTimer = 0.0;
    waveDuration = 0.0;
    // The sea is nearly empty now: the ordinary fish come back from this very run, the first
    // at once, as on a fresh screen, with a team of its kind beside it (on paths of their
    // own, so one of them is soon in view), instead of whenever each kind's clock runs out.
    firstFish = true;
    refill = true;
  }

  GameScene* const scene = GameScene::current();
  if (!scene) {
    // Nowhere to put fish: keep the clocks still rather than bank spawns for later.
    reef::logWarn(kTag, "spawner runs without a fishing screen");
    return;
  }
  for (const auto& info : infos) {
    const std::vector<int> allowed = scene->getRoomModel()->fishId;
    // The walk stops at the first kind the room does not list.
    if (std::find(allowed.begin(), allowed.end(), info->model.id) == allowed.end()) break;

    info->passTime += dt;
    if (firstFish) {
      firstFish = false;
      info->passTime = 0.0f;
      createFish(FishWidget::create(info->model));
      if (refill) info->teamPassTime = std::max(info->teamPassTime, static_cast<float>(info->nextTeamCreateTime));
    }
    refill = false;
    if (info->passTime >= static_cast<float>(info->nextCreateTime)) {
      info->passTime = 0.0f;
      createFish(FishWidget::create(info->model));
      info->nextCreateTime = info->model.getNextCreateTime();
    }

    info->teamPassTime += dt;
    if (info->teamPassTime >= static_cast<float>(info->nextTeamCreateTime)) {
      const int count = info->model.getNextTeamNum();
      for (int j = 0; j < count; ++j) {
        FishWidget* const fish = FishWidget::create(info->model);
        if (!fish) continue;
        fish->setDelay(static_cast<float>(2 * j));
        createFish(fish);
      }
      if (count >= 1) {
        info->teamPassTime = 0.0f;
        info->nextTeamCreateTime = info->model.getNextTeamCreateTime();
      }
    }
  }
}
