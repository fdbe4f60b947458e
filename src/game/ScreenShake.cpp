#include "game/ScreenShake.h"

#include <cmath>

reef::Vec2 ScreenShake::offsetAt(double now) const {
  if (!isRunning(now)) return reef::Vec2(0, 0);
  const double t = now - startedAt;
  const double fade = 1.0 - t / kSeconds;
  const double swing = kAmplitude * fade * fade;
  // Two unrelated frequencies, so the playfield wobbles rather than sliding on a line.
  return reef::Vec2(static_cast<float>(swing * std::sin(t * 2 * M_PI * 23.0)),
                    static_cast<float>(swing * 0.7 * std::sin(t * 2 * M_PI * 17.0 + 1.3)));
}
