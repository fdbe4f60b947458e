// Built twice on x86-64: as it stands, and with AVX2 under another name (the second build
// in engine/CMakeLists.txt). Both builds must paint the same bytes, so nothing here may
// depend on the instruction set beyond speed: no fused multiply-adds (its build turns
// contraction off).
#include "engine/render/QuadRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#ifndef REEF_QUAD_ROWS
#define REEF_QUAD_ROWS paintQuadRows
#endif

namespace reef {

namespace {

// Rows go to the two threads in bands this tall, so both get a share of any one picture.
constexpr int kBand = 8;

// x / 255, rounded, for x up to 255 * 255.
inline uint32_t div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// 16.16 fixed point, rounded half away from zero as lround does, without its library call.
inline int32_t toFixed(float x) {
  const float scaled = x * 65536.0f;
  return static_cast<int32_t>(scaled + (scaled >= 0.0f ? 0.5f : -0.5f));
}

// The x-interval (pixel centres) where a + b * x lies in [0, 1); false if none. `invB` is
// 1 / b, or 0 where b is too small to matter.
bool inUnit(float a, float invB, float& lo, float& hi) {
  if (invB == 0.0f) {
    if (a < 0.0f || a >= 1.0f) return false;
    lo = -1e9f;
    hi = 1e9f;
    return true;
  }
  const float p = -a * invB;
  const float q = (1.0f - a) * invB;
  lo = std::min(p, q);
  hi = std::max(p, q);
  return true;
}

// What every row of a quad shares. The picture's own coordinates s and t run linearly
// along a row, s = as + bs * x, and from row to row, as = asBase + asStep * dy.
struct Setup {
  float y0;
  float bs, bt, invBs, invBt, asBase, asStep, atBase, atStep;
  float u0, du_ds, du_dt, v0, dv_ds, dv_dt;
  int32_t du, dv;  // texels a pixel, 16.16
  int rowStart, rowEnd;
  int minTx, maxTx, minTy, maxTy;
};

// The quad's edges, its rows inside the clip and the texels it may read; false if it
// covers nothing.
bool setUp(const QuadRaster::Quad& q, const QuadRaster::Clip& clip, int texW, int texH, Setup& s) {
  if (q.alpha == 0) return false;  // faded out: paints nothing
  const float x0 = q.x[0];
  s.y0 = q.y[0];
  const float e1x = q.x[1] - q.x[0];
  const float e1y = q.y[1] - q.y[0];
  const float e2x = q.x[2] - q.x[0];
  const float e2y = q.y[2] - q.y[0];
  const float det = e1x * e2y - e1y * e2x;
  if (std::fabs(det) < 1e-3f) return false;
  const float inv = 1.0f / det;
  s.bs = e2y * inv;
  s.bt = -e1y * inv;
  s.invBs = std::fabs(s.bs) < 1e-9f ? 0.0f : 1.0f / s.bs;
  s.invBt = std::fabs(s.bt) < 1e-9f ? 0.0f : 1.0f / s.bt;
  s.asBase = -x0 * e2y * inv;
  s.asStep = -e2x * inv;
  s.atBase = x0 * e1y * inv;
  s.atStep = e1x * inv;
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
  s.du = toFixed(s.bs * s.du_ds + s.bt * s.du_dt);
  s.dv = toFixed(s.bs * s.dv_ds + s.bt * s.dv_dt);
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
  bool copy;  // the texels as they are
};

// a and b mixed, all four channels, b weighing f / 256.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t f) {
  const uint32_t rb = (((a & 0xFF00FFu) * (256 - f) + (b & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
  const uint32_t ag = (((a >> 8) & 0xFF00FFu) * (256 - f) + ((b >> 8) & 0xFF00FFu) * f) & 0xFF00FF00u;
  return rb | ag;
}

// How a row reads its picture: the nearest texel, needing no clamps when the whole row
// lies inside the picture (most rows); or between the four nearest, on a row that may
// cross the picture's rows or on one that keeps to the same two (an upright picture's).
enum class Sampling { Inside, Clamped, Smooth, SmoothRow };

// Texels tinted and blended onto `n` pixels, over or added. No branches, so that the
// compiler works on several pixels at once; a clear texel leaves its pixel as it was.
template <bool kAdditive, bool kPlain>
void blend(uint32_t* out, const uint32_t* texel, int n, uint32_t tint0, uint32_t tint1, uint32_t tint2,
           uint32_t tintAlpha) {
  for (int i = 0; i < n; ++i) {
    const uint32_t t = texel[i];
    const uint32_t alpha = div255((t >> 24) * tintAlpha);
    uint32_t r, g, b;  // the source's share of each channel
    if (kPlain) {
      uint32_t rb = (t & 0xFF00FFu) * alpha + 0x800080u;
      rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
      r = rb >> 16;
      b = rb & 0xFFu;
      g = div255(((t >> 8) & 0xFFu) * alpha);
    } else {
      r = div255(div255(((t >> 16) & 0xFFu) * tint0) * alpha);
      g = div255(div255(((t >> 8) & 0xFFu) * tint1) * alpha);
      b = div255(div255((t & 0xFFu) * tint2) * alpha);
    }
    const uint32_t d = out[i];
    if (kAdditive) {
      r = std::min(255u, ((d >> 16) & 0xFFu) + r);
      g = std::min(255u, ((d >> 8) & 0xFFu) + g);
      b = std::min(255u, (d & 0xFFu) + b);
      out[i] = (d & 0xFF000000u) | (r << 16) | (g << 8) | b;
    } else {
      // The destination's share, two channels a multiply.
      const uint32_t keep = 255 - alpha;
      uint32_t rb = (d & 0xFF00FFu) * keep + 0x800080u;
      rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
      uint32_t ag = ((d >> 8) & 0xFF00FFu) * keep + 0x800080u;
      ag = ((ag + ((ag >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
      out[i] = (((ag >> 16) + alpha) << 24) | (((rb >> 16) + r) << 16) | (((ag & 0xFFu) + g) << 8) | ((rb & 0xFFu) + b);
    }
  }
}

// One row: its texels read a stretch at a time, one copy for each blend, for untinted
// pictures (most of the fish), and for each way of sampling.
template <bool kAdditive, bool kPlain, Sampling kSampling>
void paintSpan(const Span& span, const Setup& s, const QuadRaster::Pixels& source, const QuadRaster::Quad& q) {
  // Everything the loop reads, in locals: the pixel writes could otherwise alias them.
  int32_t u = span.u;
  int32_t v = span.v;
  const int32_t du = span.du;
  const int32_t dv = span.dv;
  const int minTx = s.minTx, maxTx = s.maxTx, minTy = s.minTy, maxTy = s.maxTy;
  const uint32_t* const texels = source.data;
  const std::ptrdiff_t pitch = source.pitch;
  // Smooth sampling: the two texel rows, and the columns either side of the sample, mixed
  // down the rows. A picture drawn larger keeps its columns for several pixels.
  constexpr bool kSmooth = kSampling == Sampling::Smooth || kSampling == Sampling::SmoothRow;
  const uint32_t* row0 = texels;
  const uint32_t* row1 = texels;
  uint32_t fy = 0;
  int columns = INT32_MIN;  // the column the two were mixed for
  uint32_t left = 0, right = 0;
  const auto rows = [&](int32_t sv) {
    row0 = texels + std::clamp(sv >> 16, minTy, maxTy) * pitch;
    row1 = texels + std::clamp((sv >> 16) + 1, minTy, maxTy) * pitch;
    fy = (static_cast<uint32_t>(sv) >> 8) & 0xFFu;
  };
  if (kSampling == Sampling::SmoothRow) rows(v - 0x8000);  // texel centres lie half a texel in
  constexpr int kChunk = 16;
  uint32_t chunk[kChunk];
  uint32_t lefts[kChunk], rights[kChunk], weights[kChunk];  // smooth: what each texel mixes
  for (int done = 0; done < span.length; done += kChunk) {
    const int n = std::min(kChunk, span.length - done);
    uint32_t any = 0, all = 0xFFFFFFFFu;  // the texels' bits, or-ed and and-ed
    const uint32_t* texel = chunk;
    if (kSampling == Sampling::Inside && du == 0x10000 && dv == 0) {
      texel = texels + (v >> 16) * pitch + (u >> 16);  // texel for texel: the picture's own row
      u += n * du;
    } else if (kSmooth) {
      for (int i = 0; i < n; ++i, u += du, v += dv) {
        const int32_t su = u - 0x8000;
        if (kSampling == Sampling::Smooth) {
          rows(v - 0x8000);
          columns = INT32_MIN;
        }
        if ((su >> 16) != columns) {
          columns = su >> 16;
          const int x0 = std::clamp(columns, minTx, maxTx);
          const int x1 = std::clamp(columns + 1, minTx, maxTx);
          left = mix(row0[x0], row1[x0], fy);
          right = mix(row0[x1], row1[x1], fy);
        }
        lefts[i] = left;
        rights[i] = right;
        weights[i] = (static_cast<uint32_t>(su) >> 8) & 0xFFu;
      }
      // Apart from the loop above, so that the compiler mixes several at once.
      for (int i = 0; i < n; ++i) chunk[i] = mix(lefts[i], rights[i], weights[i]);
    } else {
      const bool clamp = kSampling == Sampling::Clamped;
      for (int i = 0; i < n; ++i, u += du, v += dv) {
        const int tx = clamp ? std::clamp(u >> 16, minTx, maxTx) : u >> 16;
        const int ty = clamp ? std::clamp(v >> 16, minTy, maxTy) : v >> 16;
        chunk[i] = texels[ty * pitch + tx];
      }
    }
    for (int i = 0; i < n; ++i) {
      any |= texel[i];
      all &= texel[i];
    }
    uint32_t* const out = span.out + done;
    if (span.copy) {
      std::memcpy(out, texel, static_cast<std::size_t>(n) * sizeof(uint32_t));
      continue;
    }
    if ((any >> 24) == 0) continue;  // all clear: most of a fish's frame
    if (!kAdditive && kPlain && q.alpha == 255 && (all >> 24) == 0xFF) {
      std::memcpy(out, texel, static_cast<std::size_t>(n) * sizeof(uint32_t));  // a fish's body
      continue;
    }
    blend<kAdditive, kPlain>(out, texel, n, q.tint[0], q.tint[1], q.tint[2], q.alpha);
  }
}

void paintRow(const QuadRaster::Quad& q, const Setup& s, const QuadRaster::Pixels& target,
              const QuadRaster::Batch& batch, const QuadRaster::Clip& clip, int y) {
  const float dy = static_cast<float>(y) + 0.5f - s.y0;
  const float as = s.asBase + s.asStep * dy;
  const float at = s.atBase + s.atStep * dy;
  float loS, hiS, loT, hiT;
  if (!inUnit(as, s.invBs, loS, hiS) || !inUnit(at, s.invBt, loT, hiT)) return;
  const float lo = std::max(loS, loT);
  const float hi = std::min(hiS, hiT);
  const int xStart = std::max(clip.x0, static_cast<int>(std::ceil(std::max(lo, -1e6f) - 0.5f)));
  const int xEnd = std::min(clip.x1, static_cast<int>(std::ceil(std::min(hi, 1e6f) - 0.5f)));
  if (xStart >= xEnd) return;

  const float px = static_cast<float>(xStart) + 0.5f;
  const float s0 = as + s.bs * px;
  const float t0 = at + s.bt * px;
  const int32_t u = toFixed(s.u0 + s0 * s.du_ds + t0 * s.du_dt);
  const int32_t v = toFixed(s.v0 + s0 * s.dv_ds + t0 * s.dv_dt);
  const int32_t du = s.du;
  const int32_t dv = s.dv;

  uint32_t* const out = target.data + static_cast<std::ptrdiff_t>(y) * target.pitch + xStart;
  const Span span{out, xEnd - xStart, u, v, du, dv, batch.blend == QuadRaster::Blend::Copy};
  const bool plain = q.tint[0] == 255 && q.tint[1] == 255 && q.tint[2] == 255;
  // u and v run linearly, so the row stays inside the picture if both its ends do.
  const auto inside = [](int64_t first, int64_t last, int lo, int hi) {
    return std::min(first, last) >= (int64_t{lo} << 16) && std::max(first, last) < (int64_t{hi + 1} << 16);
  };
  const int64_t steps = xEnd - xStart - 1;
  const bool clamp = !inside(u, u + du * steps, s.minTx, s.maxTx) || !inside(v, v + dv * steps, s.minTy, s.maxTy);
  const bool additive = batch.blend == QuadRaster::Blend::Add;
  if (batch.opaque && plain && q.alpha == 255 && !additive && !q.smooth && !clamp && du == 0x10000 && dv == 0) {
    // The water: a straight copy of a picture's row.
    std::memcpy(out, batch.source.data + static_cast<std::ptrdiff_t>(v >> 16) * batch.source.pitch + (u >> 16),
                static_cast<std::size_t>(span.length) * sizeof(uint32_t));
    return;
  }
  using Paint = void (*)(const Span&, const Setup&, const QuadRaster::Pixels&, const QuadRaster::Quad&);
  using S = Sampling;
  static constexpr Paint kPaint[2][2][4] = {
      {{paintSpan<false, false, S::Inside>, paintSpan<false, false, S::Clamped>, paintSpan<false, false, S::Smooth>,
        paintSpan<false, false, S::SmoothRow>},
       {paintSpan<false, true, S::Inside>, paintSpan<false, true, S::Clamped>, paintSpan<false, true, S::Smooth>,
        paintSpan<false, true, S::SmoothRow>}},
      {{paintSpan<true, false, S::Inside>, paintSpan<true, false, S::Clamped>, paintSpan<true, false, S::Smooth>,
        paintSpan<true, false, S::SmoothRow>},
       {paintSpan<true, true, S::Inside>, paintSpan<true, true, S::Clamped>, paintSpan<true, true, S::Smooth>,
        paintSpan<true, true, S::SmoothRow>}},
  };
  const S sampling = !q.smooth ? (clamp ? S::Clamped : S::Inside) : dv == 0 ? S::SmoothRow : S::Smooth;
  kPaint[additive][plain][static_cast<int>(sampling)](span, s, batch.source, q);
}

}  // namespace

void REEF_QUAD_ROWS(const QuadRaster::Job& job, int parity) {
  for (int b = 0; b < job.batchCount; ++b) {
    const QuadRaster::Batch& batch = job.batches[b];
    if (batch.source.data == nullptr) continue;
    const QuadRaster::Clip clip{std::max(batch.clip.x0, 0), std::max(batch.clip.y0, 0),
                                std::min(batch.clip.x1, job.target.width), std::min(batch.clip.y1, job.target.height)};
    if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) continue;
    for (int i = batch.first; i < batch.first + batch.count; ++i) {
      const QuadRaster::Quad& q = job.quads[i];
      Setup s{};
      if (!setUp(q, clip, batch.source.width, batch.source.height, s)) continue;
      for (int y = s.rowStart; y < s.rowEnd; ++y) {
        if (parity >= 0 && ((y / kBand) & 1) != parity) {
          y += kBand - 1 - y % kBand;  // on to the next band
          continue;
        }
        paintRow(q, s, job.target, batch, clip, y);
      }
    }
  }
}

}  // namespace reef
