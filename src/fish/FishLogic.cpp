#include "fish/FishLogic.h"

#include <algorithm>

#include "data/FishListModel.h"
#include "data/FishPathMapModel.h"
#include "engine/Log.h"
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
  schedule("updateLogic", [this](float dt) { updateLogic(dt); }, 1.0f);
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
        createFish(fish);
      }
      info->passTime = 0.0f;
      info->nextCreateTime = info->model.getNextCreateTime();
    }
    waveDuration = path.total_time;
  }
}

void FishLogic::updateLogic(float dt) {
  if (frozen) return;
  groupTimer += dt;

  if (groupTimer >= kWaveInterval) {
    if (!waveActive) startWave();
    if (!(groupTimer - kWaveInterval > waveDuration)) return;
    waveActive = false;
    groupTimer = 0.0;
    waveDuration = 0.0;
    // The sea is nearly empty now: the ordinary fish come back from this very run, the first
    // at once, as on a fresh screen, instead of whenever each kind's clock next runs out.
    firstFish = true;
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
    }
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
