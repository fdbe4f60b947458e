/*
 * Spreads numbered jobs over at most eight threads, the caller's included; each worker takes the
 * next index from a shared atomic counter.
 */
#include "art/ParallelRun.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace art {

bool runParallel(size_t count, const std::function<bool(size_t)>& job) {
  // Uses char because vector<bool> packs bits, and threads writing neighbouring results would then
  // race.
  std::vector<char> ok(count, 0);
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i = next++; i < count; i = next++) ok[i] = job(i) ? 1 : 0;
  };
  const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
  const size_t threads = std::min<size_t>(std::min(hw, 8u), std::max<size_t>(count, 1));
  std::vector<std::thread> pool;
  for (size_t i = 1; i < threads; ++i) pool.emplace_back(worker);
  worker();
  for (auto& th : pool) th.join();
  return std::all_of(ok.begin(), ok.end(), [](char c) { return c != 0; });
}

}  // namespace art
