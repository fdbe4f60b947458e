#pragma once
// A plain layout container: a control of a given content size that only holds children
// (list items, cells). It takes no touches of its own.
#include "engine/ui/Control.h"

namespace reef {

class Box : public Control {
 public:
  static Box* create();
  static Box* create(const Size& size);
};

}  // namespace reef
