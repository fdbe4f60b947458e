#pragma once
// A screen laid out for one visible width, moved to another (a resized window; the height
// is fixed). Each piece keeps the edge it was placed from: pieces in the left third stay,
// pieces in the right third (or hung from their right end right of the middle) move with
// the right edge, the rest stay centred. Full-screen
// layers (windows, dialogs, shades) take the new width and lay out their own pieces the same
// way; screen-wide bars and frames are stretched.
namespace reef {
class Node;
}

class ScreenRelayout {
 public:
  static void follow(reef::Node* container, float beforeWidth, float afterWidth);
};
