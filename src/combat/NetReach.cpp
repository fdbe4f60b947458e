/*
 * Draws the catch rule's random index: five candidates give 0 to 4.
 */
#include "combat/NetReach.h"

#include "engine/core/Random.h"

int NetReach::pick(size_t count) { return reef::Random::between(0, static_cast<int>(count) - 1); }
