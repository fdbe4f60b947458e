#include "engine/render/QuadRaster.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace reef {

namespace {

// Rows go to the two threads in bands this tall, so both get a share of any one picture.
constexpr int kBand = 8;
// Below this many pixels in one call, waking the helper costs more than it saves.
constexpr float kShareAbove = 20000.0f;
// How long the helper waits for the next job before it sleeps.
constexpr std::chrono::microseconds kStayAwake{300};

// x / 255, rounded, for x up to 255 * 255.
inline uint32_t div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// The x-interval (pixel centres) where a + b * x lies in [0, 1); false if none.
bool inUnit(float a, float b, float& lo, float& hi) {
  if (std::fabs(b) < 1e-9f) {
    if (a < 0.0f || a >= 1.0f) return false;
    lo = -1e9f;
    hi = 1e9f;
    return true;
  }
  const float p = -a / b;
  const float q = (1.0f - a) / b;
  lo = std::min(p, q);
  hi = std::max(p, q);
  return true;
}

struct Setup {
  float x0, y0, e1x, e1y, e2x, e2y, inv;
  float u0, du_ds, du_dt, v0, dv_ds, dv_dt;
  int rowStart, rowEnd;
  int minTx, maxTx, minTy, maxTy;
};

// The quad's edges, its rows inside the clip and the texels it may read; false if it
// covers nothing.
bool setUp(const QuadRaster::Quad& q, const QuadRaster::Clip& clip, int texW, int texH, Setup& s) {
  s.x0 = q.x[0];
  s.y0 = q.y[0];
  s.e1x = q.x[1] - q.x[0];
  s.e1y = q.y[1] - q.y[0];
  s.e2x = q.x[2] - q.x[0];
  s.e2y = q.y[2] - q.y[0];
  const float det = s.e1x * s.e2y - s.e1y * s.e2x;
  if (std::fabs(det) < 1e-3f) return false;
  s.inv = 1.0f / det;
  const float y3 = q.y[1] + q.y[2] - q.y[0];
  // Far outside the target is as good as just outside, and stays an int.
  const float minY = std::clamp(std::min({q.y[0], q.y[1], q.y[2], y3}), -1e6f, 1e6f);
  const float maxY = std::clamp(std::max({q.y[0], q.y[1], q.y[2], y3}), -1e6f, 1e6f);
  s.rowStart = std::max(clip.y0, static_cast<int>(std::ceil(minY - 0.5f)));
  s.rowEnd = std::min(clip.y1, static_cast<int>(std::ceil(maxY - 0.5f)));
  if (s.rowStart >= s.rowEnd) return false;

  s.u0 = q.u[0] * static_cast<float>(texW);
  s.du_ds = (q.u[1] - q.u[0]) * static_cast<float>(texW);
  s.du_dt = (q.u[2] - q.u[0]) * static_cast<float>(texW);
  s.v0 = q.v[0] * static_cast<float>(texH);
  s.dv_ds = (q.v[1] - q.v[0]) * static_cast<float>(texH);
  s.dv_dt = (q.v[2] - q.v[0]) * static_cast<float>(texH);
  // Sampling stays inside the picture's own rectangle of an atlas.
  const float u3 = q.u[1] + q.u[2] - q.u[0];
  const float v3 = q.v[1] + q.v[2] - q.v[0];
  constexpr float kEdge = 1e-3f;
  s.minTx =
      std::clamp(static_cast<int>(std::floor(std::min({q.u[0], q.u[1], q.u[2], u3}) * texW + kEdge)), 0, texW - 1);
  s.maxTx = std::clamp(static_cast<int>(std::ceil(std::max({q.u[0], q.u[1], q.u[2], u3}) * texW - kEdge)) - 1, s.minTx,
                       texW - 1);
  s.minTy =
      std::clamp(static_cast<int>(std::floor(std::min({q.v[0], q.v[1], q.v[2], v3}) * texH + kEdge)), 0, texH - 1);
  s.maxTy = std::clamp(static_cast<int>(std::ceil(std::max({q.v[0], q.v[1], q.v[2], v3}) * texH - kEdge)) - 1, s.minTy,
                       texH - 1);
  return true;
}

// One row's run of pixels and where it starts in the picture (16.16 texels).
struct Span {
  uint32_t* out;
  int length;
  int32_t u, v, du, dv;
};

// c * m / 65025, rounded: a channel scaled by a tint and an alpha at once.
inline uint32_t scale2(uint32_t c, uint32_t m) {
  return static_cast<uint32_t>((static_cast<uint64_t>(c * m) * 66052u + (1u << 31)) >> 32);
}

// The pixel loop, one copy for each blend, for untinted pictures (most of the fish), and
// for rows whose texels all lie inside the picture (most of them), which need no clamps.
template <bool kAdditive, bool kPlain, bool kClamp>
void paintSpan(const Span& span, const Setup& s, const QuadRaster::Pixels& source, const QuadRaster::Quad& q) {
  // Everything the loop reads, in locals: the pixel writes could otherwise alias them.
  int32_t u = span.u;
  int32_t v = span.v;
  const int32_t du = span.du;
  const int32_t dv = span.dv;
  const int minTx = s.minTx, maxTx = s.maxTx, minTy = s.minTy, maxTy = s.maxTy;
  const uint32_t* const texels = source.data;
  const std::ptrdiff_t pitch = source.pitch;
  const uint32_t tint0 = q.tint[0], tint1 = q.tint[1], tint2 = q.tint[2], tintAlpha = q.alpha;
  uint32_t* out = span.out;
  uint32_t* const end = out + span.length;
  for (; out != end; ++out, u += du, v += dv) {
    const int tx = kClamp ? std::clamp(u >> 16, minTx, maxTx) : u >> 16;
    const int ty = kClamp ? std::clamp(v >> 16, minTy, maxTy) : v >> 16;
    const uint32_t texel = texels[ty * pitch + tx];
    if ((texel >> 24) == 0) continue;  // most of a fish's frame
    const uint32_t alpha = div255((texel >> 24) * tintAlpha);
    if (alpha == 0) continue;
    if (!kAdditive && kPlain && alpha == 255) {
      *out = texel;  // a fish's body: nothing shows through
      continue;
    }
    uint32_t r, g, b;  // the source's share of each channel
    if (kPlain) {
      uint32_t rb = (texel & 0xFF00FFu) * alpha + 0x800080u;
      rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
      r = rb >> 16;
      b = rb & 0xFFu;
      g = div255(((texel >> 8) & 0xFFu) * alpha);
    } else {
      r = scale2((texel >> 16) & 0xFFu, tint0 * alpha);
      g = scale2((texel >> 8) & 0xFFu, tint1 * alpha);
      b = scale2(texel & 0xFFu, tint2 * alpha);
    }
    const uint32_t d = *out;
    if (kAdditive) {
      r = std::min(255u, ((d >> 16) & 0xFFu) + r);
      g = std::min(255u, ((d >> 8) & 0xFFu) + g);
      b = std::min(255u, (d & 0xFFu) + b);
      *out = (d & 0xFF000000u) | (r << 16) | (g << 8) | b;
    } else {
      // The destination's share, two channels a multiply.
      const uint32_t keep = 255 - alpha;
      uint32_t rb = (d & 0xFF00FFu) * keep + 0x800080u;
      rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
      uint32_t ag = ((d >> 8) & 0xFF00FFu) * keep + 0x800080u;
      ag = ((ag + ((ag >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
      *out = (((ag >> 16) + alpha) << 24) | (((rb >> 16) + r) << 16) | (((ag & 0xFFu) + g) << 8) | ((rb & 0xFFu) + b);
    }
  }
}

void paintRow(const QuadRaster::Quad& q, const Setup& s, const QuadRaster::Pixels& target,
              const QuadRaster::Pixels& source, const QuadRaster::Clip& clip, int y, bool additive) {
  // s and t, the picture's own coordinates, run linearly along the row: s = as + bs * x.
  const float dy = static_cast<float>(y) + 0.5f - s.y0;
  const float bs = s.e2y * s.inv;
  const float as = (-s.x0 * s.e2y - dy * s.e2x) * s.inv;
  const float bt = -s.e1y * s.inv;
  const float at = (s.e1x * dy + s.x0 * s.e1y) * s.inv;
  float loS, hiS, loT, hiT;
  if (!inUnit(as, bs, loS, hiS) || !inUnit(at, bt, loT, hiT)) return;
  const float lo = std::max(loS, loT);
  const float hi = std::min(hiS, hiT);
  const int xStart = std::max(clip.x0, static_cast<int>(std::ceil(std::max(lo, -1e6f) - 0.5f)));
  const int xEnd = std::min(clip.x1, static_cast<int>(std::ceil(std::min(hi, 1e6f) - 0.5f)));
  if (xStart >= xEnd) return;

  const float px = static_cast<float>(xStart) + 0.5f;
  const float s0 = as + bs * px;
  const float t0 = at + bt * px;
  constexpr float kOne = 65536.0f;
  int32_t u = static_cast<int32_t>(std::lround((s.u0 + s0 * s.du_ds + t0 * s.du_dt) * kOne));
  int32_t v = static_cast<int32_t>(std::lround((s.v0 + s0 * s.dv_ds + t0 * s.dv_dt) * kOne));
  const int32_t du = static_cast<int32_t>(std::lround((bs * s.du_ds + bt * s.du_dt) * kOne));
  const int32_t dv = static_cast<int32_t>(std::lround((bs * s.dv_ds + bt * s.dv_dt) * kOne));

  uint32_t* const out = target.data + static_cast<std::ptrdiff_t>(y) * target.pitch + xStart;
  const Span span{out, xEnd - xStart, u, v, du, dv};
  const bool plain = q.tint[0] == 255 && q.tint[1] == 255 && q.tint[2] == 255;
  // u and v run linearly, so the row stays inside the picture if both its ends do.
  const auto inside = [](int64_t first, int64_t last, int lo, int hi) {
    return std::min(first, last) >= (int64_t{lo} << 16) && std::max(first, last) < (int64_t{hi + 1} << 16);
  };
  const int64_t steps = xEnd - xStart - 1;
  const bool clamp = !inside(u, u + du * steps, s.minTx, s.maxTx) || !inside(v, v + dv * steps, s.minTy, s.maxTy);
  using Paint = void (*)(const Span&, const Setup&, const QuadRaster::Pixels&, const QuadRaster::Quad&);
  static constexpr Paint kPaint[2][2][2] = {
      {{paintSpan<false, false, false>, paintSpan<false, false, true>},
       {paintSpan<false, true, false>, paintSpan<false, true, true>}},
      {{paintSpan<true, false, false>, paintSpan<true, false, true>},
       {paintSpan<true, true, false>, paintSpan<true, true, true>}},
  };
  kPaint[additive][plain][clamp](span, s, source, q);
}

}  // namespace

QuadRaster::~QuadRaster() {
  if (!helper_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_one();
  helper_.join();
}

void QuadRaster::paint(const Pixels& target, const Clip& clip, const Pixels& source, const Quad* quads, int count,
                       bool additive) {
  if (target.data == nullptr || source.data == nullptr || quads == nullptr || count <= 0) return;
  Job job{target, clip, source, quads, count, additive};
  job.clip.x0 = std::max(clip.x0, 0);
  job.clip.y0 = std::max(clip.y0, 0);
  job.clip.x1 = std::min(clip.x1, target.width);
  job.clip.y1 = std::min(clip.y1, target.height);
  if (job.clip.x0 >= job.clip.x1 || job.clip.y0 >= job.clip.y1) return;

  float area = 0.0f;
  for (int i = 0; i < count; ++i) {
    const Quad& q = quads[i];
    area += std::fabs((q.x[1] - q.x[0]) * (q.y[2] - q.y[0]) - (q.y[1] - q.y[0]) * (q.x[2] - q.x[0]));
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
    paintRows(job, 0);
    while (done_.load(std::memory_order_acquire) != number) std::this_thread::yield();
    return;
  }
#endif
  paintRows(job, -1);
}

void QuadRaster::paintRows(const Job& job, int parity) {
  for (int i = 0; i < job.count; ++i) {
    const Quad& q = job.quads[i];
    Setup s{};
    if (!setUp(q, job.clip, job.source.width, job.source.height, s)) continue;
    for (int y = s.rowStart; y < s.rowEnd; ++y) {
      if (parity >= 0 && ((y / kBand) & 1) != parity) {
        y += kBand - 1 - y % kBand;  // on to the next band
        continue;
      }
      paintRow(q, s, job.target, job.source, job.clip, y, job.additive);
    }
  }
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
    paintRows(job_, 1);
    done_.store(seen, std::memory_order_release);
  }
}

}  // namespace reef
