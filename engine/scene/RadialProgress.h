#pragma once
// A sprite revealed by a sweep around its centre, starting straight up: clockwise by
// default, anticlockwise in reverse. 0 shows nothing, 100 the whole sprite.
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace reef {

class RadialProgress : public Node {
 public:
  // nullptr if sprite is null. The node takes the sprite's size; anchor (0.5, 0.5).
  static RadialProgress* create(Sprite* sprite);
  bool initWithSprite(Sprite* sprite);

  // Clamped to 0..100.
  void setPercentage(float percent);
  float getPercentage() const { return percent_; }
  void setReverseDirection(bool on) { reverse_ = on; }
  bool isReverseDirection() const { return reverse_; }
  Sprite* getSprite() const { return sprite_.get(); }

  // The revealed area as a fan around the centre (node space, y up): the centre, then the
  // outline points in sweep order. Empty at 0.
  std::vector<Vec2> revealedOutline() const;

  void draw(Renderer& renderer, const Transform& world, float alpha) override;
  void describe(NodeInfo& info) const override;

 public:
  RadialProgress();

 private:
  Handle<Sprite> sprite_;
  float percent_ = 0.0f;
  bool reverse_ = false;
};

}  // namespace reef
