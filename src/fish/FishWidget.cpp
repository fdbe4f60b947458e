#include "fish/FishWidget.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "data/AnimationFrameModel.h"
#include "data/FishPathMapModel.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/FrameAnimation.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Body.h"
#include "engine/render/FrameCache.h"
#include "fish/FishBezier.h"
#include "game/ContactBody.h"
#include "game/GameScene.h"

namespace {

constexpr const char* kTag = "FishWidget";
constexpr float kStartWait = 1.0f;
constexpr float kRunOffDistance = 1500.0f;
constexpr float kRunOffSeconds = 5.0f;
constexpr int64_t kIdModulus = 10000000000LL;

std::string fishFrameName(int reslId, int k) {
  char name[64];
  std::snprintf(name, sizeof name, "fish_%04d_%02d.png", reslId, k);
  return name;
}

std::vector<FishPathPoint> pointsOf(const FishPathModel& path) {
  std::vector<FishPathPoint> points;
  points.reserve(path.points.size());
  for (const auto& entry : path.points) points.push_back(entry.second);
  return points;
}

}  // namespace

int32_t FishWidget::idCounter = 0;

int64_t FishWidget::getFishId() {
  ++idCounter;
  return static_cast<int64_t>(idCounter) % kIdModulus;
}

FishWidget* FishWidget::create(const FishModel& kind) {
  FishWidget* const fish = reef::spawn<FishWidget>();
  fish->pathModel = FishPathMapModel::getInstance()->getNextFishPathModel();
  fish->fishModel = kind;
  fish->speed = static_cast<float>(kind.speed);
  fish->fishId = getFishId();
  fish->delay = 0.0f;
  return fish->init() ? fish : nullptr;
}

FishWidget::~FishWidget() = default;

bool FishWidget::swimFrames(std::vector<reef::Frame*>& frames, float& frameTime) const {
  const AnimateFrameStruct entry = (*AnimationFrameModel::getInstance())[fishModel.reslId];
  frames.clear();
  for (int k = 1; k <= entry.frameCount; ++k) {
    reef::Frame* const frame = reef::FrameCache::get().frame(fishFrameName(fishModel.reslId, k));
    if (frame) frames.push_back(frame);
  }
  if (frames.empty() || entry.frameCount <= 0) {
    reef::logWarn(kTag, "fish picture %d has no frames: it will not animate", fishModel.reslId);
    return false;
  }
  frameTime = entry.duration / static_cast<float>(entry.frameCount);
  return true;
}

bool FishWidget::init() {
  if (!reef::Control::init()) return false;

  const std::string first = fishFrameName(fishModel.reslId, 1);
  sprite = reef::FrameCache::get().has(first) ? reef::Sprite::createWithFrameName(first) : nullptr;
  if (!sprite) {
    // A kind without pictures still swims and can be caught; it just shows nothing.
    reef::logWarn(kTag, "no frame %s for fish kind %d", first.c_str(), fishModel.id);
    sprite = reef::Sprite::create();
  }
  addChild(sprite);

  std::vector<reef::Frame*> frames;
  float frameTime = 0.0f;
  if (swimFrames(frames, frameTime)) {
    reef::FrameAnimation* const swim = reef::FrameAnimation::create(frames, frameTime);
    if (swim) sprite->runAction(reef::RepeatForever::create(swim));
  }

  setBody(createContactBody(sprite->getContentSize(), kFishGroup));

  if (!pathModel.points.empty()) {
    const FishPathPoint& start = pathModel.points.begin()->second;
    setPosition(start.x, start.y);
  }
  setVisible(false);
  scheduleOnce(
      "fishMove", [this](float dt) { fishMove(dt); }, kStartWait);
  return true;
}

void FishWidget::setFishPathModel(const FishPathModel& path) {
  pathModel = path;
  if (!pathModel.points.empty()) {
    const FishPathPoint& start = pathModel.points.begin()->second;
    setPosition(start.x, start.y);
  }
}

void FishWidget::fishMove(float /*dt*/) {
  scheduleOnce(
      "fishMove2", [this](float dt) { fishMove2(dt); }, delay);
}

void FishWidget::fishMove2(float /*dt*/) {
  started = true;
  // Face the way the path leaves its first point now: the first step of a piece stands
  // still, and the fish would show upright for a frame.
  const std::vector<FishPathPoint> points = pointsOf(pathModel);
  if (!points.empty()) {
    const reef::Vec2 from(points.front().x, points.front().y);
    for (const FishPathPoint& p : points) {
      const reef::Vec2 to(p.x, p.y);
      if (to == from) continue;
      setRotation(FishBezier::headingRotation(from, to));
      break;
    }
  }
  setVisible(true);
  move(0);
}

void FishWidget::move(int index) {
  const std::vector<FishPathPoint> points = pointsOf(pathModel);
  const int n = static_cast<int>(points.size());
  if (index >= n - 1) {
    GameScene* const scene = GameScene::current();
    if (scene) {
      scene->removeFishWidget(this);
    } else {
      die();
    }
    return;
  }
  if (!(speed > 0.0f)) {
    // A zero speed would make the piece last forever; let the fish go instead.
    reef::logWarn(kTag, "fish kind %d has speed %g: path skipped", fishModel.id, static_cast<double>(speed));
    move(n - 1);
    return;
  }

  _FishBezierConfig piece;
  double share = 0.0;
  if (index + 3 < n) {
    piece.controlPoint1 = reef::Vec2(points[index + 1].x, points[index + 1].y);
    piece.controlPoint2 = reef::Vec2(points[index + 2].x, points[index + 2].y);
    piece.endPosition = reef::Vec2(points[index + 3].x, points[index + 3].y);
    share = points[index + 3].progress - points[index].progress;
  } else {
    // The last one or two points: a straight run to the end.
    const reef::Vec2 last(points[n - 1].x, points[n - 1].y);
    piece.controlPoint1 = piece.controlPoint2 = piece.endPosition = last;
    share = points[n - 1].progress - points[index].progress;
  }
  const float duration = static_cast<float>(pathModel.length * share / speed);
  const int next = index + 3;
  runAction(reef::Sequence::create(
      {FishBezier::create(duration, piece), reef::CallFunc::create([this, next]() { move(next); })}));
}

void FishWidget::die() {
  if (dying) return;
  dying = true;
  // A pending start must not set a dying fish swimming again, and a frozen one must thaw,
  // or its death never plays and it stays on screen for good.
  unscheduleAllTimers();
  stopAllActions();
  resume();
  sprite->resume();
  sprite->stopAllActions();
  std::vector<reef::Frame*> frames;
  float frameTime = 0.0f;
  reef::FrameAnimation* const death =
      swimFrames(frames, frameTime) ? reef::FrameAnimation::create(frames, frameTime / 3.0f) : nullptr;
  reef::CallFunc* const gone = reef::CallFunc::create([this]() { removeFromParent(true); });
  if (death) {
    sprite->runAction(reef::Sequence::create({reef::Repeat::create(death, 2), gone}));
  } else {
    sprite->runAction(gone);
  }
}

void FishWidget::fleeze(bool flag) {
  if (flag) {
    pause();
    sprite->pause();
  } else {
    resume();
    sprite->resume();
  }
}

void FishWidget::speedUp() {
  if (dying) return;
  if (!started) {
    // Not on screen yet: pushed by the rush it would pop up wherever the push left it.
    unscheduleAllTimers();
    if (GameScene* const scene = GameScene::current()) {
      scene->dropFishWidget(this);
    } else {
      removeFromParent(true);
    }
    return;
  }
  stopAllActions();
  spedAway = true;
  const float r = getRotation();
  // 3.1416 as in the path action, so a fish rushes off along the heading it shows (kept on
  // purpose: docs/architecture.md).
  const reef::Vec2 ahead(kRunOffDistance * std::sin(r * 3.1416 / 180), kRunOffDistance * std::cos(r * 3.1416 / 180));
  // Once off the screen it must leave the registry and the scene too, or every wave would
  // leave its fish behind for good. Nobody sees it go, so it goes without a death.
  reef::CallFunc* const leave = reef::CallFunc::create([this]() {
    GameScene* const scene = GameScene::current();
    if (scene) {
      scene->dropFishWidget(this);
    } else {
      removeFromParent(true);
    }
  });
  runAction(reef::Sequence::create({reef::MoveBy::create(kRunOffSeconds, ahead), leave}));
}
