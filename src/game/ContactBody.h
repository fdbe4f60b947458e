#pragma once
// The bodies fish, bullets and nets carry: boxes that only report contacts.
#include <cstdint>

#include "engine/core/Types.h"
#include "engine/physics/Body.h"

// The fishing screen's handler counts only a bullet meeting a fish, so pairs of two fish or
// two bullets never reach it: each kind shares a group, which the world skips outright.
constexpr uint32_t kFishGroup = 1;
constexpr uint32_t kBulletGroup = 2;

// Dynamic, gravity off, category, collision and contact-test masks all 1, so every pair of
// bodies from different groups reaches the fishing screen's contact handler, which alone
// decides what counts.
reef::Body* createContactBody(const reef::Size& box, uint32_t group = 0);
// A net's body marks where it is and meets nothing: no pair with a net ever counts, and
// nets pile up where a storm of shots lands.
reef::Body* createNetBody(const reef::Size& box);
