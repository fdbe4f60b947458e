/*
 * Shows a rectangle of a texture as one tinted quad. Factories given a picture end in
 * initWithTexture, and rectangle changes go through setTextureRect, which keeps the content size
 * and the sampled part in step with it. Drawing then maps the quad's corners through uvAt, which
 * applies the flips.
 */
#include "engine/scene/Sprite.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/FrameCache.h"
#include "engine/render/QuadBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace reef {

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Sprite* Sprite::create() { return make<Sprite>(); }

bool Sprite::init() { return Node::init(); }

Sprite* Sprite::createWithFile(const std::string& name) {
  Texture* const texture = TextureCache::get().load(name);
  if (texture == nullptr) return nullptr;  // the cache logged it
  Sprite* const sprite = spawn<Sprite>();
  const Size s = texture->getContentSize();
  return sprite->initWithTexture(texture, Rect(0, 0, s.width, s.height), name) ? sprite : nullptr;
}

Sprite* Sprite::createWithFrameName(const std::string& frameName) {
  return createWithFrame(FrameCache::get().frame(frameName));
}

Sprite* Sprite::createWithFrame(Frame* frame) {
  if (frame == nullptr) return nullptr;
  Sprite* const sprite = spawn<Sprite>();
  if (!sprite->initWithTexture(frame->getTexture(), frame->getRect(), frame->getName())) return nullptr;
  // Set after init, which records only the frame's texture, rectangle and name.
  sprite->frame_ = frame;
  return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
  if (texture == nullptr) return nullptr;
  const Size s = texture->getContentSize();
  return createWithTexture(texture, Rect(0, 0, s.width, s.height));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
  if (texture == nullptr) return nullptr;
  Sprite* const sprite = spawn<Sprite>();
  return sprite->initWithTexture(texture, rect, texture->getName()) ? sprite : nullptr;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, const std::string& picture) {
  if (!Node::init()) return false;
  texture_ = texture;
  picture_ = picture;
  setTextureRect(rect);
  return true;
}

// Null drops the texture and frame but keeps the rectangle, size and picture name. The next
// texture then counts as a first one and resets the rectangle to its whole area.
void Sprite::setTexture(Texture* texture) {
  const bool hadTexture = static_cast<bool>(texture_);
  texture_ = texture;
  frame_.reset();
  if (texture == nullptr) return;
  picture_ = texture->getName();
  if (!hadTexture) {
    const Size s = texture->getContentSize();
    setTextureRect(Rect(0, 0, s.width, s.height));
  } else {
    // The rectangle stays, but the new texture may differ in size, so the sampled part is worked
    // out again.
    clampSample();
  }
}

// The texture must already be in place, because the clamp reads it along with the new rectangle.
void Sprite::setTextureRect(const Rect& rect) {
  rect_ = rect;
  setContentSize(rect.size);
  clampSample();
}

void Sprite::clampSample() { sample_ = texture_ ? QuadBuilder::clampToTexture(rect_, *texture_) : rect_; }

void Sprite::setFrame(Frame* frame) {
  // A null frame leaves the current picture showing, also when setFrameName passes one on.
  if (frame == nullptr) return;
  frame_ = frame;
  texture_ = frame->getTexture();
  picture_ = frame->getName();
  setTextureRect(frame->getRect());
}

void Sprite::setFrameName(const std::string& frameName) { setFrame(FrameCache::get().frame(frameName)); }

// fy runs up while texture rows run down, hence 1 - fy. With a 32x32 sample at (32, 0) of a 64x64
// texture, the top left (0, 1) gives (0.5, 0), or (1, 0) when flipped in x. The floor of 1
// prevents division by zero.
Vec2 Sprite::uvAt(float fx, float fy) const {
  if (!texture_) return Vec2(fx, 1.0f - fy);
  if (flipX_) fx = 1.0f - fx;
  if (flipY_) fy = 1.0f - fy;
  const float tw = std::max(1.0f, texture_->getContentSize().width);
  const float th = std::max(1.0f, texture_->getContentSize().height);
  return Vec2((sample_.minX() + fx * sample_.size.width) / tw,
              (sample_.minY() + (1.0f - fy) * sample_.size.height) / th);
}

Rgba Sprite::vertexColor(float alpha) const {
  const Rgb& c = getColor();
  // Adding 0.5 rounds to nearest: alpha 0.5 becomes 128, and 1 stays 255.
  return Rgba{c.r, c.g, c.b, static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f)};
}

void Sprite::draw(Renderer& renderer, const Transform& world, float alpha) {
  if (!texture_ || alpha <= 0.0f) return;
  const Size& s = getContentSize();
  if (s.width <= 0.0f || s.height <= 0.0f) return;
  if (sample_.size.width <= 0.0f || sample_.size.height <= 0.0f) return;  // nothing of it is on the picture
  const Vec2 uvTopLeft = uvAt(0.0f, 1.0f);
  const Vec2 uvBottomRight = uvAt(1.0f, 0.0f);
  // When flipped, the texture rectangle gets a negative width or height, which mirrors the picture
  // while the quad itself stays put.
  const QuadBuilder::Quad v = QuadBuilder::quad(
      world, Rect(0, 0, s.width, s.height),
      Rect(uvTopLeft.x, uvTopLeft.y, uvBottomRight.x - uvTopLeft.x, uvBottomRight.y - uvTopLeft.y), vertexColor(alpha));
  renderer.drawTriangles(texture_.get(), v.data(), static_cast<int>(v.size()), getBlendMode());
}

void Sprite::describe(NodeInfo& info) const { info.picture = picture_; }

}  // namespace reef
