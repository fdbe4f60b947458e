#pragma once
// A particle effect. It simulates on its own per-frame update while running, drawn or not,
// from its own random stream (seeded from the process random at creation), so a seeded
// run repeats itself. Particles live in the emitter's own space.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ParticleConfig.h"
#include "engine/Texture.h"

namespace reef {

class ParticleEmitter : public Node {
 public:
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
  bool initWithConfig(const ParticleConfig& config, const std::string& source);

  const ParticleConfig& getConfig() const { return *config_; }
  const std::string& getSource() const { return source_; }
  // Restarts the random stream (tests and replays).
  void setSeed(uint32_t seed);
  // Removes itself from its parent once it has stopped emitting and every particle died.
  void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }
  void stopEmitting();
  // Clears the particles and starts emitting again.
  void resetSystem();
  bool isActive() const { return active_; }
  int getParticleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& getParticles() const { return particles_; }
  // Steps the simulation by dt (called by the update while running).
  void simulate(float dt);

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void draw(Renderer& renderer, const Transform& world, float alpha) override;
  void describe(NodeInfo& info) const override;

 public:
  ParticleEmitter();

 private:
  bool initShared(std::shared_ptr<const ParticleConfig> config, const std::string& source);
  void emitOne();

  // Shared by every emitter of one effect file: a net's star copies nothing.
  std::shared_ptr<const ParticleConfig> config_;
  std::string source_;
  Handle<Texture> texture_;
  // A small generator of our own (PCG32): hundreds of emitters live at once, each with its
  // stream, and seeding one must cost next to nothing.
  uint64_t randomState_ = 0;
  std::vector<Particle> particles_;
  float emitClock_ = 0.0f;    // time spent emitting
  float emitBacklog_ = 0.0f;  // fractional particles owed
  bool active_ = true;
  bool autoRemove_ = false;
};

}  // namespace reef
