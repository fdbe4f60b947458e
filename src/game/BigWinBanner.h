#pragma once
// The big-win moment: a banner over the water with the amount counting up over a second, a
// fountain of coins and a fanfare. Drawn on top of play and gone by itself; the gold is
// credited before it starts, and it takes no touches. Built hidden with the fishing screen,
// so the first big win loads nothing.
#include <cstdint>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class BigWinBanner : public reef::Node {
 public:
  static constexpr float kCountSeconds = 1.0f;
  static constexpr float kShownSeconds = 2.6f;
  static constexpr int kFountainCoins = 24;

  static BigWinBanner* create();
  bool init() override;

  // Shows `amount` at `at` (the scene's space). A banner already up adds it to its total
  // and counts on from the number it shows.
  void play(int64_t amount, const reef::Vec2& at);
  bool isPlaying() const { return playing; }
  int64_t getTotal() const { return to; }
  // The number shown `elapsed` seconds into a count from `from` to `to`: rises to `to` in
  // kCountSeconds and never passes it.
  static int64_t countedAt(int64_t from, int64_t to, float elapsed);

  BigWinBanner() = default;

 private:
  void count(float dt);
  void fountain();
  void finish();

  reef::Sprite* glow = nullptr;  // children
  reef::Sprite* banner = nullptr;
  reef::Label* amountLabel = nullptr;
  int64_t from = 0;  // the count runs from..to
  int64_t to = 0;
  float elapsed = 0.0f;
  bool playing = false;
};
