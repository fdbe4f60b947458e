#pragma once
// The body every fish, bullet and net carries: a box that only reports contacts.
#include "engine/Body.h"
#include "engine/Types.h"

// Dynamic, gravity off, category, collision and contact-test masks all 1, so every pair of
// game bodies reaches the fishing screen's contact handler, which alone decides what counts.
reef::Body* createContactBody(const reef::Size& box);
