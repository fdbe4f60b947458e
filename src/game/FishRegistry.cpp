/*
 * Keeps fish pointers in a vector sorted by key, so a lookup is a binary search through slot().
 * Adding or removing can move entries, which makes iterators held by callers invalid.
 */
#include "game/FishRegistry.h"

#include <algorithm>

namespace {
constexpr auto kByKey = [](const FishRegistry::Entry& entry, int key) { return entry.first < key; };
}  // namespace

// Gives the first entry whose key is not below the given one, or end(); callers must still compare
// the key.
std::vector<FishRegistry::Entry>::iterator FishRegistry::slot(int key) {
  return std::lower_bound(entries.begin(), entries.end(), key, kByKey);
}

std::vector<FishRegistry::Entry>::const_iterator FishRegistry::slot(int key) const {
  return std::lower_bound(entries.begin(), entries.end(), key, kByKey);
}

void FishRegistry::add(int key, FishWidget* fish) {
  // Ids only grow, so a new fish nearly always goes at the end.
  if (entries.empty() || entries.back().first < key) {
    entries.emplace_back(key, fish);
    return;
  }
  const auto at = slot(key);
  if (at != entries.end() && at->first == key) {
    at->second = fish;
  } else {
    entries.insert(at, Entry(key, fish));
  }
}

bool FishRegistry::remove(int key) {
  const auto at = slot(key);
  if (at == entries.end() || at->first != key) return false;
  entries.erase(at);
  return true;
}

// The pointer test protects a newer fish that add() has put under the same key.
bool FishRegistry::remove(int key, const FishWidget* fish) {
  const auto at = slot(key);
  if (at == entries.end() || at->first != key || at->second != fish) return false;
  entries.erase(at);
  return true;
}

FishWidget* FishRegistry::find(int key) const {
  const auto at = slot(key);
  return at != entries.end() && at->first == key ? at->second : nullptr;
}
