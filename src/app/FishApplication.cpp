#include "app/FishApplication.h"

#include <string>
#include <utility>

#include "BuildSettings.h"
#include "app/Analytics.h"
#include "app/CommonGlobal.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "player/BridgeUtils.h"
#include "screens/LoginScene.h"
#include "services/TextUtils.h"
#include "ui/PressSounds.h"

namespace {

constexpr const char* kViewTitle = "Vevo Dovi";
// The single-precision value nearest to 4/3: a 4:3 frame is narrow, a 3:2 frame middle.
constexpr float kNarrowLimit = 1.3333334f;
constexpr float kWideLimit = 1.5f;

std::function<bool()>& paymentQuery() {
  static std::function<bool()> query;
  return query;
}

bool paymentInProgress() {
  const std::function<bool()>& query = paymentQuery();
  return query ? query() : false;
}

}  // namespace

FishApplication::DesignChoice FishApplication::chooseDesign(const reef::Size& frame) {
  const float ratio = frame.height > 0.0f ? frame.width / frame.height : 0.0f;
  if (ratio > kWideLimit) {
    return {{1136, 640}, {"images", "images/lobby", "images/common", "images/icon", "images/cannon", "configs"}};
  }
  if (ratio > kNarrowLimit) {
    return {{960, 640}, {"images", "images/lobby", "images/common", "images/icon", "images/cannon"}};
  }
  return {{960, 720}, {"images", "images/common", "images/lobby", "images/icon", "images/cannon"}};
}

void FishApplication::setPaymentInProgressQuery(std::function<bool()> query) { paymentQuery() = std::move(query); }

void FishApplication::initContextAttributes(reef::ContextAttributes& attributes) {
  attributes = reef::ContextAttributes{8, 8, 8, 8, 24, 8};
}

bool FishApplication::applicationDidFinishLaunching() {
  Analytics& analytics = Analytics::getInstance();
  analytics.scheduleTick();
  analytics.start(settings::kAnalyticsKey, settings::kAnalyticsChannel);

  reef::Engine& engine = reef::Engine::get();
  const DesignChoice choice = chooseDesign(engine.getFrameSize());
  engine.setDesignResolution(choice.design);
  reef::Files::get().setSearchPaths(choice.searchPaths);
  // The window bears the game's name in the player's language, as the logo and lobby do.
  if (!engine.hasView()) {
    const std::string title = TextUtils::getInstance()->getLocalString("configs/text.property", "app_title", true);
    // A missing table answers with its name, a missing key with the key.
    const bool found = !title.empty() && title != "app_title" && title.rfind("configs/", 0) != 0;
    engine.createView(found ? title : kViewTitle);
  }

  engine.setAnimationInterval(1.0 / 60.0);

  // The stored player must exist before any screen reads it.
  CommonGlobal::getInstance();
  PressSounds::install();

  LoginScene* const first = LoginScene::create();
  if (first == nullptr) {
    reef::logError("FishApplication", "the start screen could not be built");
    return true;
  }
  engine.runWithScene(first);
  return true;
}

void FishApplication::applicationDidEnterBackground() {
  // The host's payment screen must not be covered by an advertisement.
  if (!paymentInProgress()) BridgeUtils::getInstance()->showAd(AD_TYPE_NORMAL);
  reef::Engine::get().stopAnimation();
  Analytics::getInstance().enterBackground();
}

void FishApplication::applicationWillEnterForeground() {
  reef::Engine::get().startAnimation();
  Analytics::getInstance().enterForeground();
}
