/*
 * Turns a percentage into a fan-shaped outline and draws it as triangles textured from a held
 * sprite. The node's size is copied from the sprite at init, while texture, flips, tint and blend
 * mode are read from it at each draw. The outline is rebuilt per draw too, so a new percentage or
 * direction needs no further call.
 */
#include "engine/scene/RadialProgress.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace reef {

namespace {
constexpr float kPi = 3.14159265358979f;
}

RadialProgress::RadialProgress() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

RadialProgress* RadialProgress::create(Sprite* sprite) {
  if (sprite == nullptr) return nullptr;
  RadialProgress* const progress = spawn<RadialProgress>();
  return progress->initWithSprite(sprite) ? progress : nullptr;
}

bool RadialProgress::initWithSprite(Sprite* sprite) {
  if (!Node::init() || sprite == nullptr) return false;
  sprite_ = sprite;
  setContentSize(sprite->getContentSize());
  return true;
}

void RadialProgress::setPercentage(float percent) { percent_ = std::clamp(percent, 0.0f, 100.0f); }

std::vector<Vec2> RadialProgress::revealedOutline() const {
  std::vector<Vec2> out;
  const Size& s = getContentSize();
  if (percent_ <= 0.0f || s.width <= 0.0f || s.height <= 0.0f) return out;
  const float hw = s.width / 2.0f;
  const float hh = s.height / 2.0f;
  const Vec2 centre(hw, hh);
  // Sweep angles are measured clockwise from straight up; reverse mirrors x.
  const float mirror = reverse_ ? -1.0f : 1.0f;
  // Angle from straight up to the top right corner: 45 for a square, about 63.4 for 200x100.
  const float cornerAngle = std::atan2(hw, hh) * 180.0f / kPi;
  struct Corner {
    float angle;
    Vec2 offset;
  };
  const Corner corners[4] = {{cornerAngle, {hw, hh}},
                             {180.0f - cornerAngle, {hw, -hh}},
                             {180.0f + cornerAngle, {-hw, -hh}},
                             {360.0f - cornerAngle, {-hw, hh}}};
  const float sweep = percent_ * 3.6f;
  out.push_back(centre);
  out.push_back(Vec2(hw, s.height));
  for (const Corner& c : corners) {
    // Strictly less: a corner right at the sweep is supplied by the end point below.
    if (c.angle < sweep) out.push_back(Vec2(centre.x + mirror * c.offset.x, centre.y + c.offset.y));
  }
  const float radians = sweep * kPi / 180.0f;
  const float dx = std::sin(radians);
  const float dy = std::cos(radians);
  // How far the sweep ray runs before meeting a vertical or horizontal side; the nearer wins. The
  // huge value stands for a parallel side, avoiding division by zero. At 25% of 200x100, tx is 100
  // and the end point (200, 50).
  const float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
  const float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
  const float t = std::min(tx, ty);
  out.push_back(Vec2(centre.x + mirror * dx * t, centre.y + dy * t));
  return out;
}

void RadialProgress::draw(Renderer& renderer, const Transform& world, float alpha) {
  if (!sprite_ || !sprite_->getTexture() || alpha <= 0.0f) return;
  const std::vector<Vec2> fan = revealedOutline();
  if (fan.size() < 3) return;
  const Size& s = getContentSize();
  // The sprite's own opacity is multiplied in here, since vertexColor applies only the alpha it is
  // given.
  const Rgba color = sprite_->vertexColor(alpha * static_cast<float>(sprite_->getOpacity()) / 255.0f);
  auto vertexAt = [&](const Vec2& p) {
    return Vertex{world.apply(p), sprite_->uvAt(p.x / s.width, p.y / s.height), color};
  };
  std::vector<Vertex> v;
  v.reserve((fan.size() - 2) * 3);
  // Each triangle shares the centre; at 100% seven points give five triangles.
  for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
    v.push_back(vertexAt(fan[0]));
    v.push_back(vertexAt(fan[i]));
    v.push_back(vertexAt(fan[i + 1]));
  }
  renderer.drawTriangles(sprite_->getTexture(), v.data(), static_cast<int>(v.size()), sprite_->getBlendMode());
}

void RadialProgress::describe(NodeInfo& info) const {
  if (sprite_) info.picture = sprite_->getPictureName();
}

}  // namespace reef
