/*
 * Keeps one overlay alive for the process and attaches it to whichever scene is running when a
 * wait begins. Showing it moves it to that scene if needed, restarts the spinner, registers the
 * touch listener again and restarts the time limit. Both the caller's close and the expired limit
 * end in the same removal from the parent, so having a parent is the state that marks it as up.
 */
#include "ui/LoadingLayer.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/TurnActions.h"
#include "engine/core/Log.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr const char* kTag = "LoadingLayer";
constexpr const char* kLimitKey = "LoadingLayer::hide";
LoadingLayer* instance = nullptr;
}  // namespace

LoadingLayer* LoadingLayer::getInstance() {
  // The pointer is stored only after init succeeds, so a failed build is released and the next
  // call starts afresh.
  if (instance == nullptr) {
    LoadingLayer* const made = reef::construct<LoadingLayer>();
    if (made->init()) {
      instance = made;
    } else {
      reef::logError(kTag, "the waiting overlay could not be built");
      made->release();
    }
  }
  return instance;
}

bool LoadingLayer::init() {
  if (!reef::Layer::init()) return false;
  const reef::Size win = reef::Engine::get().getWinSize();
  addChild(reef::ColorLayer::create(reef::Rgba{0, 0, 0, kDimAlpha}, win.width, win.height));
  startSpinner();

  reef::TouchListener* const listener = reef::TouchListener::create();
  listener->swallowTouches = true;
  listener->onTouchBegan = [this](reef::Touch& touch) { return onTouchBegan(touch); };
  listener->onTouchMoved = [this](reef::Touch& touch) { onTouchMoved(touch); };
  listener->onTouchEnded = [this](reef::Touch& touch) { onTouchEnded(touch); };
  touchListener = listener;
  registerListener();
  return true;
}

LoadingLayer::~LoadingLayer() {
  // The listener's callbacks hold a bare this, so it must leave the input system before the object
  // goes.
  if (touchListener) reef::Input::get().removeListener(touchListener.get());
}

void LoadingLayer::startSpinner() {
  // The sprite is built once; later calls reuse it and only restart its turning.
  if (spinner_ == nullptr) {
    spinner_ = reef::Sprite::createWithFile(kPicture);
    if (spinner_ == nullptr) {
      reef::logWarn(kTag, "no \"%s\": the overlay waits without its spinner", kPicture);
      return;
    }
    const reef::Size win = reef::Engine::get().getWinSize();
    spinner_->setPosition(win.width / 2, win.height / 2);
    addChild(spinner_);
  }
  // Without this stop, a second show while visible would add another rotation on top of the
  // running one.
  spinner_->stopAllActions();
  spinner_->runAction(
      reef::RepeatForever::create(reef::Sequence::create({reef::RotateBy::create(kTurnSeconds, 360.0f)})));
}

void LoadingLayer::registerListener() {
  reef::Input& input = reef::Input::get();
  // Removing first keeps the listener from being registered twice when show is called repeatedly.
  input.removeListener(touchListener.get());
  input.addTouchListener(touchListener.get(), this);
}

void LoadingLayer::show(const std::string&) {
  reef::Scene* const scene = reef::Engine::get().getRunningScene();
  if (scene == nullptr) {
    reef::logWarn(kTag, "no running scene to show the waiting overlay on");
    return;
  }
  // A node has one parent, so the overlay leaves its old scene before joining the running one. If
  // it is already there, the tree is left alone.
  if (getParent() != scene) {
    removeFromParent(true);
    scene->addChild(this, kZOrder);
  }
  startSpinner();
  registerListener();
  // Scheduling the key again replaces it: a second show gets a full limit.
  schedule(
      kLimitKey, [this](float dt) { hide(dt); }, kTimeLimit);
}

void LoadingLayer::hide(float) { close(); }

void LoadingLayer::close() {
  if (getParent() == nullptr) return;
  removeFromParent(true);
}

bool LoadingLayer::isShownNow() { return instance != nullptr && instance->isShown(); }

bool LoadingLayer::isShown() const { return getParent() != nullptr && isRunning(); }

// Accepting the touch, together with swallowTouches, keeps it from what lies beneath.
bool LoadingLayer::onTouchBegan(reef::Touch&) { return true; }

void LoadingLayer::onTouchMoved(reef::Touch&) {}

void LoadingLayer::onTouchEnded(reef::Touch&) {}
