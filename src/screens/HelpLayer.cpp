/*
 * Builds a scrolling picture grid of the fish it is given, inside a framed dialog. The create
 * paths and init end in initWithFish, which sets up the window chrome, an inner panel and a
 * vertical list, then calls addGridRow for each group of kColumns fish. The list must exist before
 * the first row, because addGridRow pushes its finished row onto it. A missing picture costs a
 * cell or part of one, not the window.
 */
#include "screens/HelpLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/FishListModel.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Box.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PushButton.h"
#include "ui/WindowChrome.h"

namespace {

// The table's multiplier range ("2_3") as a player reads it: "×2–3".
std::string rateText(const std::string& rate) {
  std::string out = "\u00d7";
  for (const char c : rate) out += c == '_' ? std::string("\u2013") : std::string(1, c);
  return out;
}

constexpr reef::Size kDialogSize{820, 550};
constexpr reef::Size kInnerSize{740, 400};
constexpr reef::Size kListSize{720, 380};
// Four columns share the 740, a pitch of 185, which leaves 47 between cells 138 wide.
constexpr reef::Size kGridRowSize{740, 170};
constexpr reef::Size kCellSize{138, 118};
constexpr float kFitShare = 0.8f;

}  // namespace

HelpLayer* HelpLayer::create() { return createWithFish(FishListModel::getInstance()->fish_model_list()); }

HelpLayer* HelpLayer::createWithFish(const std::vector<FishModel>& fish) {
  HelpLayer* const layer = reef::spawn<HelpLayer>();
  return layer->initWithFish(fish) ? layer : nullptr;
}

bool HelpLayer::init() { return initWithFish(FishListModel::getInstance()->fish_model_list()); }

bool HelpLayer::initWithFish(const std::vector<FishModel>& fish) {
  if (!CommonLayer::init()) return false;
  const reef::Size win = reef::Engine::get().getWinSize();

  WindowChrome::add(this, {kDialogSize, "fish_help", 40, 0});

  reef::Node* inner = reef::NineSlice::create("bg_03.png");
  if (!inner) inner = reef::Node::create();  // the grid still works without its frame
  inner->setContentSize(kInnerSize);
  inner->setAnchorPoint(reef::Vec2(0.0f, 0.0f));
  // The anchor is the lower left corner, so this centres the panel across and sets it 30 below the
  // middle: for a height of 640, y is 90, not 120.
  inner->setPosition((win.width - kInnerSize.width) / 2, (win.height - 60 - kInnerSize.height) / 2);
  addChild(inner);

  listView = reef::ListView::create();
  listView->setDirection(reef::ListDirection::Vertical);
  listView->setTouchEnabled(true);
  listView->setBounceEnabled(true);
  listView->setBackgroundPicture("transparent.png");
  listView->setBackgroundNineSlice(true);
  listView->setContentSize(kListSize);
  listView->setPosition(kInnerSize.width / 2, kInnerSize.height / 2);
  inner->addChild(listView);

  // Ten fish give rows starting at 0, 4 and 8, the last with two cells. An empty vector gives an
  // empty list and still succeeds.
  for (std::size_t first = 0; first < fish.size(); first += kColumns) addGridRow(fish, first);
  return true;
}

void HelpLayer::addGridRow(const std::vector<FishModel>& fish, std::size_t first) {
  reef::Box* const row = reef::Box::create(kGridRowSize);
  const std::size_t end = std::min(fish.size(), first + kColumns);
  for (std::size_t index = first; index < end; ++index) {
    const FishModel& model = fish[index];
    // Taken from the index, not from a count of built cells, so a skipped cell leaves a gap and
    // the others keep their columns.
    const int column = static_cast<int>(index - first);
    reef::PushButton* const cell = reef::PushButton::create("bg_13.png", "bg_13.png", "");
    if (!cell) continue;
    cell->setName("Title Button");
    cell->setNineSliceEnabled(true);
    cell->setContentSize(kCellSize);
    // The columns land at x 82.5, 267.5, 452.5 and 637.5. The lift of 30 makes room for the rate
    // label below the cell.
    cell->setPosition(kGridRowSize.width / 8 + column * kGridRowSize.width / 4 - 10, kGridRowSize.height / 2 + 30);
    row->addChild(cell, 10);

    char frame[32];
    std::snprintf(frame, sizeof frame, "fish_%d_01.png", model.reslId);
    if (reef::Sprite* const picture = reef::Sprite::createWithFrameName(frame)) {
      const reef::Size size = picture->getContentSize();
      // Keeps the divisions below from a zero size. The smaller ratio fits both ways: a 220 x 100
      // picture gets min(110.4 / 220, 94.4 / 100), about 0.5.
      if (size.width > 0 && size.height > 0) {
        picture->setScale(
            std::min(kFitShare * kCellSize.width / size.width, kFitShare * kCellSize.height / size.height));
      }
      picture->setName("fish");
      picture->setPosition(kCellSize.width / 2, kCellSize.height / 2);
      cell->addChild(picture, 10);
    }
    if (reef::Sprite* const glow = reef::Sprite::createWithFile("bg_12_guang.png")) {
      glow->setPosition(kCellSize.width / 2, kCellSize.height / 2);
      cell->addChild(glow);
    }
    if (reef::Label* const rate = reef::Label::createWithBitmapFont("fonts/title3.fnt", rateText(model.rate))) {
      rate->setColor(reef::Rgb{255, 255, 255});
      rate->setName("rate");
      rate->setPosition(kCellSize.width / 2, -20);
      cell->addChild(rate);
    }
  }
  listView->pushBackItem(row);
}
