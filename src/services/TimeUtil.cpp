/*
 * Forwards requests for the date, milliseconds and seconds to reef's clock, keeping no state.
 */
#include "services/TimeUtil.h"

#include "engine/core/Clock.h"

std::string TimeUtil::getCurrentTimeStr() { return reef::Clock::today(); }

uint64_t TimeUtil::getCurrentMillisTime() { return reef::Clock::epochMillis(); }

int64_t TimeUtil::getCurrentTime() { return reef::Clock::epochSeconds(); }
