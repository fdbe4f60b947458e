/*
 * Shows a big win and counts its amount up. play() sets the range from..to, starts a tagged life
 * sequence that ends in finish(), schedules count() to write the label, and throws the coins. The
 * flag playing, cleared in finish(), decides whether a new win opens the banner or extends the one
 * on screen. A piece whose picture or font is missing is left out, and the later steps test for
 * it.
 */
#include "game/BigWinBanner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/FadeActions.h"
#include "engine/actions/FrameAnimation.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/TurnActions.h"
#include "engine/core/Language.h"
#include "engine/core/Object.h"
#include "engine/render/FrameCache.h"
#include "engine/scene/Action.h"
#include "services/AudioManager.h"
#include "services/LanguageUtils.h"
#include "services/NumberText.h"

namespace {
constexpr int kLifeAction = 1;
constexpr float kPi = 3.1415927f;
constexpr const char* kCoin = "gold_coin";  // the gold coin's spin, as the payouts name it
constexpr int kCoinFrames = 8;

// Frames are numbered from 1, gold_coin_01.png to gold_coin_08.png. One the cache lacks is
// skipped, so the list can be short or empty but holds no null.
std::vector<reef::Frame*> coinSpin() {
  std::vector<reef::Frame*> spin;
  spin.reserve(kCoinFrames);
  for (int f = 1; f <= kCoinFrames; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "%s_%02d.png", kCoin, f);
    if (reef::Frame* const frame = reef::FrameCache::get().frame(name)) spin.push_back(frame);
  }
  return spin;
}
}  // namespace

BigWinBanner* BigWinBanner::create() { return reef::make<BigWinBanner>(); }

bool BigWinBanner::init() {
  if (!reef::Node::init()) return false;
  setName("bigWin");
  setVisible(false);
  glow = reef::Sprite::createWithFile("bg_12_guang.png");
  if (glow) {
    glow->setName("bigWinGlow");
    glow->setBlendMode(reef::BlendMode::Additive);
    glow->setScale(2.2f);
    addChild(glow);
  }
  const bool chinese = LanguageUtils::getInstance()->getLocalLanguage() == reef::Language::Chinese;
  banner = reef::Sprite::createWithFile(chinese ? "efc_bigwin.png" : "efc_bigwin_2.png");
  if (banner) {
    banner->setName("bigWinBanner");
    addChild(banner, 1);
  }
  amountLabel = reef::Label::createWithBitmapFont("fonts/title.fnt", "0", reef::TextAlign::Center);
  if (amountLabel) {
    amountLabel->setName("bigWinAmount");
    // Half the picture's height plus a gap of 10 below the node's origin: a picture 200 high gives
    // -110.
    amountLabel->setPosition(0, banner ? -banner->getContentSize().height * 0.5f - 10.0f : -60.0f);
    amountLabel->setScale(1.4f);
    addChild(amountLabel, 2);
  }
  return true;
}

int64_t BigWinBanner::countedAt(int64_t start, int64_t end, float seconds) {
  // Covers an empty or falling range: it jumps straight to the end instead of counting down.
  if (end <= start) return end;
  // Written as a negated test so that a NaN time lands here too and gives the start.
  if (!(seconds > 0.0f)) return start;
  if (seconds >= kCountSeconds) return end;
  // Eased out: quick at first, settling on the amount.
  const double t = seconds / kCountSeconds;
  // From 0 to 1000 at half a second, t is 0.5, eased is 0.75 and the label reads 750.
  const double eased = 1.0 - (1.0 - t) * (1.0 - t);
  const double shown = static_cast<double>(start) + static_cast<double>(end - start) * eased;
  // A double holds whole numbers exactly only up to 2^53, so a huge amount could round to above
  // the end; min() holds it there.
  return std::min(end, static_cast<int64_t>(std::floor(shown)));
}

void BigWinBanner::play(int64_t value, const reef::Vec2& at) {
  const bool adding = playing;
  // Must run before to and elapsed are overwritten. A win of 500 arriving half a second into a
  // count to 1000 counts on from 750 to 1500.
  from = adding ? countedAt(from, to, elapsed) : 0;
  to = adding ? to + value : value;
  elapsed = 0.0f;
  playing = true;
  // Left running, the old sequence would hide the banner at its original time and cut the new win
  // short.
  stopActionByTag(kLifeAction);
  setOpacity(255);
  reef::Action* life = nullptr;
  if (adding) {
    // Already up: a bump, and it stays longer.
    life = reef::Sequence::create({reef::ScaleTo::create(0.1f, 1.12f), reef::ScaleTo::create(0.15f, 1.0f),
                                   reef::DelayTime::create(kShownSeconds - 0.6f), reef::FadeOut::create(0.35f),
                                   reef::CallFunc::create([this] { finish(); })});
  } else {
    setPosition(at);
    setVisible(true);
    setScale(0.3f);
    if (amountLabel) amountLabel->setString("0");
    if (glow) glow->runAction(reef::RepeatForever::create(reef::RotateBy::create(4.0f, 360.0f)));
    // 0.35 to open, 1.9 to stand and 0.35 to fade make the 2.6 seconds of kShownSeconds; the 0.6
    // taken off in the other branch balances its bump the same way.
    life = reef::Sequence::create({reef::EaseBackOut::create(reef::ScaleTo::create(0.35f, 1.0f)),
                                   reef::DelayTime::create(kShownSeconds - 0.7f), reef::FadeOut::create(0.35f),
                                   reef::CallFunc::create([this] { finish(); })});
  }
  life->setTag(kLifeAction);
  runAction(life);
  schedule(
      "count", [this](float dt) { count(dt); }, 0.0f);
  fountain();
  AudioManager::getInstance()->playSound("audio/bigwin.mp3");
}

void BigWinBanner::count(float dt) {
  elapsed += dt;
  if (amountLabel) amountLabel->setString(NumberText::grouped(countedAt(from, to, elapsed)));
  // elapsed stays at or past kCountSeconds once the timer stops, so a later play() starts from the
  // full total.
  if (elapsed >= kCountSeconds) unschedule("count");
}

void BigWinBanner::fountain() {
  // The coins become the parent's children, so they neither scale nor fade with the banner.
  reef::Node* const parent = getParent();
  if (!parent) return;
  const std::vector<reef::Frame*> spin = coinSpin();
  if (spin.empty()) return;
  const reef::Vec2 from = getPosition();
  for (int k = 0; k < kFountainCoins; ++k) {
    reef::Sprite* const coin = reef::Sprite::createWithFrame(spin.front());
    if (!coin) continue;
    // A fixed fan: angles spread over the upper half-turn, heights and reach by index, so
    // the fountain draws no random number.
    const float share = (k + 0.5f) / kFountainCoins;
    // share runs from about 0.02 to 0.98, so the angles go from about 30 to 150 degrees and no
    // coin leaves flat.
    const float angle = kPi * (0.15f + 0.7f * share);
    // Stepping by 7 modulo 5 mixes near and far coins along the fan: 260, 480, 700, 370, 590, then
    // the same again.
    const float reach = 260.0f + 110.0f * static_cast<float>((k * 7) % 5);
    const float height = 120.0f + 25.0f * static_cast<float>((k * 3) % 4);
    coin->setName("bigWinCoin");
    coin->setPosition(from);
    coin->setScale(0.8f + 0.1f * static_cast<float>(k % 3));
    // Just under the banner: the coins burst out from behind it.
    parent->addChild(coin, getZOrder() - 1);
    if (reef::FrameAnimation* const turn = reef::FrameAnimation::create(spin, 0.4f / kCoinFrames)) {
      coin->runAction(reef::RepeatForever::create(turn));
    }
    const float delay = 0.03f * static_cast<float>(k % 8);
    coin->runAction(reef::Sequence::create(
        {reef::DelayTime::create(delay),
         reef::JumpBy::create(1.2f, reef::Vec2(std::cos(angle) * reach, -120.0f), height + std::sin(angle) * 80.0f, 1),
         reef::FadeOut::create(0.25f), reef::RemoveSelf::create()}));
  }
}

void BigWinBanner::finish() {
  unschedule("count");
  // play() starts an endless turn for each fresh win; stopping this one keeps the turns from
  // adding up.
  if (glow) glow->stopAllActions();
  setVisible(false);
  playing = false;
}
