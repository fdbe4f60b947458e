#pragma once
// Reads a store file's values without SQLite touching the folder: the database image with
// every committed transaction of its write-ahead log laid over it, as a reader would see it.
// Used where the file can be read but not opened normally (a full disk, a read-only folder,
// a second copy of the game): nothing is created, locked or written.
#include <map>
#include <string>

namespace reef {

enum class SnapshotResult { Ok, Missing, Damaged, Unreadable };

// Values of the key-value table; `why` says what went wrong otherwise.
SnapshotResult readStoreSnapshot(const std::string& path, std::map<std::string, std::string>& values, std::string& why);

}  // namespace reef
