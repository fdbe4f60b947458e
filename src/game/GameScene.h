#pragma once
// The fishing screen: the water, the spawner, the cannon and panel, the item and window
// buttons, the fish registry, aiming by touch and automatic fire while a finger is down.
//
// The lobby makes it with create(), hands it a copy of the chosen room with setRoomModel,
// and replaces the running scene with it. At most one exists; getInstance() finds it.
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/RoomModel.h"
#include "engine/physics/ContactWorld.h"
#include "engine/scene/Input.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/PushButton.h"
#include "fish/FishLogic.h"
#include "game/FishRegistry.h"
#include "game/ScreenShake.h"
#include "services/Signal.h"
#include "ui/CommonDialogDelegate.h"
#include "ui/CommonScene.h"

class BaseHttpObject;
class BigWinBanner;
class BrokeBubble;
class CannonWidget;
class CommonLayer;
class NetWidget;
class FishWidget;
class PlayerInfoWidget;

class GameScene : public CommonScene, public CommonDialogDelegate, public has_slots {
 public:
  static constexpr float kTouchStep = 1.0f / 60.0f;
  static constexpr double kFireInterval = 0.4;
  static constexpr float kIdleAdSeconds = 30.0f;

  static GameScene* create();
  // The current game scene; builds one (not frame-owned) when none is alive.
  static GameScene* getInstance();
  // The current game scene or nullptr, without building one.
  static GameScene* current();

  bool init() override;
  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;
  void backBottonClick() override;
  void updatePlayerInfoView() override;
  // A purchase result (50001) shows its notice and redraws the panel; other records are
  // ignored. Heard only from scene entry to exit.
  void didGetHttpData(BaseHttpObject* message);

  virtual bool onTouchBegan(reef::Touch& touch);
  virtual void onTouchMoved(reef::Touch& touch);
  virtual void onTouchEnded(reef::Touch& touch);
  virtual void onTouchCancelled(reef::Touch& touch);

  // Copies the room and puts the cannon back to level 1.
  void setRoomModel(const RoomModel& room);
  RoomModel* getRoomModel() { return &currentRoom; }

  void checkTouchStatus(float dt);

  // --- fish registry ---
  // Keyed by the fish id's low 32 bits; adds the fish to the scene at z 1.
  void addFishWidget(FishWidget* fish);
  // Unregisters the fish and plays its death.
  void removeFishWidget(FishWidget* fish);
  // Unregisters the fish and takes it out of the scene at once, unseen, with no payout:
  // the end of a fish sent away by a wave.
  void dropFishWidget(FishWidget* fish);
  const FishRegistry& getFishRegistry() const { return fishRegistry; }

  // --- catching (contacts, nets, payouts, the bomb) ---
  // Contact-begin handler of the scene's world; the catch rule goes here.
  bool onContactBegin(const reef::Contact& contact);
  // Draw order of the water: fish, then bullets, nets and the frost overlay, then the cannon
  // and the player's panel (their plates stay readable over nets), then catch effects and
  // the freeze sign; windows (4) above all of it.
  static constexpr int kZNet = 2;
  static constexpr int kZPanel = 3;
  static constexpr int kZCatchEffects = 3;  // added after the panels, so drawn over them
  static constexpr int kZStar = 1000;
  // Shows the net and resolves its catch at once.
  void addNetWidget(NetWidget* net);
  // At most one fish per net: one candidate drawn uniformly, then its own catch chance.
  void catchFish(NetWidget* net);
  // Gold paid for a caught fish: room rate x catch multiplier x the net's rate.
  static int64_t payoutOf(int roomRate, int multiplier, int netRate) {
    return static_cast<int64_t>(roomRate) * multiplier * netRate;
  }
  // The death of a caught fish (the gold is already credited): counts, effects, removal.
  // `shotPrice`, the price of the shot that caught it, sizes the payout's number (0: plain).
  void killFish(FishWidget* fish, int64_t payout, int64_t shotPrice = 0);
  // The bomb: every fish strictly inside the window dies; the total is credited once.
  void killScreenFish();

  // --- items and the formation wave ---
  // Every fish rushes away, a new water picture, the wave banner.
  void speedUp();
  void freeze(bool on);
  void unFreeze(float dt);
  void addFrozenEffect(float duration);
  // Ends the freeze picture's fade; the name is kept on purpose (docs/architecture.md).
  void ForzenScreenCallFun(reef::Node* node, void* data);
  // Item dialogs, told apart by tag in clickedButtonAtIndex.
  static constexpr int kDialogFreezeOffer = 101;
  static constexpr int kDialogBombOffer = 102;
  static constexpr int kDialogShortage = 103;
  static constexpr int kDialogCallOffer = 104;
  static constexpr int kDialogCallShortage = 105;
  static constexpr int kDialogCallBusy = 106;  // a wave runs or is due: nothing to buy
  static constexpr float kFreezeSeconds = 8.0f;
  // Prices per unit of room rate: bomb and call in diamonds, freeze in gold.
  static constexpr int64_t kBombPriceRate = 5;
  static constexpr int64_t kFreezePriceRate = 50;
  static constexpr int64_t kCallPriceRate = 1;
  // Each opens its offer, or the shortage dialog when the shown balance is below the price.
  void bombButtonClick();
  void freezeButtonClick();
  void callButtonClick();
  void clickedButtonAtIndex(CommonDialog* dialog, int index) override;

  FishLogic& getFishLogic() { return fishLogic; }
  CannonWidget* getCannon() const { return cannon; }
  PlayerInfoWidget* getPlayerInfo() const { return playerInfo; }
  reef::Sprite* getBackground() const { return background; }
  reef::PushButton* getFreezeButton() const { return freezeButton; }
  bool isTouching() const { return touching; }
  const reef::Vec2& getAimPoint() const { return aimPoint; }
  float getFireTimer() const { return fireTimer; }
  float getIdleTimer() const { return idleTimer; }
  // The cannon's level, 1 while there is no cannon.
  int getCannonLevel() const;
  BrokeBubble* getBrokeBubble() const { return brokeBubble; }
  BigWinBanner* getBigWin() const { return bigWin; }

  // Draws the playfield shaken while a blast's shake runs; the panel and buttons stay put.
  void visit(reef::Renderer& renderer, const reef::Transform& parentWorld, float parentAlpha) override;

  GameScene();
  ~GameScene() override;

 private:
  void buildControls();
  // Decodes now what the water's events show and play later (tide, freeze, catches, big
  // wins), so that none of them stalls a frame of play.
  void preload();
  // The window protocol: delegate, pushed as an ordinary window, added at z 4.
  void openWindow(CommonLayer* window);
  // Cancel and confirm, or only confirm for a notice.
  void openItemDialog(int tag, const std::string& message, bool notice = false);
  void payGold(int64_t amount);
  // The big-win moment for a catch worth enough shot prices.
  void celebrate(int64_t payout, int64_t shotPrice);
  void payDiamonds(int64_t amount);

  FishLogic fishLogic;
  FishRegistry fishRegistry;
  // catchFish's candidates: kept, so a net does not allocate.
  std::vector<const FishRegistry::Entry*> netCandidates;
  bool contactListening = false;  // the world holds our begin handler
  reef::Handle<reef::TouchListener> touchListener;
  CannonWidget* cannon = nullptr;
  bool touching = false;
  reef::Vec2 aimPoint;
  float fireTimer = 0.0f;
  RoomModel currentRoom;
  PlayerInfoWidget* playerInfo = nullptr;
  reef::PushButton* freezeButton = nullptr;
  uint64_t lastNettedBullet = 0;  // serial of the bullet that opened the latest net; 0 none
  reef::Sprite* background = nullptr;
  float idleTimer = 0.0f;
  // Drawing and sound on top of play: they read the rules' state and never change it.
  BrokeBubble* brokeBubble = nullptr;  // children
  BigWinBanner* bigWin = nullptr;
  ScreenShake shake;
};
