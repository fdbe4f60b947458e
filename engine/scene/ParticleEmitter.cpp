#include "engine/scene/ParticleEmitter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/render/QuadBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace reef {

namespace {

constexpr float kPi = 3.14159265358979f;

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

// The stream's draw for one count: two xorshift-multiply rounds with the key between them.
// Every step is invertible, so over the counter's whole cycle each 32-bit value comes out
// exactly once: the draws are as uniform as the counter is long, with no state to step.
constexpr uint32_t kMixFirst = 0x7feb352du;
constexpr uint32_t kMixSecond = 0x846ca68bu;
inline uint32_t mixed(uint32_t x, uint32_t key) {
  x ^= x >> 16;
  x *= kMixFirst;
  x ^= key;
  x ^= x >> 15;
  x *= kMixSecond;
  x ^= x >> 16;
  return x;
}

// -1..1 from the top 24 bits: our own mapping, so a seed gives the same effect everywhere.
// (Halving by 2^24 and doubling is one exact scaling by 2^23.)
constexpr float kUniformScale = 1.0f / static_cast<float>(1u << 23);
inline float uniformOf(uint32_t bits) { return static_cast<float>(bits >> 8) * kUniformScale - 1.0f; }

// Cosine and sine of an angle in degrees without a library call: the angle is brought to
// within 45 degrees of a quarter turn (exactly: the subtraction of the quarters loses no bit
// there), the rest is a short polynomial accurate to about a unit in the last place.
constexpr float kSin1 = -1.6666654611e-1f, kSin2 = 8.3321608736e-3f, kSin3 = -1.9515295891e-4f;
constexpr float kCos1 = 4.166664568298827e-2f, kCos2 = -1.388731625493765e-3f, kCos3 = 2.443315711809948e-5f;
// Past this the quarters are no longer whole in a float: the library does it.
constexpr float kLargestQuartered = 1.0e6f;
inline void cosSinDegrees(float degrees, float& c, float& s) {
  if (!(std::fabs(degrees) < kLargestQuartered)) {
    const float angle = degrees * kPi / 180.0f;
    c = std::cos(angle);
    s = std::sin(angle);
    return;
  }
  const int quarter = static_cast<int>(std::nearbyint(degrees * (1.0f / 90.0f)));
  const float r = (degrees - static_cast<float>(quarter) * 90.0f) * (kPi / 180.0f);
  const float z = r * r;
  const float sr = ((kSin3 * z + kSin2) * z + kSin1) * z * r + r;
  const float cr = ((kCos3 * z + kCos2) * z + kCos1) * z * z - 0.5f * z + 1.0f;
  const bool swap = (quarter & 1) != 0;
  c = swap ? sr : cr;
  s = swap ? cr : sr;
  if (((quarter + 1) & 2) != 0) c = -c;
  if ((quarter & 2) != 0) s = -s;
}

// Plain compares: a NaN becomes 0.
inline float clamp01(float v) {
  v = v > 0.0f ? v : 0.0f;
  return v < 1.0f ? v : 1.0f;
}

// The store's fields, a run of slots each: a particle as it was born, with its changes per
// second. While a birth is worked out, the velocity runs hold the direction and speed
// drawn, and the delta runs the end values.
enum Field : int {
  kPosX,
  kPosY,
  kVelX,
  kVelY,
  kBirth,  // on the emitter's clock
  kLife,
  kDeath,  // the clock's reading from which it is gone
  kSize,
  kSizeDelta,
  kRed,  // then green, blue, alpha
  kRedDelta = kRed + 4,
  kSpin = kRedDelta + 4,
  kSpinDelta,
  kFields
};

constexpr int kFirstSlots = 64;
// Past this the clock is moved back to zero with every date in the store, so a float
// reading of it still tells frames apart after hours of a long-running effect.
constexpr double kRebaseSeconds = 16.0;

float channelOf(const ParticleColor& c, int i) { return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a; }

// Emitters come and go by the dozen a frame (a star per net) and most of one effect ask for
// the same size of store: a store is handed on to the next emitter rather than freed.
class StorePool {
 public:
  static StorePool& get() {
    static StorePool pool;
    return pool;
  }
  // Emitters kept alive by statics may let go after the pool itself is gone.
  static bool closed() { return closed_; }
  ~StorePool() { closed_ = true; }

  std::unique_ptr<float[]> take(int slots) {
    for (Spares& kind : spares_) {
      if (kind.slots != slots || kind.blocks.empty()) continue;
      std::unique_ptr<float[]> block = std::move(kind.blocks.back());
      kind.blocks.pop_back();
      return block;
    }
    // Not zeroed: a slot is written before it is read (see emit).
    return std::unique_ptr<float[]>(new float[static_cast<std::size_t>(slots) * kFields]);
  }
  void give(int slots, std::unique_ptr<float[]> block) {
    for (Spares& kind : spares_) {
      if (kind.slots != slots) continue;
      if (kind.blocks.size() < kMostSpares) kind.blocks.push_back(std::move(block));
      return;
    }
    if (spares_.size() < kMostKinds) spares_.push_back(Spares{slots, {}});
    if (spares_.back().slots == slots) spares_.back().blocks.push_back(std::move(block));
  }

 private:
  // A burst of effects, not all there ever were; a handful of effect files.
  static constexpr std::size_t kMostSpares = 256;
  static constexpr std::size_t kMostKinds = 16;
  struct Spares {
    int slots;
    std::vector<std::unique_ptr<float[]>> blocks;
  };
  StorePool() = default;
  static inline bool closed_ = false;
  std::vector<Spares> spares_;  // by store size
};

}  // namespace

// Worked out once per effect file: which settings a birth draws (in the order it has always
// drawn them, so a seed repeats its effect) and which parts of a particle can change at all.
struct ParticleEmitter::Effect {
  struct Draw {
    int field;
    float base, var;
  };
  Effect(ParticleConfig settings, std::string name);

  ParticleConfig config;
  std::string source;
  std::vector<Draw> draws;
  std::vector<int> fills;     // the fields no birth draws
  float start[kFields] = {};  // a birth before its draws: the settings that do not vary
  bool fixedDirection = false;
  float directionCos = 1.0f, directionSin = 0.0f;
};

ParticleEmitter::Effect::Effect(ParticleConfig settings, std::string name)
    : config(std::move(settings)), source(std::move(name)) {
  const ParticleConfig& c = config;
  auto plan = [this](int field, float base, float var) {
    if (var == 0.0f) {
      start[field] = base;
    } else {
      draws.push_back(Draw{field, base, var});
    }
  };
  plan(kLife, c.life, c.lifeVar);
  plan(kPosX, 0.0f, c.spread.x);
  plan(kPosY, 0.0f, c.spread.y);
  plan(kVelX, c.direction, c.directionVar);
  plan(kVelY, c.speed, c.speedVar);
  plan(kSize, c.sizeStart, c.sizeStartVar);
  if (c.sizeEnd >= 0.0f) plan(kSizeDelta, c.sizeEnd, c.sizeEndVar);  // otherwise the start size is kept
  for (int i = 0; i < 4; ++i) plan(kRed + i, channelOf(c.colorStart, i), channelOf(c.colorStartVar, i));
  for (int i = 0; i < 4; ++i) plan(kRedDelta + i, channelOf(c.colorEnd, i), channelOf(c.colorEndVar, i));
  plan(kSpin, c.spinStart, c.spinStartVar);
  plan(kSpinDelta, c.spinEnd, c.spinEndVar);
  for (int f = 0; f < kFields; ++f) {
    if (f == kBirth || f == kDeath) continue;  // dated by the emitter at each birth
    if (std::none_of(draws.begin(), draws.end(), [f](const Draw& d) { return d.field == f; })) fills.push_back(f);
  }

  fixedDirection = c.directionVar == 0.0f;
  if (fixedDirection) {
    const float angle = c.direction * kPi / 180.0f;
    directionCos = std::cos(angle);
    directionSin = std::sin(angle);
  }
}

namespace {

// Effects are made by the dozen in a busy frame (a star per net, explosions per catch);
// finding, reading and parsing the file each time cost more than the effect itself. A
// parsed file is kept for as long as Files says names mean the same files. While Files
// cannot promise that (the writable folder shares the asset tree), the file's size and time
// are checked instead, so a rewritten file is read again.
struct CachedEffect {
  std::string path;
  off_t size = 0;
  struct timespec mtime {};
  std::shared_ptr<const ParticleEmitter::Effect> effect;
};

bool sameFile(const CachedEffect& c, const struct stat& st) {
  return st.st_size == c.size && st.st_mtim.tv_sec == c.mtime.tv_sec && st.st_mtim.tv_nsec == c.mtime.tv_nsec;
}

struct EffectCache {
  uint64_t generation = 0;
  std::unordered_map<std::string, CachedEffect> byName;
  // The effect asked for last (nearly always a net's star): a compare instead of a hash.
  std::string lastName;
  std::shared_ptr<const ParticleEmitter::Effect> last;
};

EffectCache& effectCache() {
  static EffectCache cache;
  return cache;
}

std::shared_ptr<const ParticleEmitter::Effect> loadEffect(const std::string& plistName) {
  const Files& files = Files::get();
  EffectCache& cache = effectCache();
  if (cache.generation != files.lookupGeneration()) {
    cache.byName.clear();
    cache.lastName.clear();
    cache.last.reset();
    cache.generation = files.lookupGeneration();
  }
  const bool remembers = files.remembersLookups();
  if (remembers && cache.last && plistName == cache.lastName) return cache.last;
  struct stat st {};
  const auto hit = cache.byName.find(plistName);
  if (hit != cache.byName.end()) {
    if (remembers) {
      cache.lastName = plistName;
      cache.last = hit->second.effect;
      return cache.last;
    }
    if (::stat(hit->second.path.c_str(), &st) == 0 && sameFile(hit->second, st)) return hit->second.effect;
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
  entry.effect = std::make_shared<const ParticleEmitter::Effect>(std::move(config), plistName);
  return cache.byName.insert_or_assign(plistName, std::move(entry)).first->second.effect;
}

}  // namespace

ParticleEmitter::ParticleEmitter() {
  static const std::shared_ptr<const Effect> defaults = std::make_shared<const Effect>(ParticleConfig(), std::string());
  effect_ = defaults;
}

ParticleEmitter::~ParticleEmitter() { releaseStore(); }

ParticleEmitter* ParticleEmitter::create(const std::string& plistName) {
  std::shared_ptr<const Effect> effect = loadEffect(plistName);
  if (!effect) {
    logWarn("particles", "effect '%s' missing or unreadable", plistName.c_str());
    return nullptr;
  }
  ParticleEmitter* const emitter = spawn<ParticleEmitter>();
  return emitter->initShared(std::move(effect)) ? emitter : nullptr;
}

bool ParticleEmitter::preload(const std::string& plistName) {
  const std::shared_ptr<const Effect> effect = loadEffect(plistName);
  if (!effect) return false;
  if (!effect->config.texture.empty()) TextureCache::get().load(effect->config.texture);
  return true;
}

ParticleEmitter* ParticleEmitter::createWithConfig(const ParticleConfig& config) {
  ParticleEmitter* const emitter = spawn<ParticleEmitter>();
  return emitter->initWithConfig(config, "") ? emitter : nullptr;
}

bool ParticleEmitter::initWithConfig(const ParticleConfig& config, const std::string& source) {
  return initShared(std::make_shared<const Effect>(config, source));
}

bool ParticleEmitter::initShared(std::shared_ptr<const Effect> effect) {
  if (!Node::init() || !effect) return false;
  effect_ = std::move(effect);
  setSeed(Random::next());
  const ParticleConfig& c = effect_->config;
  texture_ = c.texture.empty() ? nullptr : TextureCache::get().load(c.texture);
  if (!texture_) texture_ = softDot();
  if (c.additive) setBlendMode(BlendMode::Additive);
  resetSystem();
  return true;
}

const ParticleConfig& ParticleEmitter::getConfig() const { return effect_->config; }

const std::string& ParticleEmitter::getSource() const { return effect_->source; }

void ParticleEmitter::setSeed(uint32_t seed) {
  // Both invertible in the seed: two seeds never share a start or a key.
  randomCounter_ = mixed(seed, 0u);
  randomKey_ = mixed(seed + 0x9e3779b9u, 0u);
}

void ParticleEmitter::stopEmitting() { active_ = false; }

void ParticleEmitter::resetSystem() {
  used_ = 0;
  clock_ = 0.0;
  now_ = 0.0f;
  latestDeath_ = 0.0f;
  emitClock_ = 0.0f;
  emitBacklog_ = 0.0f;
  active_ = true;
}

int ParticleEmitter::getParticleCount() const { return countLiving(); }

int ParticleEmitter::countLiving() const {
  if (used_ == 0 || now_ >= latestDeath_) return 0;
  const float* const death = field(kDeath);
  int living = 0;
  for (int i = 0; i < used_; ++i) living += now_ < death[i] ? 1 : 0;
  return living;
}

// Start plus change per second times the age, the size kept from going below zero and the
// colours within 0..1: what stepping with those clamps gave, since each change keeps one sign
// and every start is within its bounds. The motion is exact: v0 + g t, p0 + v0 t + g t^2 / 2.
ParticleEmitter::Particle ParticleEmitter::particleAt(int slot) const {
  auto at = [this, slot](int f) { return field(f)[slot]; };
  const float age = now_ - at(kBirth);
  const Vec2 pull = effect_->config.gravity;
  const Vec2 start(at(kVelX), at(kVelY));
  Particle p;
  p.pos = Vec2(at(kPosX), at(kPosY)) + (start + pull * (0.5f * age)) * age;
  p.velocity = start + pull * age;
  p.life = at(kLife);
  p.age = age;
  p.sizeDelta = at(kSizeDelta);
  p.size = std::max(0.0f, at(kSize) + p.sizeDelta * age);
  p.colorDelta = ParticleColor{at(kRedDelta), at(kRedDelta + 1), at(kRedDelta + 2), at(kRedDelta + 3)};
  p.color = ParticleColor{clamp01(at(kRed) + p.colorDelta.r * age), clamp01(at(kRed + 1) + p.colorDelta.g * age),
                          clamp01(at(kRed + 2) + p.colorDelta.b * age), clamp01(at(kRed + 3) + p.colorDelta.a * age)};
  p.spinDelta = at(kSpinDelta);
  p.spin = at(kSpin) + p.spinDelta * age;
  return p;
}

std::vector<ParticleEmitter::Particle> ParticleEmitter::getParticles() const {
  std::vector<Particle> out;
  if (countLiving() == 0) return out;
  const float* const death = field(kDeath);
  for (int i = 0; i < used_; ++i) {
    if (now_ < death[i]) out.push_back(particleAt(i));
  }
  return out;
}

void ParticleEmitter::makeRoom(int count) {
  if (used_ + count <= slots_) return;
  compact();
  if (used_ + count <= slots_) return;
  // Most effects fill their capacity within a few frames: take it whole, up to a point.
  const int capacity = effect_->config.capacity;
  const int want = std::max(used_ + count, std::min(capacity, std::max(slots_ * 2, kFirstSlots)));
  std::unique_ptr<float[]> grown = StorePool::get().take(want);
  for (int f = 0; f < kFields && used_ > 0; ++f) {
    std::memcpy(grown.get() + static_cast<std::size_t>(f) * want, field(f), sizeof(float) * used_);
  }
  if (store_ && !StorePool::closed()) StorePool::get().give(slots_, std::move(store_));
  store_ = std::move(grown);
  slots_ = want;
}

void ParticleEmitter::compact() {
  if (used_ == 0) return;
  float* const base = store_.get();
  const std::size_t slots = static_cast<std::size_t>(slots_);
  const float* const death = field(kDeath);
  int kept = 0;
  for (int i = 0; i < used_; ++i) {
    if (!(now_ < death[i])) continue;
    if (kept != i) {
      for (std::size_t f = 0; f < kFields; ++f) base[f * slots + kept] = base[f * slots + i];
    }
    ++kept;
  }
  used_ = kept;
}

// Dates are moved back by the clock's reading; the dead go first, so none comes back to
// life by a rounding.
void ParticleEmitter::rebase() {
  compact();
  const float shift = now_;
  float* const birth = used_ > 0 ? field(kBirth) : nullptr;
  float* const death = used_ > 0 ? field(kDeath) : nullptr;
  for (int i = 0; i < used_; ++i) {
    birth[i] -= shift;
    death[i] -= shift;
  }
  latestDeath_ = used_ > 0 ? latestDeath_ - shift : 0.0f;
  clock_ = used_ > 0 ? clock_ - static_cast<double>(shift) : 0.0;
  now_ = static_cast<float>(clock_);
}

void ParticleEmitter::releaseStore() {
  if (store_ && !StorePool::closed()) StorePool::get().give(slots_, std::move(store_));
  store_.reset();
  slots_ = used_ = 0;
}

namespace {

void fill(float* at, float value, int count) {
  for (int i = 0; i < count; ++i) at[i] = value;
}

// base + var * (a uniform -1..1) into `count` floats, the counter going up by one a float.
void drawInto(float* at, float base, float var, uint32_t counter, uint32_t key, int count) {
  for (int i = 0; i < count; ++i) at[i] = base + var * uniformOf(mixed(counter + static_cast<uint32_t>(i), key));
}

}  // namespace

void ParticleEmitter::emit(int count) {
  makeRoom(count);
  const Effect& e = *effect_;
  const bool keepSize = e.config.sizeEnd < 0.0f;
  const std::size_t runs = static_cast<std::size_t>(slots_);
  const int first = used_;
  // Worked out field by field, in loops the compiler vectorises.
  float* const base = store_.get() + first;
  auto run = [base, runs](int f) { return base + static_cast<std::size_t>(f) * runs; };
  for (const int f : e.fills) fill(run(f), e.start[f], count);
  fill(run(kBirth), now_, count);
  // A particle with no life is still seen in the step it was born, as it always was: it is
  // gone from the first reading of the clock past its birth.
  const float firstAfter = std::nextafter(now_, HUGE_VALF);
  // Each field's draws start at the next multiple of four of the stream: the stream's
  // layout since seeded runs were first recorded, so they repeat particle for particle.
  const uint32_t drawsPerField = static_cast<uint32_t>(count + 3) & ~3u;
  uint32_t counter = randomCounter_;
  for (const Effect::Draw& d : e.draws) {
    drawInto(run(d.field), d.base, d.var, counter, randomKey_, count);
    counter += drawsPerField;
  }
  randomCounter_ = counter;

  float* const life = run(kLife);
  float* const death = run(kDeath);
  float* const vx = run(kVelX);
  float* const vy = run(kVelY);
  float* const size = run(kSize);
  float* const sizeDelta = run(kSizeDelta);
  float* const spin = run(kSpin);
  float* const spinDelta = run(kSpinDelta);
  for (int i = 0; i < count; ++i) {
    const float lived = std::max(0.0f, life[i]);
    const float inv = lived > 0.0f ? 1.0f / lived : 0.0f;
    life[i] = lived;
    death[i] = std::max(now_ + lived, firstAfter);
    float c = e.directionCos, s = e.directionSin;
    if (!e.fixedDirection) cosSinDegrees(vx[i], c, s);
    const float speed = vy[i];
    vx[i] = c * speed;
    vy[i] = s * speed;
    const float from = std::max(0.0f, size[i]);
    const float to = keepSize ? from : std::max(0.0f, sizeDelta[i]);
    size[i] = from;
    sizeDelta[i] = (to - from) * inv;
    for (int ch = 0; ch < 4; ++ch) {
      float* const start = run(kRed + ch) + i;
      float* const end = run(kRedDelta + ch) + i;
      const float a = clamp01(*start);
      *end = (clamp01(*end) - a) * inv;
      *start = a;
    }
    spinDelta[i] = (spinDelta[i] - spin[i]) * inv;
  }
  for (int i = 0; i < count; ++i) latestDeath_ = std::max(latestDeath_, death[i]);
  used_ += count;
}

// A step only moves the clock on: particles are worked out at their age when they are
// looked at, and a burst that is over is known from its latest death.
void ParticleEmitter::advanceClock(float dt) {
  clock_ += dt;
  now_ = static_cast<float>(clock_);
  if (used_ > 0 && now_ >= latestDeath_) used_ = 0;  // all gone: nothing to pack
  if (clock_ >= kRebaseSeconds) rebase();
}

void ParticleEmitter::simulate(float dt) {
  if (!(dt > 0.0f) || !std::isfinite(dt)) dt = 0.0f;  // backwards, endless or not a number: no time passes
  // The clock first, so a particle born this step is dated now and starts where it was born.
  advanceClock(dt);
  if (!active_) {
    if (used_ == 0 && store_) releaseStore();  // over: the store goes to the next effect
    return;
  }
  const ParticleConfig& c = effect_->config;
  float emitting = dt;
  if (c.emitSeconds >= 0.0f) emitting = std::min(dt, std::max(0.0f, c.emitSeconds - emitClock_));
  emitClock_ += dt;
  emitBacklog_ += c.rate * emitting;
  // The whole births owed, taken at once: exactly what taking them one by one left over, and
  // a step far longer than any frame owes at most a full emitter instead of counting for ever.
  int owed = 0;
  if (emitBacklog_ >= 1.0f) {
    const float whole = std::floor(emitBacklog_);
    emitBacklog_ = std::isfinite(whole) ? emitBacklog_ - whole : 0.0f;
    owed = whole < static_cast<float>(c.capacity) ? static_cast<int>(whole) : c.capacity;
  }
  // A full emitter skips the birth rather than saving it for later. The living are counted
  // only when the slots in use, the dead among them, could reach the capacity.
  int births = owed;
  if (used_ + owed > c.capacity) births = std::clamp(c.capacity - countLiving(), 0, owed);
  if (births > 0) emit(births);
  if (c.emitSeconds >= 0.0f && emitClock_ >= c.emitSeconds) active_ = false;
}

void ParticleEmitter::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void ParticleEmitter::onExit() { Node::onExit(); }

void ParticleEmitter::update(float dt) {
  simulate(dt);
  if (autoRemove_ && !active_ && used_ == 0 && getParent() != nullptr) {
    // Outlive this call: the frame pool lets go after the scheduler is done with us.
    retain();
    autorelease();
    removeFromParent(true);
  }
}

void ParticleEmitter::draw(Renderer& renderer, const Transform& world, float alpha) {
  if (used_ == 0 || !texture_ || alpha <= 0.0f) return;
  const Rgb& tint = getColor();
  const float* const death = field(kDeath);
  std::vector<Vertex> v;
  v.reserve(static_cast<std::size_t>(used_) * 6);
  for (int i = 0; i < used_; ++i) {
    if (!(now_ < death[i])) continue;
    const Particle p = particleAt(i);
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

void ParticleEmitter::describe(NodeInfo& info) const { info.picture = effect_->source; }

}  // namespace reef
