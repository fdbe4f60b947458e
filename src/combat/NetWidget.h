#pragma once
// The net a bullet opens where it meets a fish: a short scale-and-fade of 0.65 s, then gone.
// Which fish it catches is the scene's business; the net only carries the firing level.
#include "engine/scene/Sprite.h"
#include "engine/ui/Control.h"

class NetWidget : public reef::Control {
 public:
  static constexpr float kLifetime = 0.65f;

  static NetWidget* create(const reef::Vec2& position);
  bool init() override;

  void setRate(int value) { rate = value; }
  int getRate() const { return rate; }

  NetWidget() = default;

 private:
  reef::Sprite* sprite = nullptr;  // child
  int rate = 1;
};
