#pragma once
// Packs named frames into one texture and writes it with its property list: frames keep their
// full size (no trimming, no rotation), 1 px of transparent padding apart, listed in name order.
#include <map>
#include <string>

#include "art/RgbaImage.h"

namespace art {

struct FrameRect {
  int x = 0, y = 0, width = 0, height = 0;
};

class SpriteSheet {
 public:
  static constexpr int kMaxSide = 2048;
  static constexpr int kPadding = 1;

  void add(const std::string& frameName, RgbaImage frame);

  // Writes dir/name.png and dir/name.plist; false with a line on stderr if the frames
  // do not fit into kMaxSide x kMaxSide or a file cannot be written.
  bool write(const std::string& dir, const std::string& name) const;

 private:
  bool pack(std::map<std::string, FrameRect>& rects, int& width, int& height) const;
  std::map<std::string, RgbaImage> frames_;
};

}  // namespace art
