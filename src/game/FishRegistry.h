#pragma once
// The fishing screen's live fish by id (the id's low 32 bits), in ascending id order: the
// order nets, the bomb and the state dump walk them in. One flat list, so that a net's walk
// over every fish reads contiguous entries. It keeps no fish alive: the scene graph does.
#include <cstddef>
#include <utility>
#include <vector>

class FishWidget;

class FishRegistry {
 public:
  using Entry = std::pair<int, FishWidget*>;
  using value_type = Entry;
  using const_iterator = std::vector<Entry>::const_iterator;

  // Adds the fish, or puts it in the place of the one registered under the same key.
  void add(int key, FishWidget* fish);
  // Unregisters whatever fish has `key`; false when none has.
  bool remove(int key);
  // Unregisters `fish` only if it is the one under `key`; false otherwise.
  bool remove(int key, const FishWidget* fish);
  void clear() { entries.clear(); }

  // The fish under `key`, or nullptr.
  FishWidget* find(int key) const;
  size_t count(int key) const { return find(key) != nullptr ? 1 : 0; }
  size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
  const_iterator begin() const { return entries.begin(); }
  const_iterator end() const { return entries.end(); }

 private:
  std::vector<Entry>::iterator slot(int key);
  std::vector<Entry>::const_iterator slot(int key) const;

  std::vector<Entry> entries;  // ascending keys, one entry per key
};
