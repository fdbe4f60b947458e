#pragma once
// Pictures painted straight onto a software window's pixels, upright or turned at any angle.
//
// SDL's software renderer draws a quad that is not axis-aligned as two triangles, each over
// its whole bounding box, working every pixel out with two 64-bit divisions and per-format
// lookups; an upright one drawn at another size goes through a stretched copy first; and all
// of it on one core. After a bomb, the explosions made that most of a frame. Here a
// parallelogram is painted row by row, its texture coordinates stepped in fixed point and
// sampled nearest (as SDL's triangles are) or between texels (as its stretched copies are),
// clear texels skipped; when a frame has enough to paint, a helper thread takes every other
// band of rows of all of it.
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
    bool smooth;  // sampled between texels, not from the nearest
  };
  // How a batch's texels meet the target: blended over it by their alpha, added to it, or
  // copied as they are, their alpha too (resampling a picture into a picture).
  enum class Blend { Over, Add, Copy };
  // Quads [first, first + count) of one picture with one blend, inside one clip.
  struct Batch {
    Pixels source;
    Clip clip;
    int first = 0;
    int count = 0;
    Blend blend = Blend::Over;
    bool opaque = false;  // every texel of the picture at full alpha
  };

  // One paint call: batches and the quads they draw.
  struct Job {
    Pixels target;
    const Batch* batches = nullptr;
    int batchCount = 0;
    const Quad* quads = nullptr;
  };
  // Which build of the inner loops paints: the fastest this processor runs, or the one for
  // every x86-64 (which tests hold the other to).
  enum class Instructions { Best, Baseline };

  explicit QuadRaster(Instructions instructions = Instructions::Best);
  ~QuadRaster();
  QuadRaster(const QuadRaster&) = delete;
  QuadRaster& operator=(const QuadRaster&) = delete;

  // Paints the batches in order.
  void paint(const Pixels& target, const Batch* batches, int batchCount, const Quad* quads);

 private:
  void helperLoop();

  void (*const paintRows_)(const Job& job, int parity);  // `parity` as in QuadRows.h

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
