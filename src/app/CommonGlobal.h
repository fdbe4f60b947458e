#pragma once
// The process-wide owner of the one Player, created on first use and never destroyed.
#include <memory>

class Player;

class CommonGlobal {
 public:
  static CommonGlobal* getInstance();
  Player* getPlayer() const { return player_.get(); }

  virtual ~CommonGlobal();

 private:
  CommonGlobal();

  const std::unique_ptr<Player> player_;
};
