#pragma once
// The online-rewards window: the day's five steps side by side with the gold each pays,
// which are claimed, which one can be claimed now and how long until the next. Every
// decision comes from OnlineRewardsLogic; the window only keeps a display countdown.
#include <string>
#include <vector>

#include "data/OnlineModel.h"
#include "ui/CommonLayer.h"

namespace reef {
class Label;
class PushButton;
}  // namespace reef

class OnlineRewardsLayer : public CommonLayer {
 public:
  // Children of each cell, found again by tag (the claim button's tag is its step).
  static constexpr int kStatusLabelTag = 102;
  static constexpr int kClaimedMarkTag = 103;

  static OnlineRewardsLayer* create();
  bool init() override;

  // The one-second tick of the display countdown (not below 0).
  void countDown(float dt);
  // Brings every cell in line with OnlineRewardsLogic::getCurrentStatus().
  void refreshStatus();
  // A touch on a claim button ended: claims its step through the logic.
  void claim(reef::PushButton* button);

  // "<caption>:MM:SS"; minutes do not fold into hours.
  static std::string remainText(const std::string& caption, int seconds);

  int getDisplayCountDown() const { return displayCountDown; }
  const std::vector<reef::PushButton*>& getStepCells() const { return stepCells; }
  reef::Label* getRemainLabel() const { return remainLabel; }

  OnlineRewardsLayer() = default;

 private:
  void updateRemainLabel();

  std::vector<OnlineModel> steps;            // the table rows, in order
  std::vector<reef::PushButton*> stepCells;  // children of the list; not owned
  int displayCountDown = 0;
  reef::Label* remainLabel = nullptr;  // child of the inner panel
};
