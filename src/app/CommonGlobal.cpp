#include "app/CommonGlobal.h"

#include "player/Player.h"

CommonGlobal* CommonGlobal::getInstance() {
  // Lives until the process ends: no screen may ever see the Player go.
  static CommonGlobal instance;
  return &instance;
}

CommonGlobal::CommonGlobal() : player_(std::make_unique<Player>()) {}

CommonGlobal::~CommonGlobal() = default;
