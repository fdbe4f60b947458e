#pragma once
// Pictures turned at any angle, painted straight onto a software window's pixels.
//
// SDL's software renderer draws a quad that is not axis-aligned as two triangles, each over
// its whole bounding box, working every pixel out with two 64-bit divisions and per-format
// lookups, and samples it nearest: after a bomb, the spinning explosion particles made that
// three quarters of a frame. Here a parallelogram is painted row by row, its texture
// coordinates stepped in fixed point and sampled nearest (as SDL's triangles are), clear
// texels skipped; when there is enough to paint, a helper thread takes every other band of
// rows.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace reef {

class QuadRaster {
 public:
  // 32-bit pixels, alpha in the top byte, the other three channels in the same order on both
  // sides. `pitch` counts pixels.
  struct Pixels {
    uint32_t* data = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
  };
  // The pixels that may change, half-open.
  struct Clip {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  // A picture's top-left, top-right and bottom-left corners in target pixels, the texture
  // coordinates (0 to 1) there, and the tint of the channels at bits 16, 8 and 0 and alpha.
  struct Quad {
    float x[3], y[3], u[3], v[3];
    uint8_t tint[3];
    uint8_t alpha;
  };

  QuadRaster() = default;
  ~QuadRaster();
  QuadRaster(const QuadRaster&) = delete;
  QuadRaster& operator=(const QuadRaster&) = delete;

  // Paints `quads` in order, blended by their alpha (over, or added with `additive`).
  void paint(const Pixels& target, const Clip& clip, const Pixels& source, const Quad* quads, int count, bool additive);

 private:
  struct Job {
    Pixels target;
    Clip clip;
    Pixels source;
    const Quad* quads = nullptr;
    int count = 0;
    bool additive = false;
  };

  // Rows in bands of `kBand`; `parity` 0 or 1 paints every other band, -1 all of them.
  static void paintRows(const Job& job, int parity);
  void helperLoop();

  std::thread helper_;
  std::mutex mutex_;
  std::condition_variable wake_;
  Job job_;                            // written only while the helper is idle
  std::atomic<uint64_t> posted_{0};    // jobs handed to the helper
  std::atomic<uint64_t> done_{0};      // jobs it has finished
  std::atomic<bool> sleeping_{false};  // waiting on `wake_`
  std::atomic<bool> quit_{false};
};

}  // namespace reef
