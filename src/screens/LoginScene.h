#pragma once
// The first screen. For now a bare CommonScene: the title, sound switch, start button and
// the loading of the sprite sheets come with the start-screen work.
#include "ui/CommonScene.h"

class LoginScene : public CommonScene {
 public:
  static LoginScene* create();
  bool init() override;

  // The back key on the start screen is ignored.
  void backBottonClick() override {}

  LoginScene() = default;
};
