#pragma once
// Runs count independent jobs on a few threads. Each job writes only its own outputs, so the
// results do not depend on the number of threads or the order in which jobs finish.
#include <cstddef>
#include <functional>

namespace art {

// True when every job returned true.
bool runParallel(size_t count, const std::function<bool(size_t)>& job);

}  // namespace art
