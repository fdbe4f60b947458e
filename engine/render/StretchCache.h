#pragma once
// Upright pictures drawn at another size, kept resampled from one frame to the next. A
// payout number keeps its size for the two seconds it shows, the water keeps its size for
// the whole of a shake: copying their pixels costs a fraction of mixing texels for each
// pixel again every frame. A picture is kept once it is drawn at a size it was drawn at in
// this frame or one of the last few (a stack of payout numbers is kept from its second
// draw; one that grows every frame is never kept), and let go after as many frames that
// did not draw it. Corners land on whole pixels, so a number on the move is drawn one
// pixel wider or narrower from frame to frame: it keeps both sizes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/QuadRaster.h"

namespace reef {

class StretchCache {
 public:
  // What a picture was drawn from, and at what size.
  struct Key {
    uint64_t texture;  // its serial
    uint32_t version;  // of its pixels
    float u0, v0, u1, v1;
    int width, height;
    bool operator==(const Key& other) const;
  };

  // At most this many pixels are kept (4 bytes each).
  explicit StretchCache(std::size_t pixelBudget) : budget_(pixelBudget) {}
  // Takes effect for pictures kept from now on.
  void setPixelBudget(std::size_t pixels) { budget_ = pixels; }

  // The pixels kept for `key`, `width` x `height` of them; nullptr when they are not kept.
  // `fill` is set when they were made just now and must be drawn into. A `backdrop` (a
  // picture over the whole output: the water) is kept from its first draw, as every frame
  // draws it again.
  const QuadRaster::Pixels* find(const Key& key, bool& fill, bool backdrop = false);
  // The frame has been drawn: what the last few did not draw is let go.
  void endFrame();
  // How many frames a size is remembered, kept or not, after it was last drawn.
  static constexpr uint64_t kMemoryFrames = 3;
  std::size_t pixelsKept() const { return kept_; }

 private:
  struct Hash {
    std::size_t operator()(const Key& key) const;
  };
  struct Entry {
    std::unique_ptr<uint32_t[]> data;
    QuadRaster::Pixels pixels;
    uint64_t drawn = 0;  // the last frame that drew it
  };

  std::size_t budget_;
  std::size_t kept_ = 0;
  uint64_t frame_ = 1;  // counted by endFrame
  std::unordered_map<Key, Entry, Hash> entries_;
  std::unordered_map<Key, uint64_t, Hash> seen_;  // drawn but not kept: the last frame it was
};

}  // namespace reef
