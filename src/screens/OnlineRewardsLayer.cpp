/*
 * Turns the reward table into a horizontal row of cells and keeps their look in step with
 * OnlineRewardsLogic. init copies the table rows into steps, builds one cell for each, paints them
 * once and starts a one-second timer. Each tick lowers the displayed countdown and repaints the
 * cells; a touch on a claim button goes through claim, which lets the logic decide and then
 * repaints as well. The step index ties it all together: it picks the table row, the cell and the
 * status, and it is the tag of the claim button.
 */
#include "screens/OnlineRewardsLayer.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Box.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PushButton.h"
#include "player/OnlineRewardsLogic.h"
#include "services/NumberText.h"
#include "ui/CommonDialog.h"
#include "ui/CommonScene.h"
#include "ui/LabelFit.h"
#include "ui/WindowChrome.h"

namespace {

constexpr const char* kTag = "OnlineRewardsLayer";
constexpr reef::Size kPanelSize{900, 450};
constexpr reef::Size kInnerSize{820, 300};
constexpr reef::Size kListSize{820, 260};
constexpr reef::Size kCellSize{120, 150};
constexpr reef::Size kClaimSize{120, 53};
constexpr int kCellsPerList = 5;

std::string text(const char* key) { return CommonDialog::text(key); }

void setLabel(reef::Node* cell, int tag, const std::string& value) {
  // A cell without that child, or with a child of another type under the tag, is left alone: the
  // cast then gives null.
  if (auto* const label = dynamic_cast<reef::Label*>(cell->getChildByTag(tag))) label->setString(value);
}

}  // namespace

OnlineRewardsLayer* OnlineRewardsLayer::create() { return reef::make<OnlineRewardsLayer>(); }

// 125 seconds give "caption:02:05" and 3725 seconds give "caption:62:05". A caption too long for
// the buffer is cut by snprintf, which drops the end of the text, clock included.
std::string OnlineRewardsLayer::remainText(const std::string& caption, int seconds) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%s:%02d:%02d", caption.c_str(), seconds / 60, seconds % 60);
  return buffer;
}

bool OnlineRewardsLayer::init() {
  if (!CommonLayer::init()) return false;
  OnlineRewardsLogic* const logic = OnlineRewardsLogic::getInstance();
  // The logic's countdown is read here and again after a claim; between the two the window counts
  // down by itself.
  displayCountDown = logic->getCurrentCountDown();
  OnlineModel::getInstance()->getAllModels(steps);

  reef::Node* const panel = WindowChrome::add(this, {kPanelSize, "online_rewards", 30, 10});

  // Sliced from the frame picture's own size, so all four borders show.
  reef::Node* inner = reef::NineSlice::create("bg_03.png");
  // A plain node stands in when the frame picture cannot be made, so the label and the list still
  // have a parent and the layout stays the same.
  if (!inner) inner = reef::Node::create();
  inner->setContentSize(kInnerSize);
  inner->setAnchorPoint(reef::Vec2(0.5f, 0.0f));
  // Anchored at its bottom centre, the 820 by 300 area covers x 40 to 860 and y 50 to 350 of the
  // panel, which leaves the top 100 free.
  inner->setPosition(kPanelSize.width / 2, 50);
  panel->addChild(inner, 10);

  remainLabel = reef::Label::createWithSystemFont(remainText(text("online_time_remain"), displayCountDown), "", 30);
  if (remainLabel) {
    remainLabel->setAnchorPoint(reef::Vec2(0.5f, 1.0f));
    remainLabel->setPosition(kInnerSize.width / 2, kInnerSize.height - 30);
    remainLabel->setTextColor(reef::Rgba{255, 122, 12, 255});
    inner->addChild(remainLabel);
  }

  reef::ListView* const list = reef::ListView::create();
  list->setDirection(reef::ListDirection::Horizontal);
  list->setTouchEnabled(true);
  list->setBounceEnabled(true);
  list->setBackgroundPicture("transparent.png");
  list->setBackgroundNineSlice(true);
  list->setContentSize(kListSize);
  list->setPosition(kInnerSize.width / 2, kInnerSize.height / 2 - 40);
  inner->addChild(list, 10);

  std::vector<reef::Node*> amounts;  // one row of plates: one size
  float amountWidth = 0.0f;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    reef::PushButton* const cell = reef::PushButton::create("transparent.png", "transparent.png", "");
    if (!cell) continue;
    cell->setName("Title Button");
    cell->setNineSliceEnabled(true);
    cell->setContentSize(kCellSize);

    reef::Size plateSize;
    // Without a plate picture this starting value stays in use, and the claimed mark hangs from
    // the middle of the cell's top instead of the plate's corner.
    reef::Vec2 plateTopRight(kCellSize.width / 2, kCellSize.height - 10);
    if (reef::Sprite* const plate = reef::Sprite::createWithFile("online_gold_bg.png")) {
      plateSize = plate->getContentSize();
      // The plate's top edge lies 10 below the cell's top. For a plate of 100 by 80 the centre is
      // at y 150 - 10 - 40 = 100 and the top right corner at (110, 140).
      plate->setPosition(kCellSize.width / 2, kCellSize.height - 10 - plateSize.height / 2);
      plateTopRight = reef::Vec2(kCellSize.width / 2 + plateSize.width / 2, kCellSize.height - 10);
      cell->addChild(plate, 10);
      if (reef::Sprite* const coin = reef::Sprite::createWithFile("ico_common_sycee.png")) {
        coin->setPosition(plateSize.width / 2, plateSize.height / 2 + 10);
        plate->addChild(coin, 10);
      }
      if (reef::Label* const amount =
              reef::Label::createWithBitmapFont("fonts/wenzi.fnt", NumberText::grouped(steps[i].getGold()))) {
        amount->setName("amount");
        amount->setAnchorPoint(reef::Vec2(0.5f, 0.0f));
        amount->setPosition(plateSize.width / 2, 5);
        plate->addChild(amount, 10);
        amounts.push_back(amount);
        // Leaves 6 free on each side of the number. Every plate uses the same picture, so each
        // pass stores the same width.
        amountWidth = plateSize.width - 12;
      }
    }
    if (reef::Sprite* const mark = reef::Sprite::createWithFile("online_get_result.png")) {
      mark->setAnchorPoint(reef::Vec2(1.0f, 1.0f));
      mark->setPosition(plateTopRight.x, plateTopRight.y);
      // Hidden until refreshStatus finds the step claimed. Its order of 11 puts it above the
      // plate, which has 10.
      mark->setVisible(false);
      cell->addChild(mark, 11, kClaimedMarkTag);
    }

    // The status label and the claim button share this point below the plate. With a plate 80
    // high, y is 150 - 10 - 80 - 20 - 27 = 13.
    const reef::Vec2 claimAt(kCellSize.width / 2, kCellSize.height - 10 - plateSize.height - 20 - 27);
    if (reef::Label* const status = reef::Label::createWithSystemFont(text("get_gold"), "", 25)) {
      status->setPosition(claimAt.x, claimAt.y);
      cell->addChild(status, 0, kStatusLabelTag);
    }
    if (reef::PushButton* const claimButton =
            reef::PushButton::create("btn_often_gre_normal.png", "btn_often_gre_pressed.png", "")) {
      claimButton->setName("Title Button");
      claimButton->setNineSliceEnabled(true);
      claimButton->setContentSize(kClaimSize);
      claimButton->setPosition(claimAt.x, claimAt.y);
      claimButton->setTitleText(text("get_gold"));
      claimButton->setTitleFontSize(25);
      claimButton->setTitleColor(reef::Rgb{255, 255, 255});
      claimButton->setVisible(false);
      claimButton->setClickHandler([this](reef::PushButton* button) { claim(button); });
      // The tag carries the step to claim and lets refreshStatus find the button. Indices must
      // stay below 102, because kStatusLabelTag and kClaimedMarkTag are tags in the same cell.
      cell->addChild(claimButton, 10, static_cast<int>(i));
    }

    // Each box takes a fifth of the list's width, 820 / 5 = 164, so five fill the view and the 120
    // wide cell has 22 free on either side.
    reef::Box* const box = reef::Box::create(reef::Size(kListSize.width / kCellsPerList, 200));
    cell->setPosition(box->getContentSize().width / 2, box->getContentSize().height / 2 + 30);
    box->addChild(cell, 10);
    list->pushBackItem(box);
    stepCells.push_back(cell);
  }
  // Has to wait until the loop is done, since one common size can only be found once every amount
  // label exists.
  LabelFit::fitRow(amounts, amountWidth, 1.0f);

  // Needs stepCells filled. It gives the cells their real state at once instead of leaving them
  // with the texts set above until the first tick.
  refreshStatus();
  schedule(
      "countDown", [this](float dt) { countDown(dt); }, 1.0f);
  return true;
}

void OnlineRewardsLayer::updateRemainLabel() {
  if (remainLabel) remainLabel->setString(remainText(text("online_time_remain"), displayCountDown));
}

// Reaching 0 does not make a step claimable here. The statuses are asked for again on every tick,
// and the button appears when the logic reports the step as claimable.
void OnlineRewardsLayer::countDown(float /*dt*/) {
  if (displayCountDown > 0) --displayCountDown;
  updateRemainLabel();
  refreshStatus();
}

void OnlineRewardsLayer::refreshStatus() {
  const std::vector<int> statuses = OnlineRewardsLogic::getInstance()->getCurrentStatus();
  if (statuses.size() != stepCells.size()) {
    reef::logWarn(kTag, "%zu reward statuses for %zu cells; the extra cells stay waiting", statuses.size(),
                  stepCells.size());
  }
  bool countdownShown = false;
  for (std::size_t i = 0; i < stepCells.size(); ++i) {
    reef::PushButton* const cell = stepCells[i];
    // A cell with no status counts as waiting, so it can never offer a claim the logic did not
    // report.
    const int status = i < statuses.size() ? statuses[i] : OnlineRewardsLogic::kWaiting;
    reef::Node* const mark = cell->getChildByTag(kClaimedMarkTag);
    auto* const claimButton = dynamic_cast<reef::PushButton*>(cell->getChildByTag(static_cast<int>(i)));
    if (mark) mark->setVisible(status == OnlineRewardsLogic::kClaimed);
    if (claimButton) {
      claimButton->setVisible(status == OnlineRewardsLogic::kClaimable);
      claimButton->setEnabled(status == OnlineRewardsLogic::kClaimable);
      if (status == OnlineRewardsLogic::kClaimable) claimButton->setTitleText(text("get_title"));
    }
    // A claimable step keeps its old label text, because the claim button lies over it at the same
    // point. Of the waiting steps only the first shows the clock and the later ones show their
    // gold: with claimed, claimable, waiting, waiting, waiting, the third cell gets the clock, the
    // fourth and fifth their amounts.
    if (status == OnlineRewardsLogic::kClaimed) {
      setLabel(cell, kStatusLabelTag, text("did_get_title"));
    } else if (status != OnlineRewardsLogic::kClaimable) {
      if (!countdownShown) {
        char clock[32];
        std::snprintf(clock, sizeof clock, "%d:%d", displayCountDown / 60, displayCountDown % 60);
        setLabel(cell, kStatusLabelTag, clock);
        countdownShown = true;
      } else {
        setLabel(cell, kStatusLabelTag, NumberText::grouped(steps[i].getGold()));
      }
    }
  }
}

void OnlineRewardsLayer::claim(reef::PushButton* button) {
  const int step = button->getTag();
  // The tag is used as an index into steps below, so anything outside the table is dropped first.
  if (step < 0 || step >= static_cast<int>(steps.size())) return;
  OnlineRewardsLogic* const logic = OnlineRewardsLogic::getInstance();
  // A refused claim changes nothing in the window: no message, no new countdown.
  if (!logic->getRewards(step)) return;

  char message[256];
  std::snprintf(message, sizeof message, "%s %d %s", text("online_get_gold_tip").c_str(), steps[step].getGold(),
                text("gold").c_str());
  if (CommonDialog* const dialog = CommonDialog::create(message)) dialog->show();

  // After the last step there is no further one to wait for, so the display value stays as it is.
  // With five steps, claiming 0 to 3 reads a new countdown and claiming 4 does not.
  if (step + 1 < static_cast<int>(steps.size())) {
    displayCountDown = logic->getCurrentCountDown();
  }
  // The balance display is refreshed only if this layer is a direct child of a CommonScene; under
  // another parent the cast gives null and the step is skipped.
  if (auto* const scene = dynamic_cast<CommonScene*>(getParent())) scene->updatePlayerInfoView();
  refreshStatus();
}
