#pragma once
// What differs between the machines the engine runs on, kept here so that the game never
// asks. On the desktop these are plain calls. In the browser the writable folder lives in
// memory and is backed by the page's storage (IndexedDB): read in before the game starts,
// written back shortly after the store changes.
#include <functional>
#include <string>

namespace reef {

class Platform {
 public:
  // Calls ready() once the writable folder holds what was saved before (desktop: at once).
  // Browser: the folder is mounted on the page's storage and loaded first; storage that
  // cannot be used (private mode, blocked, full) is a log line, and the folder then lives
  // in memory only for this visit.
  static void prepareWritableFolder(const std::string& dir, std::function<void()> ready);
  // Something in the writable folder changed. Browser: the folder is written back within a
  // second, one write at a time, later changes joining the next write. Desktop: nothing.
  static void writableFolderChanged();
  // False while a change is not yet in the page's storage (always true on the desktop).
  static bool writableFolderSaved();
};

}  // namespace reef
