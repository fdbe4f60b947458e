/*
 * Shows the start screen and prepares what later screens draw with. init lays a rippling water
 * picture under the logo and buttons, loads the sprite sheets into the shared frame cache and
 * starts the music. The start button leads to startGame, which replaces this scene with the lobby.
 * coverWithWater fits the water and its grid to the visible size, both in init and after each size
 * change.
 */
#include "screens/LoginScene.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/Ripple.h"
#include "engine/core/Language.h"
#include "engine/core/Log.h"
#include "engine/render/FrameCache.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GridNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/PushButton.h"
#include "player/BridgeUtils.h"
#include "player/OnlineRewardsLogic.h"
#include "screens/LobbyScene.h"
#include "services/AudioManager.h"
#include "services/LanguageUtils.h"
#include "services/TextUtils.h"
#include "ui/Backdrop.h"
#include "ui/SoundSwitch.h"

namespace {

constexpr const char* kTag = "LoginScene";

// Width of a picture as loaded, 0 when it is missing.
float pictureWidth(const char* name) {
  const reef::Sprite* const probe = reef::Sprite::createWithFile(name);
  return probe ? probe->getContentSize().width : 0.0f;
}

}  // namespace

LoginScene* LoginScene::create() { return reef::make<LoginScene>(); }

// Fills the shared frame cache with 25 fish sheets, 1000 to 1024, and three more for the game. The
// lobby cards and the help window look up fish frames by name, so this must run before they are
// built. A sheet that fails to load is logged and the rest still load.
void LoginScene::loadSpriteSheets() {
  reef::FrameCache& cache = reef::FrameCache::get();
  for (int fish = 1000; fish <= 1024; ++fish) {
    char plist[64];
    char texture[64];
    std::snprintf(plist, sizeof plist, "animation/fish_%d.plist", fish);
    std::snprintf(texture, sizeof texture, "animation/fish_%d.png", fish);
    if (!cache.addSheet(plist, texture)) reef::logWarn(kTag, "sprite sheet %s not loaded", plist);
  }
  for (const char* sheet : {"animation/bullet_net", "animation/efc_gold_silver", "animation/connon"}) {
    const std::string base(sheet);
    if (!cache.addSheet(base + ".plist", base + ".png")) reef::logWarn(kTag, "sprite sheet %s not loaded", sheet);
  }
}

bool LoginScene::init() {
  if (!CommonScene::init()) return false;

  // The online-reward seconds count from launch, so the logic is started with this screen.
  OnlineRewardsLogic::getInstance();
  reef::logInfo(kTag, "start screen built at %lld", static_cast<long long>(std::time(nullptr)));

  const reef::Size win = reef::Engine::get().getWinSize();
  const float W = win.width;
  const float H = win.height;

  gridNode = reef::GridNode::create();
  addChild(gridNode);
  gridNode->runAction(reef::RepeatForever::create(
      reef::Sequence::create({reef::Ripple::create(3.0f, reef::Size(50, 50), reef::Vec2(W / 2, H / 2), 500, 2, 120)})));
  if (reef::Sprite* const water = reef::Sprite::createWithFile("ditu001.jpg")) {
    water->setName("backdrop");
    gridNode->addChild(water);
    // Must follow addChild, because coverWithWater finds the picture by walking the grid's
    // children.
    coverWithWater(win);
  }

  if (reef::CheckBox* const sound = SoundSwitch::create()) {
    sound->setPosition(W - 30, H - 10);
    addChild(sound);
  }

  if (reef::PushButton* const ad = reef::PushButton::create("ad.png", "ad.png", "")) {
    ad->setName("ad");
    ad->setNineSliceEnabled(true);
    ad->setAnchorPoint(reef::Vec2(1, 1));
    ad->setContentSize(ad->getNormalPictureSize());
    // The anchor is the top right corner, so the button ends one picture width plus 60 from the
    // screen edge, clear of the sound switch: at W 960 with a picture 70 wide, its right edge is
    // at 830.
    ad->setPosition(W - pictureWidth("ad.png") - 60, H - 10);
    ad->setClickHandler([](reef::PushButton*) { BridgeUtils::getInstance()->showAd(AD_TYPE_NORMAL); });
    addChild(ad);
  }

  const bool chinese = LanguageUtils::getInstance()->getLocalLanguage() == reef::Language::Chinese;
  if (reef::Sprite* const logo = reef::Sprite::createWithFile(chinese ? "logo5.png" : "logo4.png")) {
    logo->setName("logo");
    logo->setPosition(W / 2, 2 * H / 3);
    addChild(logo);
  }

  if (reef::PushButton* const start = reef::PushButton::create("begin_01.png", "", "")) {
    start->setName("start");
    start->setContentSize(start->getNormalPictureSize());
    start->setAnchorPoint(reef::Vec2(0.5f, 0.5f));
    start->setPosition(W / 2, H / 3);
    const std::string caption =
        TextUtils::getInstance()->getLocalString("configs/text.property", "start_game_btn_title", true);
    if (reef::Label* const label = reef::Label::createWithSystemFont(caption, "", 35)) {
      label->setName("startCaption");
      label->setTextColor(reef::Rgba{51, 15, 6, 255});
      const reef::Size size = start->getContentSize();
      // The caption is a child of the button, so its position is in the button's own coordinates,
      // here the centre.
      label->setPosition(size.width / 2, size.height / 2);
      start->addChild(label, 10);
    }
    start->setClickHandler([this](reef::PushButton*) { startGame(); });
    addChild(start, kStartButtonZ);
  }

  // Loading finishes inside init, before a tap on the start button can be handled, so the lobby
  // finds its frames ready.
  loadSpriteSheets();

  const reef::Vec2 bubbles[] = {{50, H / 3}, {W - 200, 2 * H / 3}, {3 * W / 4, H / 3}};
  for (const reef::Vec2& at : bubbles) {
    reef::ParticleEmitter* const emitter = reef::ParticleEmitter::create("particles/bubble.plist");
    // The bubbles are decoration: an emitter that cannot be made is skipped and the screen still
    // opens.
    if (!emitter) continue;
    emitter->setPosition(at);
    addChild(emitter, kBubbleZ);
  }

  AudioManager::getInstance()->playBackgroundMusic("audio/backgournd_music.mp3", true);
  return true;
}

void LoginScene::onVisibleSizeChanged(const reef::Size& before, const reef::Size& after) {
  CommonScene::onVisibleSizeChanged(before, after);
  coverWithWater(after);
}

void LoginScene::coverWithWater(const reef::Size& visible) {
  // The grid is null until init has made it, so a size change before that does nothing here.
  if (!gridNode) return;
  for (reef::Node* const water : gridNode->getChildren()) {
    Backdrop::cover(water, visible);
    // The grid spans the whole picture, margin included, so the ripple's still border lies
    // off screen.
    const float scale = water->getScaleX();
    // Read after Backdrop::cover, which may change the scale. The x scale serves both axes, so
    // this relies on even scaling. For a visible size of 960 x 640 and a scaled picture of 1200 x
    // 800, the grid area starts at (-120, -80) and is 1200 x 800.
    const reef::Size picture(water->getContentSize().width * scale, water->getContentSize().height * scale);
    gridNode->setGridArea(reef::Rect(visible.width / 2 - picture.width / 2, visible.height / 2 - picture.height / 2,
                                     picture.width, picture.height));
  }
}

// The lobby is built in full before the scenes are swapped, so if that fails the player stays on
// the start screen and can tap again.
void LoginScene::startGame() {
  if (LobbyScene* const lobby = LobbyScene::create()) {
    reef::Engine::get().replaceScene(lobby);
  } else {
    reef::logError(kTag, "the lobby could not be built");
  }
}
