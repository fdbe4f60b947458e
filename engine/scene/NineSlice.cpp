/*
 * Draws a picture at any size by cutting it into a grid of up to nine patches around a centre
 * rectangle. The create functions all end in initWithTexture(), which stores the source, clips it
 * to the texture as sample_ and fits the centre into that. patches() then works out columns and
 * rows separately with spansOf() and pairs them up. It runs on each draw from the current content
 * size, so resizing needs no other update.
 */
#include "engine/scene/NineSlice.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/FrameCache.h"
#include "engine/render/QuadBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace reef {

NineSlice::NineSlice() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

// Rounds down to whole pixels: a 20 x 11 picture gives a centre at (10, 5).
Rect NineSlice::middleCentre(const Size& size) {
  return Rect(std::floor(size.width / 2.0f), std::floor(size.height / 2.0f), 1.0f, 1.0f);
}

NineSlice* NineSlice::create(const std::string& name) {
  Texture* const texture = TextureCache::get().load(name);
  if (texture == nullptr) return nullptr;
  const Size s = texture->getContentSize();
  return createWithTexture(texture, Rect(0, 0, s.width, s.height), middleCentre(s), name);
}

NineSlice* NineSlice::create(const std::string& name, const Rect& centre) {
  Texture* const texture = TextureCache::get().load(name);
  if (texture == nullptr) return nullptr;
  const Size s = texture->getContentSize();
  return createWithTexture(texture, Rect(0, 0, s.width, s.height), centre, name);
}

NineSlice* NineSlice::create(const std::string& name, const Rect& source, const Rect& centre) {
  Texture* const texture = TextureCache::get().load(name);
  if (texture == nullptr) return nullptr;
  return createWithTexture(texture, source, centre, name);
}

NineSlice* NineSlice::createWithFrameName(const std::string& frameName) {
  Frame* const frame = FrameCache::get().frame(frameName);
  if (frame == nullptr) return nullptr;
  return createWithFrame(frame, middleCentre(frame->getSize()));
}

NineSlice* NineSlice::createWithFrame(Frame* frame, const Rect& centre) {
  if (frame == nullptr) return nullptr;
  return createWithTexture(frame->getTexture(), frame->getRect(), centre, frame->getName());
}

NineSlice* NineSlice::createWithTexture(Texture* texture, const Rect& source, const Rect& centre,
                                        const std::string& picture) {
  if (texture == nullptr) return nullptr;
  NineSlice* const slice = spawn<NineSlice>();
  return slice->initWithTexture(texture, source, centre, picture) ? slice : nullptr;
}

bool NineSlice::initWithTexture(Texture* texture, const Rect& source, const Rect& centre, const std::string& picture) {
  if (!Node::init()) return false;
  texture_ = texture;
  source_ = source;
  // The source may reach past the texture; only the clipped part is sliced, while source_ keeps
  // the full size for the content size below.
  sample_ = QuadBuilder::clampToTexture(source, *texture);
  picture_ = picture;
  // Must follow the four assignments above, because setCentre() reads source_, sample_ and
  // picture_.
  setCentre(centre);
  setContentSize(source.size);
  return true;
}

namespace {

// One axis of a centre (`start`, `length`, relative to the sample's start) fitted into a
// sample of `sampleLength` cut from `askedLength`.
void fitCentre(float& start, float& length, float sampleLength, float askedLength) {
  // A centre that already fits is left exactly as given.
  if (start >= 0.0f && length >= 0.0f && start + length <= sampleLength) return;
  // Length is settled first because the last clamp of start depends on it.
  length = std::clamp(length, 0.0f, sampleLength);
  // Keeps the same fraction of the way across. A centre at 50 in a source of 100, with 10 on the
  // texture, moves to 5; an empty source gives 0.
  start = askedLength > 0.0f ? std::floor(start * sampleLength / askedLength) : 0.0f;
  start = std::clamp(start, 0.0f, sampleLength - length);
}

// Three spans along one axis: the two borders keep their size unless they do not fit,
// then both shrink by the same factor and the middle vanishes.
struct Spans {
  float dest[4];
  float source[4];
};

// Gives the four edges that bound the three spans, both in the node and in the picture. A source
// of 20 with a centre at 10 of length 1, drawn at 50, has node edges 0, 10, 41, 50 and picture
// edges 0, 10, 11, 20 past sourceStart.
Spans spansOf(float sourceStart, float sourceLength, float centreStart, float centreLength, float destLength) {
  const float first = std::clamp(centreStart, 0.0f, sourceLength);
  const float middle = std::clamp(centreLength, 0.0f, sourceLength - first);
  const float last = sourceLength - first - middle;
  float firstDest = first;
  float lastDest = last;
  // The borders do not fit. For borders of 10 and 9 in a length of 10, k is 10/19, so the edges
  // are 0, 5.26, 5.26, 10. The second test avoids dividing by zero.
  if (first + last > destLength && first + last > 0.0f) {
    const float k = std::max(destLength, 0.0f) / (first + last);
    firstDest = first * k;
    lastDest = last * k;
  }
  Spans s{};
  s.dest[0] = 0.0f;
  s.dest[1] = firstDest;
  // Taking the larger value keeps the edges from running backwards, so no span gets a negative
  // length, even from rounding.
  s.dest[2] = std::max(firstDest, destLength - lastDest);
  s.dest[3] = std::max(s.dest[2], destLength);
  s.source[0] = sourceStart;
  s.source[1] = sourceStart + first;
  s.source[2] = sourceStart + first + middle;
  s.source[3] = sourceStart + sourceLength;
  return s;
}

}  // namespace

void NineSlice::setCentre(const Rect& centre) {
  // The centre was given from the source's top left; the sample may start further in.
  float x = centre.minX() - (sample_.minX() - source_.minX());
  // As with x, the shift makes the centre relative to sample_, which is what patches() expects of
  // centre_.
  float y = centre.minY() - (sample_.minY() - source_.minY());
  float w = centre.size.width;
  float h = centre.size.height;
  fitCentre(x, w, sample_.size.width, source_.size.width);
  fitCentre(y, h, sample_.size.height, source_.size.height);
  centre_ = Rect(x, y, w, h);
  // Logged whenever the centre in use differs from the one given, including when only the shift
  // above moved it.
  if (!(centre_.origin == centre.origin && centre_.size == centre.size)) {
    logDebug("NineSlice", "centre (%g, %g, %g, %g) of \"%s\" lies past its picture; using (%g, %g, %g, %g)",
             centre.minX(), centre.minY(), centre.size.width, centre.size.height, picture_.c_str(), x, y, w, h);
  }
}

// Pairs three rows with three columns, leaving out empty ones. When the borders fit on neither
// axis both middles vanish, and at most the four corners remain.
std::vector<NineSlice::Patch> NineSlice::patches() const {
  std::vector<Patch> out;
  const Size& size = getContentSize();
  if (sample_.size.width <= 0.0f || sample_.size.height <= 0.0f) return out;  // nothing of it is on the picture
  const Spans cols = spansOf(sample_.minX(), sample_.size.width, centre_.minX(), centre_.size.width, size.width);
  // Rows counted from the top in the picture; the node's y grows upwards.
  const Spans rows = spansOf(sample_.minY(), sample_.size.height, centre_.minY(), centre_.size.height, size.height);
  for (int r = 0; r < 3; ++r) {
    // Flips the row edges, which count down from the top: with a height of 50 and edges 0, 10, 41,
    // 50 the first row covers y 40 to 50.
    const float top = size.height - rows.dest[r];
    const float bottom = size.height - rows.dest[r + 1];
    if (top - bottom <= 0.0f) continue;
    for (int c = 0; c < 3; ++c) {
      const float left = cols.dest[c];
      const float right = cols.dest[c + 1];
      if (right - left <= 0.0f) continue;
      out.push_back(Patch{Rect(left, bottom, right - left, top - bottom),
                          Rect(cols.source[c], rows.source[r], cols.source[c + 1] - cols.source[c],
                               rows.source[r + 1] - rows.source[r])});
    }
  }
  return out;
}

void NineSlice::draw(Renderer& renderer, const Transform& world, float alpha) {
  if (!texture_ || alpha <= 0.0f) return;
  const float tw = texture_->getContentSize().width;
  const float th = texture_->getContentSize().height;
  const Rgb& c = getColor();
  // Alpha is clamped before the cast and rounded to nearest, so 0.5 becomes 128.
  const Rgba color{c.r, c.g, c.b, static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f)};
  std::vector<Vertex> v;
  // Room for nine patches of six vertices each, so a full grid is appended without growing the
  // vector.
  v.reserve(9 * 6);
  for (const Patch& p : patches()) QuadBuilder::append(v, world, p.dest, QuadBuilder::uvOf(p.source, tw, th), color);
  if (!v.empty()) renderer.drawTriangles(texture_.get(), v.data(), static_cast<int>(v.size()), getBlendMode());
}

void NineSlice::describe(NodeInfo& info) const { info.picture = picture_; }

}  // namespace reef
