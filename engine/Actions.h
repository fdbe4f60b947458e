#pragma once
// Every action of the engine in one include: movement, turns and scales, fades, chains and
// repeats, easing, calls and self-removal. Each family has its own header as well.
#include "engine/CompositeActions.h"
#include "engine/EaseActions.h"
#include "engine/FadeActions.h"
#include "engine/InstantActions.h"
#include "engine/MoveActions.h"
#include "engine/TurnActions.h"
