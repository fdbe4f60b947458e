#pragma once
// One cubic bezier piece of a fish's swim, as the path action builds them. The name is
// kept on purpose (docs/architecture.md).
#include "engine/core/Types.h"

struct _FishBezierConfig {
  reef::Vec2 endPosition;
  reef::Vec2 controlPoint1;
  reef::Vec2 controlPoint2;
};
