#pragma once
// The first screen: the title over rippling water with rising bubbles, the sound switch, an
// advertisement button and the start button that opens the lobby. Building it also loads
// every sprite sheet the lobby and the fishing screen use, and starts the music.
#include "ui/CommonScene.h"

namespace reef {
class GridNode;
}

class LoginScene : public CommonScene {
 public:
  static constexpr int kStartButtonZ = 100;
  static constexpr int kBubbleZ = 1000;

  static LoginScene* create();
  bool init() override;

  // The back key on the start screen is ignored.
  void backBottonClick() override {}
  // The ripple's grid and its water stay centred; the rest as every screen.
  void onVisibleSizeChanged(const reef::Size& before, const reef::Size& after) override;

  // The lobby replaces this screen.
  void startGame();
  // The 28 sheets, fish first: later screens find every frame by name.
  static void loadSpriteSheets();

  reef::GridNode* getGridNode() const { return gridNode; }

  LoginScene() = default;

 private:
  // Grows the water to cover `visible` and the ripple's grid to span it.
  void coverWithWater(const reef::Size& visible);
  reef::GridNode* gridNode = nullptr;  // not owned: a child of the scene
};
