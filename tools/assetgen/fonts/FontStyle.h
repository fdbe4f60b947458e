#pragma once
// How one bitmap font looks: the parameters of one entry of assets/fonts/fonts.json.
#include <string>

#include "fonts/JsonParams.h"

namespace assetgen {

struct FontStyle {
  std::string name;       // file stem: fonts/<name>.fnt, fonts/<name>_0.png
  int size = 24;          // pixel size of the em square
  double embolden = 0.0;  // extra stroke weight in pixels (negative thins)
  double outline = 0.0;   // outline radius in pixels, 0 for none
  Rgba fillTop{255, 255, 255, 255};
  Rgba fillBottom{255, 255, 255, 255};  // vertical gradient from the ascender to the baseline
  Rgba outlineColor{0, 0, 0, 255};
  int shadowX = 0, shadowY = 0;  // drop shadow of the outlined shape, pixels, y down
  Rgba shadowColor{0, 0, 0, 0};
};

}  // namespace assetgen
