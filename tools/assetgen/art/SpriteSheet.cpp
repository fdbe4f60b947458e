/*
 * Collects frames by name, finds a compact arrangement for them and writes the texture with a list
 * of where the frames lie. write() asks pack() for the rectangles and the texture size, and pack()
 * tries many sheet widths through shelfPack(), keeping the cheapest result. The rectangles are
 * keyed by frame name, which is how the copying step finds a frame's place. Nothing is written
 * unless the packing succeeds.
 */
#include "art/SpriteSheet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "art/ImageFile.h"

namespace art {

namespace {

// Shelf packing at a fixed width: rows of frames, tallest first so rows waste little.
bool shelfPack(const std::vector<std::pair<std::string, const RgbaImage*>>& order, int width,
               std::map<std::string, FrameRect>& rects, int& usedHeight) {
  int x = 0, y = 0, rowHeight = 0;
  rects.clear();
  for (const auto& entry : order) {
    const RgbaImage& img = *entry.second;
    if (img.width > width) return false;
    // Padding is counted between neighbours but not at the right edge. With width 100, a 60 wide
    // frame moves x to 61, so a 40 wide one starts a new shelf, while one of 39 still fits.
    if (x > 0 && x + img.width > width) {
      y += rowHeight + SpriteSheet::kPadding;
      x = 0;
      rowHeight = 0;
    }
    rects[entry.first] = {x, y, img.width, img.height};
    x += img.width + SpriteSheet::kPadding;
    rowHeight = std::max(rowHeight, img.height);
  }
  usedHeight = y + rowHeight;
  return true;
}

}  // namespace

// A second frame under the same name replaces the first.
void SpriteSheet::add(const std::string& frameName, RgbaImage frame) { frames_[frameName] = std::move(frame); }

bool SpriteSheet::pack(std::map<std::string, FrameRect>& rects, int& width, int& height) const {
  std::vector<std::pair<std::string, const RgbaImage*>> order;
  int widest = 0;
  for (const auto& f : frames_) {
    order.emplace_back(f.first, &f.second);
    widest = std::max(widest, f.second.width);
  }
  // A shelf is as high as its tallest frame, so similar heights belong together. The stable sort
  // keeps equal heights in name order, which makes the layout repeatable.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.second->height > b.second->height; });
  // Every shelf width from the widest frame up: the smallest texture wins, with long strips
  // counted a little larger so near-equal sizes go to the squarer sheet.
  double bestCost = -1;
  // A frame wider than kMaxSide means the loop does not run at all, and pack() reports failure.
  for (int w = widest; w <= kMaxSide; w += 4) {
    std::map<std::string, FrameRect> trial;
    int used = 0;
    if (!shelfPack(order, w, trial, used) || used > kMaxSide) continue;
    int right = 0;
    for (const auto& r : trial) right = std::max(right, r.second.x + r.second.width);
    const double aspect = static_cast<double>(std::max(right, used)) / std::max(1, std::min(right, used));
    // At equal area a 512 x 512 sheet keeps its 262144, while 1024 x 256 has aspect 4 and counts
    // 1.3 times as much. On a tie the narrower trial width stays, since only a lower cost replaces
    // it.
    const double cost = static_cast<double>(right) * used * (1 + 0.1 * (aspect - 1));
    if (bestCost < 0 || cost < bestCost) {
      bestCost = cost;
      rects = std::move(trial);
      width = right;
      height = used;
    }
  }
  // False when no width worked, and also when the frames have no area, since the cost is then 0.
  return bestCost > 0;
}

bool SpriteSheet::write(const std::string& dir, const std::string& name) const {
  std::map<std::string, FrameRect> rects;
  int width = 0, height = 0;
  if (frames_.empty() || !pack(rects, width, height)) {
    std::fprintf(stderr, "art: sheet %s: %zu frames do not fit into %dx%d\n", name.c_str(), frames_.size(), kMaxSide,
                 kMaxSide);
    return false;
  }
  RgbaImage texture(width, height);
  for (const auto& f : frames_) {
    const FrameRect& r = rects[f.first];
    texture.blit(f.second, r.x, r.y);
  }
  if (!writePng(dir + "/" + name + ".png", texture)) return false;

  std::string plist =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
  for (const auto& entry : rects) {
    const FrameRect& r = entry.second;
    plist += "    <key>" + entry.first + "</key>\n    <dict><key>x</key><integer>" + std::to_string(r.x) +
             "</integer><key>y</key><integer>" + std::to_string(r.y) + "</integer><key>width</key><integer>" +
             std::to_string(r.width) + "</integer><key>height</key><integer>" + std::to_string(r.height) +
             "</integer></dict>\n";
  }
  plist += "  </dict>\n  <key>meta</key>\n  <dict><key>texture</key><string>" + name +
           ".png</string><key>width</key><integer>" + std::to_string(width) + "</integer><key>height</key><integer>" +
           std::to_string(height) + "</integer></dict>\n</dict>\n</plist>\n";
  const std::string path = dir + "/" + name + ".plist";
  std::ofstream out(path, std::ios::binary);
  out << plist;
  if (!out) {
    std::fprintf(stderr, "art: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace art
