#pragma once
// The game's application object: configures the engine at launch (design resolution and
// asset search paths from the frame's aspect ratio, 60 fps), creates the player and runs
// the start screen; handles going to the background and coming back.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/scene/Engine.h"

class FishApplication : public reef::AppBase {
 public:
  // One row of the design-resolution table.
  struct DesignChoice {
    reef::Size design;
    std::vector<std::string> searchPaths;
  };
  // Picks the row for a frame size by its aspect ratio (single precision, as the
  // thresholds are).
  static DesignChoice chooseDesign(const reef::Size& frame);

  // Whether a store payment is open; going to the background then shows no ad, so the
  // host's payment screen is not covered. No purchase flow exists yet, so by default none
  // is ever open; the purchase flow (and tests) point it at the real flag.
  static void setPaymentInProgressQuery(std::function<bool()> query);

  FishApplication() = default;
  ~FishApplication() override = default;

  void initContextAttributes(reef::ContextAttributes& attributes) override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};
