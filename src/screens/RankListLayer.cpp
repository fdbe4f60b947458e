/*
 * Shows fish pictures with their catch counts in a scrolling list inside a framed window. init
 * adds the window frame, then the inner panel with its two column captions, and last calls
 * createListView, which hangs the list on that panel and so must come after it. The data takes one
 * path: the player's rank list is copied, rowsFor turns the copy into ordered rows, and each row
 * becomes a button with a picture and a number, wrapped in a box. Nothing is redrawn afterwards.
 */
#include "screens/RankListLayer.h"

#include <algorithm>
#include <cstdio>

#include "app/CommonGlobal.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Box.h"
#include "engine/ui/PushButton.h"
#include "player/Player.h"
#include "services/NumberText.h"
#include "ui/CommonDialog.h"
#include "ui/WindowChrome.h"

namespace {

constexpr reef::Size kDialogSize{820, 550};
constexpr reef::Size kInnerSize{740, 400};
constexpr reef::Size kListSize{720, 350};
constexpr reef::Size kRowSize{680, 80};
constexpr reef::Size kRowBoxSize{700, 90};
constexpr reef::Rgb kCaptionColor{235, 235, 15};
// The picture's room at the row's left: inside the row with a little air.
constexpr reef::Size kFishBox{140, kRowSize.height - 8};

std::string text(const char* key) { return CommonDialog::text(key); }

}  // namespace

RankListLayer* RankListLayer::create() { return reef::make<RankListLayer>(); }

bool RankListLayer::init() {
  if (!CommonLayer::init()) return false;
  const reef::Size win = reef::Engine::get().getWinSize();

  WindowChrome::add(this, {kDialogSize, "achievement", 40, 0});

  innerPanel = reef::NineSlice::create("bg_03.png");
  if (innerPanel) {
    innerPanel->setPreferredSize(kInnerSize);
    innerPanel->setAnchorPoint(reef::Vec2(0.0f, 0.0f));
    // The position is the panel's bottom left corner. It is centred across the window and sits 40
    // below the middle: in a window of 1280 by 720 it lands at (270, 120), where exact centring
    // would give y 160.
    innerPanel->setPosition((win.width - kInnerSize.width) / 2, (win.height - 80 - kInnerSize.height) / 2);
    addChild(innerPanel);
    struct Caption {
      const char* key;
      float x;
    };
    for (const Caption& caption : {Caption{"category", 50.0f}, Caption{"death_num", kInnerSize.width / 2 + 50}}) {
      if (reef::Label* const label = reef::Label::createWithSystemFont(text(caption.key), "", 28)) {
        label->setTextColor(reef::Rgba{kCaptionColor.r, kCaptionColor.g, kCaptionColor.b, 255});
        label->setAnchorPoint(reef::Vec2(0.0f, 0.5f));
        label->setPosition(caption.x, kInnerSize.height - 20);
        innerPanel->addChild(label);
      }
    }
  }

  createListView();
  return true;
}

// The size of the map sets only the number of rows; the ids always run down from kFirstFish.
// Entries for 1020, 1018 and 1016 give three rows: 1020 with its count, 1019 with 0 and 1018 with
// its count. From the seventh entry on the id would be 1014, so the loop ends there.
std::vector<RankListLayer::Row> RankListLayer::rowsFor(const std::map<std::string, int>& ranks) {
  std::vector<Row> rows;
  for (int i = 0; i < static_cast<int>(ranks.size()); ++i) {
    const int fish = kFirstFish - i;
    if (fish < kLastFish || fish > kFirstFish) break;
    // The map is keyed by the id as decimal text, so the number is written out before the lookup.
    // find leaves the map unchanged when the key is missing.
    char key[16];
    std::snprintf(key, sizeof key, "%d", fish);
    const auto found = ranks.find(key);
    rows.emplace_back(fish, found == ranks.end() ? 0 : found->second);
  }
  return rows;
}

void RankListLayer::createListView() {
  // A copy: catches made while the window is open show the next time it opens.
  const std::map<std::string, int> ranks = *CommonGlobal::getInstance()->getPlayer()->getRankList();

  listView = reef::ListView::create();
  listView->setDirection(reef::ListDirection::Vertical);
  listView->setTouchEnabled(true);
  listView->setBounceEnabled(true);
  listView->setBackgroundPicture("transparent.png");
  listView->setBackgroundNineSlice(true);
  listView->setAnchorPoint(reef::Vec2(0.5f, 0.0f));
  listView->setContentSize(kListSize);
  // Standing 10 above the panel's bottom and 350 high, the list ends at y 360, which keeps the
  // captions at y 380 clear of the rows.
  listView->setPosition(kInnerSize.width / 2, 10);
  listView->setItemEventHandler([this](reef::ListView* list, reef::ItemEvent event) { listViewClick(list, event); });
  listView->setScrollEventHandler(
      [this](reef::ListView* list, reef::ScrollEvent event) { scrollViewCallBack(list, event); });
  // If the panel picture could not be made, the list becomes a child of the layer itself.
  if (innerPanel)
    innerPanel->addChild(listView);
  else
    addChild(listView);

  for (const Row& row : rowsFor(ranks)) {
    reef::PushButton* const button = reef::PushButton::create("bg_13.png", "bg_13.png", "");
    if (!button) continue;
    button->setName("Title Button");
    button->setNineSliceEnabled(true);
    button->setContentSize(kRowSize);

    char name[32];
    // Fish 1020 gives "fish_1020_01.png". This is a frame name, not a file, so the sprite sheets
    // must have been loaded before. Without the frame the row still shows its count.
    std::snprintf(name, sizeof name, "fish_%d_01.png", row.first);
    if (reef::Sprite* const fish = reef::Sprite::createWithFrameName(name)) {
      // Turned upright, the fish's width stands along the row's height: fit both ways, as
      // the lobby's cards fit theirs.
      const reef::Size fs = fish->getContentSize();
      fish->setName("fish");
      if (fs.width > 0 && fs.height > 0) {
        // The sides are crossed because of the quarter turn below. A fish of 200 by 100 in the 140
        // by 72 box gets min(72 / 200, 140 / 100) = 0.36 and ends up 72 high and 36 wide. Small
        // pictures are enlarged the same way. The size check above prevents a division by zero.
        fish->setScale(std::min(kFishBox.height / fs.width, kFishBox.width / fs.height));
      }
      fish->setRotation(90);
      fish->setPosition(80, kRowSize.height / 2);
      button->addChild(fish, 10);
    }
    if (reef::Label* const label = reef::Label::createWithBitmapFont(
            "fonts/wenzi.fnt", NumberText::grouped(static_cast<int64_t>(row.second)))) {
      label->setAnchorPoint(reef::Vec2(0.0f, 0.5f));
      label->setPosition(kRowSize.width / 2 + 80, kRowSize.height / 2);
      label->setName("count");
      button->addChild(label);
    }
    // The box is larger than the row by 10 on the left and right and by 5 above and below, which
    // keeps neighbouring rows apart.
    reef::Box* const box = reef::Box::create(kRowBoxSize);
    button->setPosition(kRowBoxSize.width / 2, kRowBoxSize.height / 2);
    box->addChild(button);
    listView->pushBackItem(box);
  }
}

void RankListLayer::listViewClick(reef::ListView* /*list*/, reef::ItemEvent /*event*/) {}

void RankListLayer::scrollViewCallBack(reef::ListView* /*list*/, reef::ScrollEvent /*event*/) {}
