#pragma once
// The frame the help, achievement and online-reward windows share: the screen dimmed
// behind them, a "dialog_bg.png" panel at the window's centre with a title near its top and
// a close button at its top-right corner that closes the window.
#include "engine/core/Types.h"

class CommonLayer;

namespace reef {
class Node;
}

class WindowChrome {
 public:
  static constexpr int kDimAlpha = 200;
  static constexpr int kTitleZ = 10;
  static constexpr float kTitleScale = 0.8f;

  struct Layout {
    reef::Size panel;      // the panel's size in design points
    const char* titleKey;  // text key of the title
    float titleDrop;       // the title's top lies this far below the panel's top
    int z;                 // z-order of the panel in the window and of the close button on it
  };

  // Adds the dimming layer and the panel to `window` and returns the panel, which the caller
  // fills. Without the panel picture the panel is a plain node of the same size, so the
  // title and the close button still show.
  static reef::Node* add(CommonLayer* window, const Layout& layout);
};
