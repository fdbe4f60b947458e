#pragma once
// A textured rectangle: a whole image, a rectangle of it, or a sprite-sheet frame.
// Anchor (0.5, 0.5); the content size is the size of the shown rectangle. Tinted by the
// node's colour and opacity; Node::setBlendMode(BlendMode::Additive) makes it glow.
#include <string>

#include "engine/render/Frame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace reef {

class Sprite : public Node {
 public:
  // An empty sprite (draws nothing until it gets a texture or frame).
  static Sprite* create();
  // nullptr, logged, when the picture or frame cannot be found.
  static Sprite* createWithFile(const std::string& name);
  static Sprite* createWithFrameName(const std::string& frameName);
  static Sprite* createWithFrame(Frame* frame);
  static Sprite* createWithTexture(Texture* texture);
  static Sprite* createWithTexture(Texture* texture, const Rect& rect);

  bool init() override;
  bool initWithTexture(Texture* texture, const Rect& rect, const std::string& picture);

  // Keeps the current rectangle; a sprite that had no texture takes the whole new one.
  void setTexture(Texture* texture);
  Texture* getTexture() const { return texture_.get(); }
  // In texture pixels, top-left origin; also sets the content size. Only the part on the
  // texture is drawn, stretched over the whole rectangle.
  void setTextureRect(const Rect& rect);
  const Rect& getTextureRect() const { return rect_; }
  void setFrame(Frame* frame);
  void setFrameName(const std::string& frameName);
  // The frame shown, if it came from one.
  Frame* getFrame() const { return frame_.get(); }
  bool isFrameDisplayed(const Frame* frame) const { return frame_.get() == frame; }
  void setFlippedX(bool on) { flipX_ = on; }
  void setFlippedY(bool on) { flipY_ = on; }
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }
  // The file or frame name shown (what the state dump reports).
  const std::string& getPictureName() const { return picture_; }

  void draw(Renderer& renderer, const Transform& world, float alpha) override;
  void describe(NodeInfo& info) const override;

  // Texture coordinates (0..1) of a point given as a fraction (fx, fy) of the content,
  // (0, 0) the bottom left, with flips applied.
  Vec2 uvAt(float fx, float fy) const;
  // The vertex colour for this node at `alpha` (colour tint and opacity).
  Rgba vertexColor(float alpha) const;

 public:
  Sprite();

 private:
  void clampSample();

  Handle<Texture> texture_;
  Handle<Frame> frame_;
  Rect rect_;
  // The part of rect_ on the texture: what is sampled.
  Rect sample_;
  std::string picture_;
  bool flipX_ = false;
  bool flipY_ = false;
};

}  // namespace reef
