#pragma once
// One swimming fish: the kind's swim loop on a child sprite, a contact box, and its path
// walked piece by piece with FishBezier. It shows up 1.0 s + delay after it is created.
#include <cstdint>

#include "data/FishModel.h"
#include "data/FishPathModel.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Control.h"

class FishWidget : public reef::Control {
 public:
  // A fish of `kind` on a random ordinary path; nullptr if init fails.
  static FishWidget* create(const FishModel& kind);
  // Class-wide: 1, 2, 3, ... (mod 10000000000).
  static int64_t getFishId();

  ~FishWidget() override;
  bool init() override;

  // Replaces the path and moves the fish to its point 0.
  void setFishPathModel(const FishPathModel& path);
  // Both take effect when the fish starts to swim, so they may follow create().
  void setDelay(float seconds) { delay = seconds; }
  void setSpeed(float unitsPerSecond) { speed = unitsPerSecond; }

  void fishMove(float dt);
  void fishMove2(float dt);
  // Starts the piece that begins at path point `index`.
  void move(int index);
  // Death animation (three times faster, twice), then gone from the scene; a frozen fish
  // thaws for it. Only the first call counts.
  void die();
  // True pauses movement, pending start and swim loop; false resumes them. The name is
  // kept on purpose (docs/architecture.md).
  void fleeze(bool flag);
  // Leaves the path and rushes straight ahead off the screen; a fish that has not started
  // to swim yet leaves the scene at once instead, unseen.
  void speedUp();

  int64_t fishIdValue() const { return fishId; }
  const FishModel& getFishModel() const { return fishModel; }
  const FishPathModel& getPathModel() const { return pathModel; }
  float getDelay() const { return delay; }
  float getSpeed() const { return speed; }
  reef::Sprite* getSprite() const { return sprite; }
  bool isSpedAway() const { return spedAway; }
  // From die() on: paid for or finished, it takes no more shots.
  bool isDying() const { return dying; }
  // Shown and walking its path (or sped away from it).
  bool hasStarted() const { return started; }

  FishWidget() = default;

 private:
  // The swim frames of the kind's picture; the frame time is the caller's.
  bool swimFrames(std::vector<reef::Frame*>& frames, float& frameTime) const;

  int64_t fishId = 0;
  reef::Sprite* sprite = nullptr;  // child: the node keeps it
  FishPathModel pathModel;
  FishModel fishModel;
  float delay = 0.0f;
  float speed = 0.0f;
  bool spedAway = false;
  bool dying = false;
  bool started = false;

  static int32_t idCounter;
};
