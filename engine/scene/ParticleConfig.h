#pragma once
// The settings of a particle emitter, as read from a particle property list (the keys are
// listed in docs/particles.md). Angles in degrees counter-clockwise from the right, speeds
// in points per second, sizes in points, colours 0..1.
#include <string>

#include "engine/core/Types.h"
#include "engine/core/Value.h"

namespace reef {

struct ParticleColor {
  float r = 1, g = 1, b = 1, a = 1;
};

struct ParticleConfig {
  static constexpr float kKeep = -1.0f;  // sizeEnd: keep the start size; emitSeconds: forever

  std::string texture;
  int capacity = 100;
  float emitSeconds = kKeep;
  float rate = 10.0f;  // particles per second
  float life = 1.0f, lifeVar = 0.0f;
  float direction = 90.0f, directionVar = 0.0f;
  float speed = 0.0f, speedVar = 0.0f;
  Vec2 gravity;
  Vec2 spread;  // half extents of the emission box around the emitter
  float sizeStart = 8.0f, sizeStartVar = 0.0f;
  float sizeEnd = kKeep, sizeEndVar = 0.0f;
  ParticleColor colorStart, colorStartVar, colorEnd, colorEndVar;
  float spinStart = 0.0f, spinStartVar = 0.0f, spinEnd = 0.0f, spinEndVar = 0.0f;
  bool additive = false;

  // Missing keys keep their defaults; values out of range are clamped with a log line.
  static ParticleConfig fromDictionary(const ValueDict& dict, const std::string& source);
};

}  // namespace reef
