// Opens a game store the way the game does and prints the held gold it would read:
// "gold N", "gold none" when the store has no balance yet, or "unreadable" (exit 1).
// "store_probe FILE set N" stores a balance first, so a test can top up a spent player.
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Store.h"
#include "player/Player.h"
#include "services/StringUtil.h"

int main(int argc, char** argv) {
  const bool setting = argc == 4 && std::string(argv[2]) == "set";
  if (argc != 2 && !setting) {
    std::fprintf(stderr, "usage: store_probe STORE_FILE [set GOLD]\n");
    return 2;
  }
  reef::setLogLevel(reef::LogLevel::Warn);
  reef::Store& store = reef::Store::get();
  if (!store.open(argv[1])) {
    std::printf("unreadable\n");
    return 1;
  }
  if (setting) {
    store.setString(Player::kGoldKey, StringUtil::xorEncodeString(argv[3]));
    if (!store.flush()) return 1;
  }
  const std::string scrambled = store.getString(Player::kGoldKey, "");
  if (scrambled.empty()) {
    std::printf("gold none\n");
    return 0;
  }
  // The exact text: a torn or garbled value must show, not parse into some number.
  std::printf("gold %s\n", StringUtil::xorDecodeString(scrambled).c_str());
  return 0;
}
