#include "engine/render/QuadRaster.h"

#include <chrono>
#include <cmath>

#include "engine/render/QuadRows.h"

namespace reef {

namespace {

// Below this many pixels to paint, waking the helper costs more than it saves.
constexpr float kShareAbove = 20000.0f;
// How long the helper waits for the next job before it sleeps.
constexpr std::chrono::microseconds kStayAwake{300};

auto rowPainter(QuadRaster::Instructions instructions) {
#if REEF_HAVE_AVX2_ROWS
  if (instructions == QuadRaster::Instructions::Best && __builtin_cpu_supports("avx2")) return paintQuadRowsAvx2;
#endif
  (void)instructions;
  return paintQuadRows;
}

}  // namespace

QuadRaster::QuadRaster(Instructions instructions) : paintRows_(rowPainter(instructions)) {}

QuadRaster::~QuadRaster() {
  if (!helper_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_one();
  helper_.join();
}

void QuadRaster::paint(const Pixels& target, const Batch* batches, int batchCount, const Quad* quads) {
  if (target.data == nullptr || batches == nullptr || quads == nullptr || batchCount <= 0) return;
  const Job job{target, batches, batchCount, quads};
  float area = 0.0f;
  for (int b = 0; b < batchCount; ++b) {
    for (int i = batches[b].first; i < batches[b].first + batches[b].count; ++i) {
      const Quad& q = quads[i];
      area += std::fabs((q.x[1] - q.x[0]) * (q.y[2] - q.y[0]) - (q.y[1] - q.y[0]) * (q.x[2] - q.x[0]));
    }
  }
#ifndef __EMSCRIPTEN__
  if (area > kShareAbove && std::thread::hardware_concurrency() > 1) {
    if (!helper_.joinable()) helper_ = std::thread([this] { helperLoop(); });
    job_ = job;  // the helper is idle: it reads the job only once it is posted
    const uint64_t number = posted_.load() + 1;
    posted_.store(number);
    if (sleeping_.load()) {
      const std::lock_guard<std::mutex> lock(mutex_);
      wake_.notify_one();
    }
    paintRows_(job, 0);
    while (done_.load(std::memory_order_acquire) != number) std::this_thread::yield();
    return;
  }
#endif
  paintRows_(job, -1);
}

void QuadRaster::helperLoop() {
  uint64_t seen = 0;
  for (;;) {
    // A frame hands out its jobs close together, and waking a sleeping thread can take
    // longer than a job: stay awake a little after each.
    const auto until = std::chrono::steady_clock::now() + kStayAwake;
    while (posted_.load() == seen && !quit_.load() && std::chrono::steady_clock::now() < until) {
      std::this_thread::yield();
    }
    if (posted_.load() == seen && !quit_.load()) {
      std::unique_lock<std::mutex> lock(mutex_);
      sleeping_.store(true);
      wake_.wait(lock, [&] { return quit_.load() || posted_.load() != seen; });
      sleeping_.store(false);
    }
    if (quit_.load()) return;
    seen = posted_.load();
    paintRows_(job_, 1);
    done_.store(seen, std::memory_order_release);
  }
}

}  // namespace reef
