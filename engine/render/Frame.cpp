/*
 * Creates frames by spawning an empty object and filling it in; an empty name falls back to the
 * texture's.
 */
#include "engine/render/Frame.h"

namespace reef {

Frame* Frame::create(Texture* texture, const Rect& rect, const std::string& name) {
  if (texture == nullptr) return nullptr;
  Frame* const frame = spawn<Frame>();
  frame->texture_ = texture;
  frame->rect_ = rect;
  frame->name_ = name.empty() ? texture->getName() : name;
  return frame;
}

Frame* Frame::create(Texture* texture, const std::string& name) {
  // Needed here too, because the texture's size is read before the other overload runs.
  if (texture == nullptr) return nullptr;
  return create(texture, Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height), name);
}

}  // namespace reef
