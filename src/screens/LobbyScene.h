#pragma once
// The screen between the start screen and the water: the room list, the player's balances
// and the window buttons. A room card enters its room when the shown gold lies in the
// room's range; otherwise a dialog explains why (and, for too much gold, offers a better
// room). The back key asks whether to leave the game.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/ui/ListView.h"
#include "services/Signal.h"
#include "ui/CommonDialogDelegate.h"
#include "ui/CommonScene.h"

class BaseHttpObject;
class CommonLayer;
class RoomModel;

namespace reef {
class Label;
class NineSlice;
}  // namespace reef

class LobbyScene : public CommonScene, public CommonDialogDelegate, public has_slots {
 public:
  // Dialog tags, read back in clickedButtonAtIndex.
  static constexpr int kDialogNotEnoughGold = 101;
  static constexpr int kDialogTooMuchGold = 102;
  static constexpr int kDialogLeaveGame = 103;
  static constexpr int kDialogExchangeOffer = 104;
  static constexpr int kDialogNoPoints = 105;
  // Result events of the host's purchase flow.
  static constexpr int kEventPurchase = 50001;
  static constexpr int kEventPointsQueried = 50002;
  static constexpr int kWindowZOrder = 2;

  static LobbyScene* create();
  bool init() override;
  // Results of the host's purchase and points flow are heard only while the lobby runs.
  void onEnter() override;
  void onExit() override;

  void backBottonClick() override;
  void updatePlayerInfoView() override;
  void onVisibleSizeChanged(const reef::Size& before, const reef::Size& after) override;
  void clickedButtonAtIndex(CommonDialog* dialog, int index) override;

  void ListViewClick(reef::ListView* list, reef::ItemEvent event);
  void scrollViewCallBack(reef::ListView* list, reef::ScrollEvent event);
  // 50001 shows the purchase notice and redraws the balances; 50002 offers the exchange
  // (104) or says there are no points (105). Other records are ignored.
  void didGetHttpData(BaseHttpObject* message);

  // Steps after a card is picked: the range checks, then the fishing screen or a dialog.
  void selectRoom(int index);
  // Dialog 102's choice: from the last row down to the second, the first whose lower limit
  // lies below the shown gold; -1 when none does.
  static int findOtherRoom(const std::vector<RoomModel>& rooms, int64_t shownGold);
  // The player's gold as shown (held minus the bias), the figure every range is checked on.
  static int64_t shownGold();

  bool isScrollFlag() const { return scrollFlag != 0; }
  reef::ListView* getRoomList() const { return roomList; }
  reef::Label* getDiamondLabel() const { return diamondLabel; }
  reef::Label* getGoldLabel() const { return goldLabel; }

  LobbyScene() = default;

 private:
  void createRoomListView();
  void createPlayerInfoView();
  void createOperationView();
  void enterRoom(const RoomModel& room);
  CommonDialog* openDialog(int tag, const std::string& message, const std::vector<std::string>& buttons, int kind);
  // The window protocol: delegate, pushed as an ordinary window, added at kWindowZOrder.
  void openWindow(CommonLayer* window);

  reef::Size winSize;
  unsigned char scrollFlag = 0;
  reef::Label* diamondLabel = nullptr;  // not owned: children of the bottom bar
  reef::Label* goldLabel = nullptr;
  reef::NineSlice* bottomBar = nullptr;  // not owned: a child of the scene
  reef::ListView* roomList = nullptr;    // not owned: a child of the scene
};
