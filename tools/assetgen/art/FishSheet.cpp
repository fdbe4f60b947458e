/*
 * Renders one kind's swim loop into equally sized frames and packs them into a named sprite sheet.
 * renderFishFrames paints each phase on a fresh canvas while one box gathers the ink of the whole
 * loop. Cropping waits until that box is complete, because a separate crop per frame would make
 * the fish jump about during playback.
 */
#include "art/FishSheet.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "art/ArtCanvas.h"
#include "art/FishPainter.h"
#include "art/SpriteSheet.h"

namespace art {

namespace {

// Starts inside out, so the first inked pixel sets all four sides; x1 still at -1 means nothing
// was drawn.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

void inkBox(const RgbaImage& img, Box& box) {
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      if (img.at(x, y)[3] == 0) continue;
      box.x0 = std::min(box.x0, x);
      box.x1 = std::max(box.x1, x);
      box.y0 = std::min(box.y0, y);
      box.y1 = std::max(box.y1, y);
    }
  }
}

RgbaImage crop(const RgbaImage& img, int x, int y, int w, int h) {
  RgbaImage out(w, h);
  out.blit(img, -x, -y);
  return out;
}

}  // namespace

bool renderFishFrames(const ParamSet& kind, std::vector<RgbaImage>& frames) {
  const int number = kind.whole("kind", 0);
  const double length = kind.num("length", 0);
  const int count = kind.whole("frames", 12);
  if (number < 1000 || number > 9999 || length < 8 || length > 600 || count < kMinFishFrames ||
      count > kMaxFishFrames) {
    std::fprintf(stderr, "art: fish kind %d: needs a number 1000..9999, a length 8..600 and %d..%d frames\n", number,
                 kMinFishFrames, kMaxFishFrames);
    return false;
  }
  // Leaves room for fins and bending beyond the body: length 100 gives a canvas of 304 pixels.
  const int side = static_cast<int>(std::ceil(length * 2.4)) + 64;
  std::vector<RgbaImage> raw;
  Box box;
  for (int i = 0; i < count; ++i) {
    ArtCanvas canvas(side, side);
    if (!canvas.ok()) return false;
    cairo_translate(canvas.cr(), side / 2.0, side / 2.0);
    // The phase stops short of 1, at 11/12 for twelve frames, so the loop does not show its first
    // pose twice.
    if (!paintKind(canvas.cr(), kind, length, static_cast<double>(i) / count)) {
      std::fprintf(stderr, "art: fish kind %d: unknown plan \"%s\"\n", number, kind.word("plan", "").c_str());
      return false;
    }
    raw.push_back(canvas.toImage());
    inkBox(raw.back(), box);
  }
  if (box.x1 < 0) {
    std::fprintf(stderr, "art: fish kind %d drew nothing\n", number);
    return false;
  }
  // Symmetric about the axis so the sprite turns about the fish's spine.
  const int centre = side / 2;
  // The wider side sets both halves, plus a margin of 2. With centre 152 and ink from 100 to 210,
  // half is 61 and the crop spans 91 to 212.
  const int half = std::max(centre - box.x0, box.x1 + 1 - centre) + 2;
  const int x = centre - half, y = std::max(0, box.y0 - 2);
  const int h = std::min(side, box.y1 + 3) - y;
  // The caller's frames are replaced only here, so a failed render leaves them as they were.
  frames.clear();
  for (const RgbaImage& img : raw) frames.push_back(crop(img, x, y, 2 * half, h));
  return true;
}

bool writeFishSheet(const ParamSet& kind, const std::string& animationDir) {
  std::vector<RgbaImage> frames;
  if (!renderFishFrames(kind, frames)) return false;
  const int number = kind.whole("kind", 0);
  SpriteSheet sheet;
  for (size_t i = 0; i < frames.size(); ++i) {
    char name[32];
    // Frame names count from 1, as in fish_1234_01.png.
    std::snprintf(name, sizeof name, "fish_%04d_%02d.png", number, static_cast<int>(i + 1));
    sheet.add(name, std::move(frames[i]));
  }
  char sheetName[32];
  std::snprintf(sheetName, sizeof sheetName, "fish_%04d", number);
  return sheet.write(animationDir, sheetName);
}

}  // namespace art
