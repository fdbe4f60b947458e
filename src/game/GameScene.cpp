/*
 * Builds and runs the fishing screen. A timer turns a held finger into paid shots; a bullet
 * meeting a fish opens a net, the net draws one fish, and a kill pays gold, plays effects and
 * unregisters the fish. Item buttons open tagged dialogs, and clickedButtonAtIndex() charges and
 * acts once the player agrees. Prices and payouts are worked out from currentRoom, so
 * setRoomModel() has to come before play. Balance changes go through playerInfo when it exists and
 * straight to the player otherwise.
 */
#include "game/GameScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "app/CommonGlobal.h"
#include "combat/BulletWidget.h"
#include "combat/CannonWidget.h"
#include "combat/NetReach.h"
#include "combat/NetWidget.h"
#include "data/BetteryModel.h"
#include "data/FishModel.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/FadeActions.h"
#include "engine/actions/FrameAnimation.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/ProgressFromTo.h"
#include "engine/actions/TurnActions.h"
#include "engine/core/Clock.h"
#include "engine/core/Language.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/render/FrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/RadialProgress.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Control.h"
#include "fish/FishWidget.h"
#include "game/BigWinBanner.h"
#include "game/BrokeBubble.h"
#include "game/PayoutStyle.h"
#include "game/PlayerInfoWidget.h"
#include "player/BridgeUtils.h"
#include "player/Player.h"
#include "screens/HelpLayer.h"
#include "screens/LobbyScene.h"
#include "screens/OnlineRewardsLayer.h"
#include "screens/RankListLayer.h"
#include "screens/StoreLayer.h"
#include "services/AudioManager.h"
#include "services/BaseHttpObject.h"
#include "services/CommonMsgHandler.h"
#include "services/LanguageUtils.h"
#include "services/TextUtils.h"
#include "ui/CommonDialog.h"
#include "ui/SoundSwitch.h"

namespace {

constexpr const char* kTag = "GameScene";
// The screen now alive, not owned here: init() sets it, and the destructor clears it only if it
// still points to the dying one, so a successor built earlier stays registered.
GameScene* currentScene = nullptr;

// z-orders of the fishing screen.
constexpr int kZWater = 0;
constexpr int kZFish = 1;
constexpr int kZPanel = GameScene::kZPanel;
constexpr int kZTop = 4;

// Fills one int into the pattern: "ditu%03d.jpg" with 2 gives "ditu002.jpg". Names longer than 63
// characters are cut.
std::string numbered(const char* pattern, int n) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

// Gives null when the button cannot be created, so callers test it. The content size is set to the
// normal picture's own size, so the nine-slice mode does not stretch it.
reef::PushButton* makeButton(const char* normal, const char* pressed, const reef::Vec2& anchor) {
  reef::PushButton* const button = reef::PushButton::create(normal, pressed, "");
  if (!button) return nullptr;
  button->setNineSliceEnabled(true);
  button->setContentSize(button->getNormalPictureSize());
  button->setAnchorPoint(anchor);
  return button;
}

Player* player() { return CommonGlobal::getInstance()->getPlayer(); }

// Depth first: a child is tested before its own subtree, and that subtree before the next sibling.
// The root's own name is not tested.
reef::Node* findNamed(reef::Node* root, const std::string& name) {
  for (reef::Node* child : root->getChildren()) {
    if (child->getName() == name) return child;
    if (reef::Node* const below = findNamed(child, name)) return below;
  }
  return nullptr;
}

// What the blast shakes: everything but the controls, the windows and the overlays drawn
// over play.
bool shakes(reef::Node* node) {
  // dynamic_cast matches derived classes as well. A new overlay that is none of these types moves
  // with the blast unless it is added here.
  return !dynamic_cast<reef::Control*>(node) && !dynamic_cast<reef::Layer*>(node) &&
         !dynamic_cast<BrokeBubble*>(node) && !dynamic_cast<BigWinBanner*>(node);
}

}  // namespace

GameScene* GameScene::create() { return reef::make<GameScene>(); }

// Returns the live screen or builds one. A screen whose init() failed is still returned after the
// log line, and since init() registers it first, the next call gives the same one.
GameScene* GameScene::getInstance() {
  if (currentScene) return currentScene;
  GameScene* const scene = reef::construct<GameScene>();
  if (!scene->init()) reef::logError(kTag, "the fishing screen could not be built");
  return scene;
}

GameScene* GameScene::current() { return currentScene; }

GameScene::GameScene() = default;

// Both listeners hold callbacks that capture this, so they have to go before the object does.
// contactListening tells whether init() got as far as adding the contact one.
GameScene::~GameScene() {
  if (touchListener) reef::Input::get().removeListener(touchListener.get());
  if (contactListening && getPhysicsWorld()) getPhysicsWorld()->removeContactListener(this);
  if (currentScene == this) currentScene = nullptr;
  fishRegistry.clear();
}

bool GameScene::init() {
  lastNettedBullet = 0;
  // Registered before anything is built, so code run while the children are created can already
  // find the screen through current().
  currentScene = this;
  idleTimer = 0.0f;
  touching = false;

  // The physics world used on the next line comes from this call, so a failure has to leave here.
  if (!CommonScene::initWithPhysics()) return false;

  getPhysicsWorld()->addContactListener(this, [this](const reef::Contact& contact) { return onContactBegin(contact); });
  contactListening = true;

  reef::TouchListener* const listener = reef::TouchListener::create();
  listener->swallowTouches = true;
  listener->onTouchBegan = [this](reef::Touch& touch) { return onTouchBegan(touch); };
  listener->onTouchMoved = [this](reef::Touch& touch) { onTouchMoved(touch); };
  listener->onTouchEnded = [this](reef::Touch& touch) { onTouchEnded(touch); };
  listener->onTouchCancelled = [this](reef::Touch& touch) { onTouchCancelled(touch); };
  reef::Input::get().addTouchListener(listener, this);
  touchListener = listener;

  fishLogic.init();
  buildControls();
  preload();

  fireTimer = 0.0f;
  schedule(
      "checkTouchStatus", [this](float dt) { checkTouchStatus(dt); }, kTouchStep);
  return true;
}

void GameScene::buildControls() {
  const reef::Size win = reef::Engine::get().getWinSize();
  const float W = win.width;
  const float H = win.height;

  background = reef::Sprite::createWithFile("ditu002.jpg");
  // An empty sprite takes the place of a missing picture, so that speedUp() still has something to
  // give a new texture to.
  if (!background) background = reef::Sprite::create();
  addChild(background, kZWater);
  setBackdrop(background);

  cannon = CannonWidget::create();
  if (cannon) {
    // Anchored at the middle of its lower edge, so the cannon stands on the bottom of the screen.
    cannon->setAnchorPoint(reef::Vec2(0.5f, 0.0f));
    cannon->setPosition(W / 2, 0);
    addChild(cannon, kZPanel);
  }
  playerInfo = PlayerInfoWidget::create();
  if (playerInfo) {
    playerInfo->setAnchorPoint(reef::Vec2(0.0f, 0.0f));
    playerInfo->setPosition(190, 0);
    addChild(playerInfo, kZPanel);
  }

  // The anchor says which point of the button lies on position: {0, 0} is its lower left corner,
  // {1, 1} its upper right. The lobby button therefore hangs 40 in from the right and 10 below the
  // top.
  struct ButtonRow {
    const char* name;
    const char* normal;
    const char* pressed;
    reef::Vec2 anchor;
    reef::Vec2 position;
    int z;
  };
  const ButtonRow items[] = {
      {"bomb", "bomb.png", "bomb.png", {0, 0}, {W - 150, 230}, kZTop},
      {"freeze", "btn_dingping.png", "btn_dingping.png", {0, 0}, {W - 150, 10}, kZTop},
      {"call", "btn_call.png", "btn_call.png", {0, 0}, {W - 150, 120}, kZTop},
      {"lobby", "home.png", "home.png", {1, 1}, {W - 40, H - 10}, kZWater},
  };
  for (const ButtonRow& row : items) {
    reef::PushButton* const button = makeButton(row.normal, row.pressed, row.anchor);
    if (!button) continue;
    button->setName(row.name);
    button->setPosition(row.position);
    addChild(button, row.z);
    if (std::string(row.name) == "freeze") freezeButton = button;
  }
  const std::pair<const char*, void (GameScene::*)()> itemHandlers[] = {
      {"bomb", &GameScene::bombButtonClick},
      {"freeze", &GameScene::freezeButtonClick},
      {"call", &GameScene::callButtonClick},
  };
  for (const auto& item : itemHandlers) {
    // Found again by name, so a button that could not be built is passed over. The names here must
    // match those in the table above.
    if (auto* const button = dynamic_cast<reef::PushButton*>(getChildByName(item.first))) {
      // Copied out of the table, because the click comes long after this function and its local
      // table are gone.
      const auto handler = item.second;
      button->setClickHandler([this, handler](reef::PushButton*) { (this->*handler)(); });
    }
  }
  if (auto* const lobby = dynamic_cast<reef::PushButton*>(getChildByName("lobby"))) {
    lobby->setClickHandler([this](reef::PushButton*) { backBottonClick(); });
  }

  if (reef::CheckBox* const sound = SoundSwitch::create()) {
    // Only measured, never added to the scene; without the picture the check box's own width
    // serves.
    reef::Sprite* const probe = reef::Sprite::createWithFile("audio_on.png");
    const float iconWidth = probe ? probe->getContentSize().width : sound->getContentSize().width;
    sound->setPosition(W - iconWidth - 80, H - 10);
    addChild(sound, kZWater);
  }

  reef::PushButton* const help = makeButton("help.png", "help.png", {1, 1});
  if (help) {
    const float w = help->getNormalPictureSize().width;
    help->setName("help");
    // The top row steps left by one icon width plus 40. With icons 60 wide, the lobby, sound, help
    // and ad positions lie 40, 140, 240 and 340 from the right edge. Each button counts with its
    // own width, so the spacing is even only while the icons are equally wide.
    help->setPosition(W - 2 * w - 120, H - 10);
    help->setClickHandler([this](reef::PushButton*) { openWindow(HelpLayer::create()); });
    addChild(help, kZWater);
  }
  reef::PushButton* const ad = makeButton("ad.png", "ad.png", {1, 1});
  if (ad) {
    const float w = ad->getNormalPictureSize().width;
    ad->setName("ad");
    ad->setPosition(W - 3 * w - 160, H - 10);
    ad->setClickHandler([](reef::PushButton*) { BridgeUtils::getInstance()->showAd(AD_TYPE_NORMAL); });
    addChild(ad, kZWater);
  }

  const ButtonRow windows[] = {
      {"store", "ico_store_normal.png", "ico_store_press.png", {0, 0.5f}, {20, H - 80}, kZTop},
      {"onlineRewards", "ico_activity_normal.png", "ico_activity_press.png", {0, 0.5f}, {20, H - 160}, kZTop},
      {"achievements", "ico_hall_rank.png", "ico_hall_rank.png", {0, 0.5f}, {20, H - 240}, kZTop},
  };
  // The same row type as above, but these stand in a column on the left, 80 apart and anchored at
  // the middle of their left edge.
  for (const ButtonRow& row : windows) {
    reef::PushButton* const button = makeButton(row.normal, row.pressed, row.anchor);
    if (!button) continue;
    button->setName(row.name);
    button->setPosition(row.position);
    addChild(button, row.z);
  }
  if (auto* const store = dynamic_cast<reef::PushButton*>(getChildByName("store"))) {
    store->setClickHandler([this](reef::PushButton*) {
      idleTimer = 0.0f;
      openWindow(StoreLayer::create());
    });
  }
  if (auto* const rewards = dynamic_cast<reef::PushButton*>(getChildByName("onlineRewards"))) {
    rewards->setClickHandler([this](reef::PushButton*) { openWindow(OnlineRewardsLayer::create()); });
  }
  if (auto* const rank = dynamic_cast<reef::PushButton*>(getChildByName("achievements"))) {
    rank->setClickHandler([this](reef::PushButton*) { openWindow(RankListLayer::create()); });
  }

  // Over the fish and the panel, under the windows; built now so that no effect loads a
  // picture in the middle of play.
  reef::Node* const minus = cannon ? findNamed(cannon, "levelDown") : nullptr;
  if ((brokeBubble = BrokeBubble::create(minus))) {
    brokeBubble->setPosition(W / 2, 175);
    addChild(brokeBubble, kZCatchEffects);
  }
  if ((bigWin = BigWinBanner::create())) addChild(bigWin, kZCatchEffects);
}

// The common way to open an ordinary window: this screen becomes its delegate, and the window goes
// on the layer stack before it joins the scene. A null window, from a failed create(), is logged
// and dropped.
void GameScene::openWindow(CommonLayer* window) {
  if (!window) {
    reef::logError(kTag, "a window could not be built");
    return;
  }
  window->setCommonLayerDelegate(this);
  pushLayerToStack(kOrdinaryLayer, window);
  addChild(window, kZTop);
}

// Connected while the screen is on stage and disconnected in onExit(), so the signal does not call
// a screen that has left.
void GameScene::onEnter() {
  CommonScene::onEnter();
  CommonMsgHandler::sharedMsgHandler()->resultSignal.connect(this, &GameScene::didGetHttpData);
}

void GameScene::onEnterTransitionDidFinish() { CommonScene::onEnterTransitionDidFinish(); }

void GameScene::onExit() {
  CommonScene::onExit();
  CommonMsgHandler::sharedMsgHandler()->resultSignal.disconnect(this);
}

void GameScene::backBottonClick() {
  // Always a fresh lobby: its balances and list start from the stored state.
  if (LobbyScene* const lobby = LobbyScene::create()) {
    reef::Engine::get().replaceScene(lobby);
  } else {
    reef::logError(kTag, "the lobby could not be built");
  }
}

void GameScene::updatePlayerInfoView() {
  if (playerInfo) playerInfo->updateInfo();
}

void GameScene::didGetHttpData(BaseHttpObject* message) {
  // A point-spend answer needs a redraw and nothing more; the next test then ends the call for it.
  // A null message falls through to that test as well.
  if (message && message->eventId == BaseHttpObject::kPointSpendEvent) updatePlayerInfoView();
  if (!message || message->eventId != BaseHttpObject::kPayResultEvent) return;
  // The purchase flow has stored the new balances already: a notice, then a redraw.
  const char* const key = message->resultCode == 0 ? "charge_success" : "charge_fail";
  if (CommonDialog* const notice = CommonDialog::create(CommonDialog::text(key))) notice->show();
  updatePlayerInfoView();
}

// Draws the screen. With no shake running the base class does it; during a shake the children are
// walked here, each with one of three transforms: the resting one, the moved one, or the moved and
// enlarged one for the water.
void GameScene::visit(reef::Renderer& renderer, const reef::Transform& parentWorld, float parentAlpha) {
  const double now = reef::Clock::frameTime();
  if (!shake.isRunning(now) || !isVisible()) {
    CommonScene::visit(renderer, parentWorld, parentAlpha);
    return;
  }
  // The scene's own walk, with the playfield's children drawn moved by the shake.
  // Moved by whole pixels: a software window puts corners on whole pixels, so the grown
  // water keeps one size while it moves and is resampled once, not in every frame.
  const reef::Size win = reef::Engine::get().getWinSize();
  // Window pixels per scene unit. A window 1080 high over a scene 720 high gives 1.5, so an offset
  // of 3.5 units is 5.25 pixels, rounds to 5 and comes back as 3.33 units. Without a usable
  // height, whole units are taken instead.
  const float perPoint = win.height > 0.0f ? reef::Engine::get().getFrameSize().height / win.height : 0.0f;
  const auto whole = [perPoint](float points) {
    return perPoint > 0.0f ? std::round(points * perPoint) / perPoint : std::round(points);
  };
  const reef::Vec2 offset = shake.offsetAt(now);
  const reef::Transform world = parentWorld * nodeToParentTransform();
  reef::Transform moved = world;
  moved.tx += whole(offset.x);
  moved.ty += whole(offset.y);
  // The water is drawn a little larger about the screen's centre, so that no edge of it
  // shows while it moves.
  const float grow = 1.0f + 2.0f * ScreenShake::kAmplitude / std::max(1.0f, std::min(win.width, win.height));
  const float cx = win.width / 2;
  const float cy = win.height / 2;
  // The shift of cx - grow * cx keeps the centre in place. With grow 1.05 and a width of 1280 it
  // is -32: the middle stays at 640, while the edges land at -32 and 1312. grow is worked out from
  // the shorter side, so each edge moves out by at least kAmplitude, the longer sides' distance
  // being larger.
  const reef::Transform water = moved * reef::Transform{grow, 0, 0, grow, cx - grow * cx, cy - grow * cy};
  const float alpha = parentAlpha * (static_cast<float>(getOpacity()) / 255.0f);
  // Returns references to the locals above, so it must not outlive this call.
  const auto placed = [&](reef::Node* child) -> const reef::Transform& {
    if (child == background) return water;
    return shakes(child) ? moved : world;
  };
  const std::vector<reef::Node*>& children = getChildren();
  std::size_t i = 0;
  // Children with a negative z-order go under the scene's own drawing, the rest over it. Stopping
  // at the first one that is not negative relies on the list being in ascending z-order.
  for (; i < children.size() && children[i]->getZOrder() < 0; ++i)
    children[i]->visit(renderer, placed(children[i]), alpha);
  draw(renderer, world, alpha);
  for (; i < children.size(); ++i) children[i]->visit(renderer, placed(children[i]), alpha);
}

// Without a cannon the level counts as 1, so prices worked out from it are the room rate itself.
int GameScene::getCannonLevel() const {
  if (cannon) return cannon->getLevel();
  return 1;
}

// Shot prices are rate times level, so going back to level 1 starts the new room at its lowest
// price.
void GameScene::setRoomModel(const RoomModel& room) {
  currentRoom = room;
  if (cannon) cannon->set_cannon_level(1);
}

// --- touches and automatic fire ---

bool GameScene::onTouchBegan(reef::Touch& touch) {
  idleTimer = 0.0f;
  touching = true;
  // Lets the bubble speak once more: the rule tells a broke player once per hold.
  if (brokeBubble) brokeBubble->holdBegan();
  aimPoint = touch.getLocation();
  if (cannon) cannon->rotateCannon(aimPoint);
  return true;
}

// Moving only aims again. It starts no new hold for the bubble and leaves the idle timer to
// checkTouchStatus().
void GameScene::onTouchMoved(reef::Touch& touch) {
  touching = true;
  aimPoint = touch.getLocation();
  if (cannon) cannon->rotateCannon(aimPoint);
}

void GameScene::onTouchEnded(reef::Touch& /*touch*/) { touching = false; }

void GameScene::onTouchCancelled(reef::Touch& /*touch*/) { touching = false; }

// Runs every kTouchStep and may fire one shot. fireTimer goes back to zero only when a shot
// leaves, so after a refusal each later step tries again, and a touch after a long pause fires at
// the next step without waiting out the interval.
void GameScene::checkTouchStatus(float dt) {
  fireTimer += dt;
  idleTimer += dt;
  if (idleTimer > kIdleAdSeconds) {
    BridgeUtils::getInstance()->showAd(AD_TYPE_NORMAL);
    idleTimer = 0.0f;
  }
  const bool fireDue = static_cast<double>(fireTimer) > kFireInterval;
  // Done before the return for an idle finger, so the bubble and the pulse also react to gold that
  // arrives while nobody touches.
  if (brokeBubble) {
    const int level = getCannonLevel();
    brokeBubble->update(touching, fireDue, static_cast<int64_t>(currentRoom.rate) * level, player()->getGold(), level);
  }
  if (!touching || !fireDue) return;

  // A held finger counts as activity even when the shot turns out to be too dear.
  idleTimer = 0.0f;
  // Widened before the multiplication, so a high rate times the level is worked out in 64 bits.
  const int64_t price = static_cast<int64_t>(currentRoom.rate) * getCannonLevel();
  Player* const holder = player();
  // The same test as BrokeRule::canPay(), so the bubble and the cannon agree. For a price of 50,
  // 50 of gold above the bias is refused and 51 fires.
  if (!(price + Player::kBalanceBias < holder->getGold())) return;
  if (!cannon) return;                      // nothing to fire with: the shot is not charged
  if (!cannon->canAimAt(aimPoint)) return;  // a touch on the pivot gives no direction: free, no shot
  // Charged after the last test that can refuse the shot, and through one of the two routes, never
  // both.
  if (playerInfo) {
    playerInfo->consumeGold(price);
  } else {
    holder->addGold(-static_cast<int64_t>(price));
  }
  cannon->fire(aimPoint);
  fireTimer = 0.0f;
}

// --- fish registry ---

void GameScene::addFishWidget(FishWidget* fish) {
  if (!fish) return;
  // The key is the id narrowed to int; removal narrows it the same way, so the two match.
  const int key = static_cast<int>(fish->fishIdValue());
  fishRegistry.add(key, fish);
  // The scene graph keeps the fish alive, not the registry, so registering and adding go together.
  addChild(fish, kZFish);
}

// The way out for a caught fish. It is unregistered before die(), so no later net or bomb finds it
// in the list and pays for it twice.
void GameScene::removeFishWidget(FishWidget* fish) {
  if (!fish) return;
  fishRegistry.remove(static_cast<int>(fish->fishIdValue()));
  fish->die();
}

// Takes a fish away without a catch: no payout and no die(). It names the fish as well as the key,
// so a newer fish registered under the same key stays listed.
void GameScene::dropFishWidget(FishWidget* fish) {
  if (!fish) return;
  fishRegistry.remove(static_cast<int>(fish->fishIdValue()), fish);
  fish->removeFromParent(true);
}

// --- catching ---

namespace {

enum class ContactKind { Fish, Bullet, Other };

// By exact class: anything derived from a fish or a bullet does not count as one. An exact
// match already makes the static_cast safe, so no dynamic_cast is paid per contact.
ContactKind kindOf(reef::Node* node) {
  // typeid on a null pointer's target throws std::bad_typeid, so the caller has to sort out null
  // nodes first.
  const std::type_info& type = typeid(*node);
  if (type == typeid(FishWidget)) return ContactKind::Fish;
  if (type == typeid(BulletWidget)) return ContactKind::Bullet;
  return ContactKind::Other;
}

// Adds one particle layer that takes itself out once it has played.
void addEffect(reef::Node* parent, const std::string& file, const reef::Vec2& at, int z) {
  reef::ParticleEmitter* const effect = reef::ParticleEmitter::create(file);
  if (!effect) return;  // the emitter logged it
  effect->setAutoRemoveOnFinish(true);
  effect->setPosition(at);
  parent->addChild(effect, z);
}

// The explosion layers' files: as many as are consecutively numbered (at most 7). Found
// once per asset tree: a storm of catches would otherwise search the folders for each.
const std::vector<std::string>& explosionLayers() {
  // The list is kept together with the asset root and search paths it was counted for; a change in
  // either makes the next call count again.
  static std::string countedRoot;
  static std::vector<std::string> countedPaths;
  static std::vector<std::string> layers;
  static bool counted = false;
  const reef::Files& files = reef::Files::get();
  if (counted && files.assetRoot() == countedRoot && files.searchPaths() == countedPaths) return layers;
  layers.clear();
  // Stops at the first gap: with files 01, 02 and 04 present, two layers are used.
  while (layers.size() < 7) {
    std::string name = numbered("particles/efc_explode_%02d.plist", static_cast<int>(layers.size()) + 1);
    if (!files.exists(name)) break;
    layers.push_back(std::move(name));
  }
  countedRoot = files.assetRoot();
  countedPaths = files.searchPaths();
  counted = true;
  return layers;
}

}  // namespace

// Loads what play will ask for later. The names have to match those used in speedUp(),
// addFrozenEffect(), killFish() and the sound calls, or the first use loads in the middle of play
// after all.
void GameScene::preload() {
  reef::TextureCache& textures = reef::TextureCache::get();
  // The three waters speedUp() draws from, ditu001.jpg to ditu003.jpg.
  for (int i = 1; i <= 3; ++i) textures.load(numbered("ditu%03d.jpg", i));
  for (const char* picture :
       {"efc_cutscenes.png", "efc_cutscenes_2.png", "bd-01.png", "efc_dingpin.png", "lab_jindutiao.png"}) {
    textures.load(picture);
  }
  // One picture for each of the levels 1 to 10, named after the model's resource id.
  for (int level = 1; level <= 10; ++level) {
    textures.load(BetteryModel::getInstance()->getModel(level).getReslId() + "_01.png");
  }
  CommonDialog::preload();
  reef::ParticleEmitter::preload("particles/star.plist");
  for (const std::string& layer : explosionLayers()) reef::ParticleEmitter::preload(layer);
  // Sounds too: the first big win or freeze must not wait for a decode.
  AudioManager* const sounds = AudioManager::getInstance();
  for (const char* shot : CannonWidget::kShotSounds) sounds->preloadSound(shot);
  for (const char* effect : {"audio/gift.mp3", "audio/bomb.mp3", "audio/bigwin.mp3", "audio/freeze_on.mp3",
                             "audio/freeze_off.mp3", "audio/call.mp3", "audio/WaveEnter.mp3"}) {
    sounds->preloadSound(effect);
  }
}

// Turns the first meeting of a bullet and a living fish into a net. The two nodes can come in
// either order, so both are tried; any other pair leaves bullet null and ends here.
bool GameScene::onContactBegin(const reef::Contact& contact) {
  reef::Node* const a = contact.nodeA();
  reef::Node* const b = contact.nodeB();
  if (!a || !b) return false;
  const ContactKind ka = kindOf(a);
  const ContactKind kb = kindOf(b);
  BulletWidget* bullet = nullptr;
  FishWidget* fish = nullptr;
  if (ka == ContactKind::Bullet && kb == ContactKind::Fish) {
    bullet = static_cast<BulletWidget*>(a);
    fish = static_cast<FishWidget*>(b);
  }
  if (ka == ContactKind::Fish && kb == ContactKind::Bullet) {
    bullet = static_cast<BulletWidget*>(b);
    fish = static_cast<FishWidget*>(a);
  }
  // bullet and fish are set together, so testing one covers both.
  if (!bullet) return false;
  // A dying fish is paid for already: the shot flies on to the living.
  if (fish->isDying()) return false;

  // One bullet touching several fish in one step opens a single net.
  if (bullet->getSerial() == lastNettedBullet) return true;
  // Noted before the net is built, so that a net which fails is not tried again at the bullet's
  // next contact.
  lastNettedBullet = bullet->getSerial();
  NetWidget* const net = NetWidget::create(bullet->getPosition());
  if (net) {
    // Has to come before addNetWidget(), which goes straight on to the catch and works out the
    // payout from this rate.
    net->setRate(bullet->getRate());
    addNetWidget(net);
  } else {
    reef::logError(kTag, "a net could not be built; the shot is lost");
  }
  // Last, because the position, rate and serial are read from the bullet above.
  bullet->removeFromParent(true);
  return true;
}

// Puts the net on screen and settles its catch in the same call, so the net must carry its
// position and rate already.
void GameScene::addNetWidget(NetWidget* net) {
  if (!net) return;
  addChild(net, kZNet);
  static const std::string star = "particles/star.plist";
  addEffect(this, star, net->getPosition(), kZStar);
  catchFish(net);
}

// Settles what one net catches: at most one fish, however many are in reach. The gold is credited
// first, then the fish is killed, then the banner may start.
void GameScene::catchFish(NetWidget* net) {
  if (!net) return;
  // Collects into a member, so its storage is reused from net to net. The results point into the
  // registry and are good only until it changes, which killFish() does.
  NetReach::candidates(
      fishRegistry, net->getPosition(), [](const FishRegistry::Entry& entry) { return entry.second->getPosition(); },
      netCandidates);
  if (netCandidates.empty()) return;

  FishWidget* const fish = netCandidates[NetReach::pick(netCandidates.size())]->second;
  const FishModel& kind = fish->getFishModel();
  // The drawn fish may escape; then nothing is paid and no other candidate is tried.
  if (!kind.isKill()) return;
  // Uses the rate the bullet handed to the net and not the cannon's present level, so changing
  // level while a shot flies does not alter its payout.
  const int64_t payout = payoutOf(currentRoom.rate, kind.getKillRate(), net->getRate());
  if (playerInfo) {
    // A negative charge is a credit.
    playerInfo->consumeGold(-payout);
  } else {
    player()->addGold(payout);
  }
  const int64_t shotPrice = static_cast<int64_t>(currentRoom.rate) * net->getRate();
  killFish(fish, payout, shotPrice);
  celebrate(payout, shotPrice);
}

// Shared by nets and the bomb; the bomb hands in its total, so many small payouts together can
// count as one big win.
void GameScene::celebrate(int64_t payout, int64_t shotPrice) {
  if (!bigWin || !PayoutStyle::isBigWin(payout, shotPrice)) return;
  const reef::Size win = reef::Engine::get().getWinSize();
  // Below the middle, where the fish-tide banner does not stand.
  bigWin->play(payout, reef::Vec2(win.width / 2, win.height * 0.45f));
}

// Plays the catch and removes the fish, but credits nothing: payout and shotPrice only shape what
// is drawn, and the caller must pay. Reading the model and position comes first, since the fish is
// given up at the end.
void GameScene::killFish(FishWidget* fish, int64_t payout, int64_t shotPrice) {
  if (!fish) return;
  const FishModel& kind = fish->getFishModel();
  const reef::Vec2 p = fish->getPosition();
  const float W = reef::Engine::get().getWinSize().width;

  // Kinds within the player's special range are also counted on the player, one per kill.
  if (kind.reslId >= Player::kFirstSpecialKind && kind.reslId <= Player::kLastSpecialKind) {
    player()->killOneFish(kind.reslId);
  }
  // Kinds from 1012 up get the explosion layers on top of the coins.
  if (kind.reslId >= 1012) {
    for (const std::string& layer : explosionLayers()) addEffect(this, layer, p, kZCatchEffects);
  }

  char amount[32];
  std::snprintf(amount, sizeof amount, "%lld", static_cast<long long>(payout));
  std::vector<reef::Frame*> spin;
  spin.reserve(8);
  for (int f = 1; f <= 8; ++f) {
    char name[96];
    std::snprintf(name, sizeof name, "%s_%02d.png", kind.glodPicture.c_str(), f);
    spin.push_back(reef::FrameCache::get().frame(name));
  }
  const std::string coinPicture = kind.glodPicture + "_01.png";  // named once, not per coin
  for (int k = 0; k < kind.Number; ++k) {
    reef::Vec2 at = p;
    // The first coin starts on the fish itself and the others around it.
    if (k > 0) {
      // The coin scatter has its own stream so it never shifts the rule draws.
      const long r1 = reef::Random::effectDraw();
      const long r2 = reef::Random::effectDraw();
      // For draws that are not negative the remainder is 0 to 119, so the shift runs from 60 down
      // to -59: a draw of 150 leaves 30 and moves the coin by 30.
      at = reef::Vec2(p.x + static_cast<float>(60 - r1 % 120), p.y + static_cast<float>(60 - r2 % 120));
    }
    reef::Sprite* const coin = reef::Sprite::createWithFrameName(coinPicture);
    if (coin) {
      coin->setName("coin");
      coin->setPosition(at);
      addChild(coin, kZCatchEffects);
      if (reef::FrameAnimation* const turn = reef::FrameAnimation::create(spin, 0.5f / 8)) {
        coin->runAction(reef::RepeatForever::create(turn));
      }
      // Half a second of two hops, then one second of flight to the bottom middle, where the
      // cannon stands; the coin then removes itself.
      coin->runAction(
          reef::Sequence::create({reef::JumpBy::create(0.5f, reef::Vec2(0, 20), 20, 2),
                                  reef::MoveTo::create(1.0f, reef::Vec2(W / 2, 10)), reef::RemoveSelf::create()}));
    }
    reef::Label* const number = reef::Label::createWithBitmapFont("fonts/wenzi.fnt", amount, reef::TextAlign::Left);
    if (number) {
      number->setName("payout");
      const float scale = PayoutStyle::numberScale(payout, shotPrice);
      number->setScale(scale);
      // A grown number next to the edge stays whole on the screen.
      const float half = number->getContentSize().width * scale / 2;
      // With a width of 1280 and a half width of 100, a fish at 30 gets its number at 100. A
      // number wider than the screen would turn the bounds round, which std::clamp does not allow;
      // taking W / 2 on both sides makes them equal and centres it.
      const float x = std::clamp(p.x, std::min(half, W / 2), std::max(W - half, W / 2));
      number->setPosition(x, p.y);
      addChild(number, kZCatchEffects);
      // Climbs 40 units in the first second, then fades in place during the second.
      number->runAction(reef::Sequence::create({reef::MoveTo::create(1.0f, reef::Vec2(x, p.y + 40)),
                                                reef::FadeOut::create(1.0f), reef::RemoveSelf::create()}));
    }
  }

  AudioManager::getInstance()->playSound("audio/gift.mp3");
  removeFishWidget(fish);
}

// The bomb: kills every registered fish on screen without the chance a net's catch depends on.
// Payouts use the cannon's present level.
void GameScene::killScreenFish() {
  AudioManager::getInstance()->playSound("audio/bomb.mp3");
  shake.start(reef::Clock::frameTime());
  const reef::Size win = reef::Engine::get().getWinSize();
  // Picked out first, because killFish() unregisters fish and would upset a walk over the
  // registry.
  std::vector<FishWidget*> doomed;
  for (const auto& entry : fishRegistry) {
    const reef::Vec2& at = entry.second->getPosition();
    // Strict on all sides: a fish whose position lies on the border or beyond it is spared.
    if (at.x > 0 && at.x < win.width && at.y > 0 && at.y < win.height) doomed.push_back(entry.second);
  }
  const int level = getCannonLevel();
  int64_t total = 0;
  const int64_t shotPrice = static_cast<int64_t>(currentRoom.rate) * level;
  for (FishWidget* fish : doomed) {
    const int64_t payout = payoutOf(currentRoom.rate, fish->getFishModel().getKillRate(), level);
    total += payout;
    killFish(fish, payout, shotPrice);
  }
  // Judged by the sum against the price of one shot. With a rate of 10 and level 3, the whole haul
  // is measured against 30.
  celebrate(total, shotPrice);
  if (playerInfo) {
    playerInfo->consumeGold(-total);
    return;
  }
  player()->addGold(total);
}

// --- items and the formation wave ---

void GameScene::speedUp() {
  // Copy first: a fish leaving may change the registry.
  std::vector<FishWidget*> fish;
  fish.reserve(fishRegistry.size());
  for (const auto& entry : fishRegistry) fish.push_back(entry.second);
  for (FishWidget* one : fish) one->speedUp();

  // Any of the three waters, so the draw can also give the one already shown.
  const std::string water = numbered("ditu%03d.jpg", reef::Random::between(1, 3));
  reef::Texture* const texture = reef::TextureCache::get().load(water);
  if (texture && background) {
    background->setTexture(texture);
  } else if (!texture) {
    reef::logWarn(kTag, "no water picture %s", water.c_str());
  }

  const reef::Size win = reef::Engine::get().getWinSize();
  const bool chinese = LanguageUtils::getInstance()->getLocalLanguage() == reef::Language::Chinese;
  reef::Sprite* const banner = reef::Sprite::createWithFile(chinese ? "efc_cutscenes.png" : "efc_cutscenes_2.png");
  if (!banner) return;
  banner->setName("waveBanner");
  banner->setPosition(win.width * 0.5f, win.height * 0.55f);
  banner->setScale(2.5f);
  // Shrinks from 2.5 to full size in one second, stands for five and fades in 0.2, then removes
  // itself.
  banner->runAction(
      reef::Sequence::create({reef::EaseBackOut::create(reef::ScaleTo::create(1.0f, 1.0f)),
                              reef::DelayTime::create(5.0f), reef::FadeOut::create(0.2f), reef::RemoveSelf::create()}));
  addChild(banner, kZTop);
}

void GameScene::freeze(bool on) {
  // Disabled until unFreeze(), so a second freeze cannot be bought from the button while one runs.
  if (freezeButton) freezeButton->setEnabled(false);
  scheduleOnce(
      "unFreeze", [this](float dt) { unFreeze(dt); }, 8.0f);
  // Takes the same 8 seconds as the timer above; the two have to change together, or the ice and
  // the countdown end apart from the freeze.
  addFrozenEffect(8.0f);
  AudioManager::getInstance()->playSound("audio/freeze_on.mp3");
  fishLogic.freeze();
  // on reaches only the fish; the timer, the overlay and the fish logic start in either case.
  for (const auto& entry : fishRegistry) entry.second->fleeze(on);
}

// Undoes freeze() piece by piece. It walks the registry as it is now, so fish that left in the
// meantime are not touched.
void GameScene::unFreeze(float /*dt*/) {
  if (freezeButton) freezeButton->setEnabled(true);
  AudioManager::getInstance()->playSound("audio/freeze_off.mp3");
  fishLogic.unfreeze();
  for (const auto& entry : fishRegistry) entry.second->fleeze(false);
}

void GameScene::addFrozenEffect(float duration) {
  const reef::Size win = reef::Engine::get().getWinSize();
  if (reef::Sprite* const ice = reef::Sprite::createWithFile("bd-01.png")) {
    const reef::Size size = ice->getContentSize();
    ice->setName("frozenOverlay");
    ice->setBlendMode(reef::BlendMode::Additive);
    ice->setPosition(win.width / 2, win.height / 2);
    // Stretched to fill the screen; the test keeps an empty picture from causing a division by
    // zero.
    if (size.width > 0 && size.height > 0) {
      ice->setScaleX(win.width / size.width);
      ice->setScaleY(win.height / size.height);
    }
    ice->setOpacity(0);
    // Fading in and out takes 0.25 each, and the 0.5 taken off the wait makes the whole last
    // exactly duration: 7.5 of waiting for 8 seconds. A duration below 0.5 would make the wait
    // negative.
    ice->runAction(reef::Sequence::create(
        {reef::FadeIn::create(0.25f), reef::DelayTime::create(duration - 0.5f), reef::FadeOut::create(0.25f),
         reef::CallFunc::create([this](reef::Node* node, void* data) { ForzenScreenCallFun(node, data); }, ice)}));
    addChild(ice, kZNet);  // over the fish it holds
  }
  reef::Sprite* const sign = reef::Sprite::createWithFile("efc_dingpin.png");
  // The countdown is a child of the sign, so without a sign there is none, and it leaves together
  // with the sign.
  if (!sign) return;
  sign->setName("frozenSign");
  sign->setPosition(win.width * 0.5f, win.height * 0.73f);
  sign->runAction(reef::Sequence::create({reef::DelayTime::create(duration), reef::RemoveSelf::create()}));
  addChild(sign, kZCatchEffects);
  if (reef::RadialProgress* const countdown =
          reef::RadialProgress::create(reef::Sprite::createWithFile("lab_jindutiao.png"))) {
    const reef::Size size = sign->getContentSize();
    countdown->setName("frozenCountdown");
    countdown->setPosition(size.width / 2, size.height / 2);
    countdown->setReverseDirection(true);
    countdown->setPercentage(100);
    // Runs from full to empty in the time the sign stays up.
    countdown->runAction(reef::ProgressFromTo::create(duration, 100, 0));
    sign->addChild(countdown);
  }
}

// Receives the overlay through data, as the sequence in addFrozenEffect() passes it, and takes it
// out of the scene.
void GameScene::ForzenScreenCallFun(reef::Node* /*node*/, void* data) {
  if (data) static_cast<reef::Node*>(data)->removeFromParent(true);
}

// --- item offers ---

void GameScene::openItemDialog(int tag, const std::string& message, bool notice) {
  // The order fixes the answers: in an offer cancel is 0 and confirm is 1, while a notice has a
  // single confirm at 0. clickedButtonAtIndex() relies on these numbers.
  const std::vector<std::string> buttons = notice ? std::vector<std::string>{CommonDialog::text("btn_confirm_title")}
                                                  : std::vector<std::string>{CommonDialog::text("btn_cancel_title"),
                                                                             CommonDialog::text("btn_confirm_title")};
  CommonDialog* const dialog = CommonDialog::create(message, buttons);
  if (!dialog) return;
  // The tag is how clickedButtonAtIndex() learns which offer was answered.
  dialog->setTag(tag);
  dialog->setDelegate(this);
  dialog->setCommonLayerDelegate(this);
  pushLayerToStack(kOrdinaryLayer, dialog);
  dialog->show();
}

namespace {

// before and after are text keys, looked up here. The format has to take a string, a long long and
// a string in that order; a message longer than 511 bytes is cut.
std::string itemMessage(const char* format, const char* before, int64_t amount, const char* after) {
  char message[512];
  std::snprintf(message, sizeof message, format, CommonDialog::text(before).c_str(), static_cast<long long>(amount),
                CommonDialog::text(after).c_str());
  return message;
}

}  // namespace

// Opens an offer, or a shortage dialog that leads to the store. Nothing is charged until the
// player confirms.
void GameScene::bombButtonClick() {
  const int64_t price = kBombPriceRate * currentRoom.rate;
  // Exactly the price is enough here, unlike for a shot: 200 diamonds above the bias buy a bomb
  // priced at 200.
  const bool affordable = player()->getDiamond() - Player::kBalanceBias >= price;
  openItemDialog(affordable ? kDialogBombOffer : kDialogShortage,
                 itemMessage("%s %lld %s", "bomb_tip_1", price, affordable ? "bomb_tip_2" : "bomb_tip_3"));
}

void GameScene::freezeButtonClick() {
  const int64_t price = kFreezePriceRate * currentRoom.rate;
  // Paid in gold, while the bomb and the call cost diamonds. Here too a balance equal to the price
  // is enough.
  if (player()->getGold() >= price + Player::kBalanceBias) {
    openItemDialog(kDialogFreezeOffer, itemMessage("%s%lld%s", "freeze_tip_1", price, "freeze_tip_2"));
  } else {
    openItemDialog(kDialogShortage, itemMessage("%s %lld %s", "bomb_tip_1", price, "room_tip3"));
  }
}

void GameScene::callButtonClick() {
  // Asked before the price, so a player is not offered a call that cannot be made now.
  if (!fishLogic.canCallFishGroup()) {
    openItemDialog(kDialogCallBusy, CommonDialog::text("call_tip_busy"), true);
    return;
  }
  const int64_t price = kCallPriceRate * currentRoom.rate;
  const bool affordable = player()->getDiamond() - Player::kBalanceBias >= price;
  openItemDialog(affordable ? kDialogCallOffer : kDialogCallShortage,
                 itemMessage("%s %lld %s", "call_tip_1", price, affordable ? "call_tip_2" : "call_tip_3"));
}

// Charges through the info panel if there is one, else the player directly; the return keeps the
// amount from being taken twice.
void GameScene::payGold(int64_t amount) {
  if (playerInfo) {
    playerInfo->consumeGold(amount);
    return;
  }
  player()->addGold(-amount);
}

void GameScene::payDiamonds(int64_t amount) {
  if (playerInfo) {
    playerInfo->consumeDiamond(amount);
    return;
  }
  player()->addDiamond(-amount);
}

// Carries out the answer to a dialog from openItemDialog(). The price is worked out with the same
// constants as in the offer, so what was shown and what is charged agree as long as the room stays
// the same.
void GameScene::clickedButtonAtIndex(CommonDialog* dialog, int index) {
  idleTimer = 0.0f;
  if (!dialog) return;
  // Prices are read from the room again; balances can only have grown while the dialog was up.
  const int64_t rate = currentRoom.rate;
  switch (dialog->getTag()) {
    case kDialogFreezeOffer:
      if (index != 0) {
        // Charged before the effect starts, as for the bomb and the call.
        payGold(kFreezePriceRate * rate);
        freeze(true);
      }
      break;
    case kDialogBombOffer:
      if (index != 0) {
        payDiamonds(kBombPriceRate * rate);
        killScreenFish();
      }
      break;
    // Both shortage dialogs end the same way: confirm opens the store, cancel does nothing.
    case kDialogShortage:
    case kDialogCallShortage:
      // Not pushed and with no delegate: the back key leaves the screen past this store.
      if (index == 1) {
        if (StoreLayer* const store = StoreLayer::create()) {
          addChild(store, kZTop);
        } else {
          reef::logError(kTag, "the store could not be built");
        }
      }
      break;
    case kDialogCallOffer:
      if (index == 0) break;
      // A wave may have begun while the offer was up: then the call would buy nothing.
      if (!fishLogic.canCallFishGroup()) {
        openItemDialog(kDialogCallBusy, CommonDialog::text("call_tip_busy"), true);
        break;
      }
      // Reached only when the call can still be made, so the diamonds are not taken for a refused
      // one.
      payDiamonds(kCallPriceRate * rate);
      AudioManager::getInstance()->playSound("audio/call.mp3");
      fishLogic.callFishGroup();
      break;
    // The busy notice lands here: its button has nothing to do.
    default:
      break;
  }
}
