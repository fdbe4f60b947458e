#include "engine/ParticleEmitter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <string>

#include "engine/Body.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/QuadBuilder.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"

namespace reef {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr uint64_t kPcgMultiplier = 6364136223846793005ull;
constexpr uint64_t kPcgIncrement = 1442695040888963407ull;  // odd: every state is reached

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A soft white dot for effects whose picture is missing: they still show where they are.
Texture* softDot() {
  static Handle<Texture> dot;
  if (!dot) {
    constexpr int kSize = 16;
    uint8_t pixels[kSize * kSize * 4];
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const float dx = (x + 0.5f) / kSize * 2.0f - 1.0f;
        const float dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
        const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        uint8_t* const p = pixels + (y * kSize + x) * 4;
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<uint8_t>(a * 255.0f);
      }
    }
    dot = Texture::createFromPixels(kSize, kSize, pixels, "particle dot");
  }
  return dot.get();
}

// PCG32: a 64-bit state stepped by one multiply-add, a permuted 32-bit output.
inline uint32_t nextFrom(uint64_t& state) {
  const uint64_t old = state;
  state = old * kPcgMultiplier + kPcgIncrement;
  const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rotation) | (xorshifted << ((32u - rotation) & 31u));
}

// -1..1 from the top 24 bits: our own mapping, so a seed gives the same effect everywhere.
inline float uniformFrom(uint64_t& state) {
  return static_cast<float>(nextFrom(state) >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
}

// Plain compares: the particle loop compiles to fewer instructions than with std::clamp.
float clamp01(float v) {
  v = v > 0.0f ? v : 0.0f;
  return v < 1.0f ? v : 1.0f;
}

// Effects are made by the dozen in a busy frame (a star per net, explosions per catch);
// finding, reading and parsing the file each time cost more than the effect itself. A
// parsed file is kept for as long as Files says names mean the same files. While Files
// cannot promise that (the writable folder shares the asset tree), the file's size and time
// are checked instead, so a rewritten file is read again.
struct CachedEffect {
  std::string path;
  off_t size = 0;
  struct timespec mtime {};
  std::shared_ptr<const ParticleConfig> config;
};

bool sameFile(const CachedEffect& c, const struct stat& st) {
  return st.st_size == c.size && st.st_mtim.tv_sec == c.mtime.tv_sec && st.st_mtim.tv_nsec == c.mtime.tv_nsec;
}

struct EffectCache {
  uint64_t generation = 0;
  std::unordered_map<std::string, CachedEffect> byName;
};

EffectCache& effectCache() {
  static EffectCache cache;
  return cache;
}

std::shared_ptr<const ParticleConfig> loadEffect(const std::string& plistName) {
  const Files& files = Files::get();
  EffectCache& cache = effectCache();
  if (cache.generation != files.lookupGeneration()) {
    cache.byName.clear();
    cache.generation = files.lookupGeneration();
  }
  struct stat st {};
  const auto hit = cache.byName.find(plistName);
  if (hit != cache.byName.end()) {
    if (files.remembersLookups()) return hit->second.config;
    if (::stat(hit->second.path.c_str(), &st) == 0 && sameFile(hit->second, st)) return hit->second.config;
    cache.byName.erase(hit);
  }
  const std::string path = files.fullPath(plistName);
  ValueDict dict;
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !files.readDictionary(plistName, dict)) return nullptr;
  ParticleConfig config = ParticleConfig::fromDictionary(dict, plistName);
  // The picture sits next to the file.
  if (!config.texture.empty() && files.exists(folderOf(plistName) + config.texture)) {
    config.texture = folderOf(plistName) + config.texture;
  }
  CachedEffect entry;
  entry.path = path;
  entry.size = st.st_size;
  entry.mtime = st.st_mtim;
  entry.config = std::make_shared<const ParticleConfig>(std::move(config));
  return cache.byName.insert_or_assign(plistName, std::move(entry)).first->second.config;
}

}  // namespace

ParticleEmitter::ParticleEmitter() {
  static const std::shared_ptr<const ParticleConfig> defaults = std::make_shared<const ParticleConfig>();
  config_ = defaults;
}

ParticleEmitter* ParticleEmitter::create(const std::string& plistName) {
  std::shared_ptr<const ParticleConfig> config = loadEffect(plistName);
  if (!config) {
    logWarn("particles", "effect '%s' missing or unreadable", plistName.c_str());
    return nullptr;
  }
  ParticleEmitter* const emitter = spawn<ParticleEmitter>();
  return emitter->initShared(std::move(config), plistName) ? emitter : nullptr;
}

ParticleEmitter* ParticleEmitter::createWithConfig(const ParticleConfig& config) {
  ParticleEmitter* const emitter = spawn<ParticleEmitter>();
  return emitter->initWithConfig(config, "") ? emitter : nullptr;
}

bool ParticleEmitter::initWithConfig(const ParticleConfig& config, const std::string& source) {
  return initShared(std::make_shared<const ParticleConfig>(config), source);
}

bool ParticleEmitter::initShared(std::shared_ptr<const ParticleConfig> config, const std::string& source) {
  if (!Node::init() || !config) return false;
  config_ = std::move(config);
  source_ = source;
  setSeed(Random::next());
  const ParticleConfig& c = *config_;
  texture_ = c.texture.empty() ? nullptr : TextureCache::get().load(c.texture);
  if (!texture_) texture_ = softDot();
  if (c.additive) setBlendMode(BlendMode::Additive);
  particles_.reserve(static_cast<std::size_t>(std::min(c.capacity, 1024)));
  resetSystem();
  return true;
}

void ParticleEmitter::setSeed(uint32_t seed) {
  // The usual PCG32 start: the seed goes in between two steps.
  randomState_ = 0;
  nextFrom(randomState_);
  randomState_ += seed;
  nextFrom(randomState_);
}

void ParticleEmitter::stopEmitting() { active_ = false; }

void ParticleEmitter::resetSystem() {
  particles_.clear();
  emitClock_ = 0.0f;
  emitBacklog_ = 0.0f;
  active_ = true;
}

void ParticleEmitter::emitOne() {
  const ParticleConfig& c = *config_;
  // The stream in a local for the whole birth, and no draw where there is nothing to vary:
  // a burst of a star's particles is mostly this function.
  uint64_t state = randomState_;
  auto vary = [&state](float base, float var) { return var == 0.0f ? base : base + var * uniformFrom(state); };
  Particle p;
  p.life = std::max(0.0f, vary(c.life, c.lifeVar));
  const float x = vary(0.0f, c.spread.x);
  const float y = vary(0.0f, c.spread.y);
  p.pos = Vec2(x, y);
  const float angle = vary(c.direction, c.directionVar) * kPi / 180.0f;
  const float speed = vary(c.speed, c.speedVar);
  p.velocity = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
  p.size = std::max(0.0f, vary(c.sizeStart, c.sizeStartVar));
  const float endSize = c.sizeEnd < 0.0f ? p.size : std::max(0.0f, vary(c.sizeEnd, c.sizeEndVar));
  auto channel = [&](float base, float var) { return clamp01(vary(base, var)); };
  p.color = ParticleColor{channel(c.colorStart.r, c.colorStartVar.r), channel(c.colorStart.g, c.colorStartVar.g),
                          channel(c.colorStart.b, c.colorStartVar.b), channel(c.colorStart.a, c.colorStartVar.a)};
  const ParticleColor end{channel(c.colorEnd.r, c.colorEndVar.r), channel(c.colorEnd.g, c.colorEndVar.g),
                          channel(c.colorEnd.b, c.colorEndVar.b), channel(c.colorEnd.a, c.colorEndVar.a)};
  p.spin = vary(c.spinStart, c.spinStartVar);
  const float endSpin = vary(c.spinEnd, c.spinEndVar);
  randomState_ = state;
  // Deltas per second, so stepping is a multiply-add.
  const float inv = p.life > 0.0f ? 1.0f / p.life : 0.0f;
  p.sizeDelta = (endSize - p.size) * inv;
  p.colorDelta = ParticleColor{(end.r - p.color.r) * inv, (end.g - p.color.g) * inv, (end.b - p.color.b) * inv,
                               (end.a - p.color.a) * inv};
  p.spinDelta = (endSpin - p.spin) * inv;
  particles_.push_back(p);
}

void ParticleEmitter::simulate(float dt) {
  if (dt < 0.0f) dt = 0.0f;
  // Age and move the living first, so a particle born this step starts where it was born.
  // One pass ages, moves and packs the survivors in order, so each particle is touched once.
  const Vec2 gravity = config_->gravity;
  std::size_t kept = 0;
  const std::size_t count = particles_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.life) continue;
    p.velocity += gravity * dt;
    p.pos += p.velocity * dt;
    const float size = p.size + p.sizeDelta * dt;
    p.size = size > 0.0f ? size : 0.0f;
    p.color.r = clamp01(p.color.r + p.colorDelta.r * dt);
    p.color.g = clamp01(p.color.g + p.colorDelta.g * dt);
    p.color.b = clamp01(p.color.b + p.colorDelta.b * dt);
    p.color.a = clamp01(p.color.a + p.colorDelta.a * dt);
    p.spin += p.spinDelta * dt;
    if (kept != i) particles_[kept] = p;
    ++kept;
  }
  particles_.resize(kept);
  if (!active_) return;
  float emitting = dt;
  if (config_->emitSeconds >= 0.0f) {
    emitting = std::min(dt, std::max(0.0f, config_->emitSeconds - emitClock_));
  }
  emitClock_ += dt;
  emitBacklog_ += config_->rate * emitting;
  while (emitBacklog_ >= 1.0f) {
    emitBacklog_ -= 1.0f;
    // A full emitter skips the birth rather than saving it for later.
    if (static_cast<int>(particles_.size()) < config_->capacity) emitOne();
  }
  if (config_->emitSeconds >= 0.0f && emitClock_ >= config_->emitSeconds) active_ = false;
}

void ParticleEmitter::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void ParticleEmitter::onExit() { Node::onExit(); }

void ParticleEmitter::update(float dt) {
  simulate(dt);
  if (autoRemove_ && !active_ && particles_.empty() && getParent() != nullptr) {
    // Outlive this call: the frame pool lets go after the scheduler is done with us.
    retain();
    autorelease();
    removeFromParent(true);
  }
}

void ParticleEmitter::draw(Renderer& renderer, const Transform& world, float alpha) {
  if (particles_.empty() || !texture_ || alpha <= 0.0f) return;
  const Rgb& tint = getColor();
  std::vector<Vertex> v;
  v.reserve(particles_.size() * 6);
  for (const Particle& p : particles_) {
    if (p.size <= 0.0f) continue;
    const float half = p.size / 2.0f;
    const float radians = -p.spin * kPi / 180.0f;  // spins clockwise, like nodes
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    Transform local;
    local.a = cs;
    local.b = sn;
    local.c = -sn;
    local.d = cs;
    local.tx = p.pos.x;
    local.ty = p.pos.y;
    const Rgba color{static_cast<uint8_t>(p.color.r * tint.r + 0.5f), static_cast<uint8_t>(p.color.g * tint.g + 0.5f),
                     static_cast<uint8_t>(p.color.b * tint.b + 0.5f),
                     static_cast<uint8_t>(clamp01(p.color.a * alpha) * 255.0f + 0.5f)};
    QuadBuilder::append(v, world * local, Rect(-half, -half, p.size, p.size), Rect(0, 0, 1, 1), color);
  }
  if (!v.empty()) renderer.drawTriangles(texture_.get(), v.data(), static_cast<int>(v.size()), getBlendMode());
}

void ParticleEmitter::describe(NodeInfo& info) const { info.picture = source_; }

}  // namespace reef
