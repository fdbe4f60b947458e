#pragma once
// A screen's full-screen picture. The design height is fixed and the visible width follows
// the frame, so a wide phone (20:9 shows 1423 points) sees past a 1136-point picture's
// sides: the picture is centred and grown, never shrunk, until it covers the visible area.
#include "engine/core/Types.h"

namespace reef {
class Node;
}

class Backdrop {
 public:
  // The scale at which `picture` covers `visible`: 1 when it already does.
  static float coverScale(const reef::Size& picture, const reef::Size& visible);
  // Centres `node` on the visible area and scales it (by its content size) to cover it.
  static void cover(reef::Node* node, const reef::Size& visible);
};
