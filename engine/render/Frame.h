#pragma once
// A named rectangle of a texture: one picture of a sprite sheet, or a whole image.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/render/Texture.h"

namespace reef {

class Frame : public Object {
 public:
  // `rect` in texture pixels, origin at the top left. nullptr if texture is null.
  static Frame* create(Texture* texture, const Rect& rect, const std::string& name = "");
  // The whole texture.
  static Frame* create(Texture* texture, const std::string& name = "");

  Texture* getTexture() const { return texture_.get(); }
  const Rect& getRect() const { return rect_; }
  Size getSize() const { return rect_.size; }
  const std::string& getName() const { return name_; }

 public:
  Frame() = default;

 private:
  Handle<Texture> texture_;
  Rect rect_;
  std::string name_;
};

}  // namespace reef
