/*
 * Builds layout containers, giving them a content size at creation if asked.
 */
#include "engine/ui/Box.h"

namespace reef {

Box* Box::create() { return make<Box>(); }

Box* Box::create(const Size& size) {
  Box* const box = make<Box>();
  if (box != nullptr) box->setContentSize(size);
  return box;
}

}  // namespace reef
