#pragma once
// A particle effect. It simulates on its own per-frame update while running, drawn or not,
// from its own random stream (seeded from the process random at creation), so a seeded
// run repeats itself. Particles live in the emitter's own space. A particle keeps only how
// it was born: what it looks like is worked out from its age when it is drawn or asked
// for, so a step costs the same however many are alive.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleConfig.h"

namespace reef {

class ParticleEmitter : public Node {
 public:
  // One particle as it stands. The emitter keeps its particles field by field, so this is
  // a copy (see getParticles).
  struct Particle {
    Vec2 pos;
    Vec2 velocity;
    float life = 0, age = 0;
    float size = 0, sizeDelta = 0;
    ParticleColor color, colorDelta;
    float spin = 0, spinDelta = 0;
  };

  // nullptr, logged, if the file is missing or not a property list. A missing texture
  // draws soft round dots. A file is read once per asset tree (see Files::lookupGeneration).
  static ParticleEmitter* create(const std::string& plistName);
  static ParticleEmitter* createWithConfig(const ParticleConfig& config);
  // Reads the file and decodes its picture now, so that the first emitter of it costs no
  // more than the next (and draws nothing from the random stream). False if it is missing.
  static bool preload(const std::string& plistName);
  bool initWithConfig(const ParticleConfig& config, const std::string& source);

  const ParticleConfig& getConfig() const;
  const std::string& getSource() const;
  // Restarts the random stream (tests and replays).
  void setSeed(uint32_t seed);
  // Removes itself from its parent once it has stopped emitting and every particle died.
  void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }
  void stopEmitting();
  // Clears the particles and starts emitting again.
  void resetSystem();
  bool isActive() const { return active_; }
  // Counted on the spot (tests and tools; the game never needs it).
  int getParticleCount() const;
  // The living, oldest first, as they stand now, copied out (tests and tools).
  std::vector<Particle> getParticles() const;
  // Slots held for particles, the dead not yet packed away included (tests: a long-running
  // effect must stay bounded).
  int getStoreSlots() const { return slots_; }
  // Moves the effect on by dt (called by the update while running).
  void simulate(float dt);

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void draw(Renderer& renderer, const Transform& world, float alpha) override;
  void describe(NodeInfo& info) const override;

 public:
  ParticleEmitter();
  ~ParticleEmitter() override;

  // The settings, and what a birth and a step need to know from them; one per effect file.
  struct Effect;

 private:
  bool initShared(std::shared_ptr<const Effect> effect);
  void advanceClock(float dt);
  int countLiving() const;
  Particle particleAt(int slot) const;
  void emit(int count);
  void makeRoom(int count);
  void compact();
  void rebase();
  void releaseStore();
  float* field(int which) const { return store_.get() + static_cast<std::size_t>(which) * slots_; }

  // Shared by every emitter of one effect file: a net's star copies nothing.
  std::shared_ptr<const Effect> effect_;
  Handle<Texture> texture_;
  // A stream of our own: a counter mixed with a key by a small integer hash, so a burst
  // draws in one plain loop. Hundreds of emitters live at once, each with its stream, and
  // seeding one must cost next to nothing.
  uint32_t randomCounter_ = 0;
  uint32_t randomKey_ = 0;
  // One block, a run of `slots_` floats per field, so a burst is worked out in vector
  // code. Slots below `used_` hold the living in birth order and the dead not yet packed
  // away; taken from a pool on the first birth, handed back once the effect is over.
  std::unique_ptr<float[]> store_;
  int slots_ = 0;
  int used_ = 0;
  // Births and deaths are dated on this clock, the time simulated since it was last moved
  // back to zero (see rebase). Summed in double, read in float.
  double clock_ = 0.0;
  float now_ = 0.0f;
  float latestDeath_ = 0.0f;  // once the clock reaches it every particle is gone
  float emitClock_ = 0.0f;    // time spent emitting
  float emitBacklog_ = 0.0f;  // fractional particles owed
  bool active_ = true;
  bool autoRemove_ = false;
};

}  // namespace reef
