#pragma once
// Every action of the engine in one include: movement, turns and scales, fades, chains and
// repeats, easing, calls and self-removal. Each family has its own header as well.
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/FadeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/TurnActions.h"
