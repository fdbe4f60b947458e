#pragma once
// Upright pictures drawn at another size, kept resampled from one frame to the next. A
// payout number keeps its size for the two seconds it shows, the water keeps its size for
// the whole of a shake: copying their pixels costs a fraction of mixing texels for each
// pixel again every frame. A picture is kept once it was drawn at the same size two frames
// running (one that grows every frame would only be resampled twice), and let go after a
// frame that did not draw it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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
  // `fill` is set when they were made just now and must be drawn into.
  const QuadRaster::Pixels* find(const Key& key, bool& fill);
  // The frame has been drawn: what it did not draw is let go.
  void endFrame();
  std::size_t pixelsKept() const { return kept_; }

 private:
  struct Hash {
    std::size_t operator()(const Key& key) const;
  };
  struct Entry {
    std::unique_ptr<uint32_t[]> data;
    QuadRaster::Pixels pixels;
    bool used = false;  // this frame
  };

  std::size_t budget_;
  std::size_t kept_ = 0;
  std::unordered_map<Key, Entry, Hash> entries_;
  std::unordered_set<Key, Hash> seen_;     // drawn last frame, not kept
  std::unordered_set<Key, Hash> seenNow_;  // drawn this frame, not kept
};

}  // namespace reef
