#pragma once
// One cubic bezier piece of a fish's swim, as the path action builds them.
#include "engine/Types.h"

struct _FishBezierConfig {
  reef::Vec2 endPosition;
  reef::Vec2 controlPoint1;
  reef::Vec2 controlPoint2;
};
