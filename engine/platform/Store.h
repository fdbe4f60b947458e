#pragma once
// The persistent key-value store: one SQLite file (WAL) in the writable folder. Values are
// kept as text; an in-memory copy serves every read. Each set is appended to the log at
// once (autocommit, synchronous=NORMAL, no waiting for locks), so a killed process loses
// nothing already set; checkpoints, truncating the log and retries run on a worker thread,
// never inside a frame.
//
// Stored data is never thrown away: a file that is not a database or is corrupt is renamed
// aside ("<file>.corrupt-<epochseconds>") and a fresh store is started. A store that can be
// read but not written right now (full disk, read-only folder, lock) is read with its log
// and retried; the latest values are stored as soon as the file takes them. A second copy
// of the game on the same folder (the folder is locked) gets a read-only view and stores
// nothing. A file deleted while the game runs is written anew from memory.
#include <memory>
#include <string>

namespace reef {

class Store {
 public:
  static Store& get();

  // True when the file's values are available (writable now or not). False leaves the
  // store in memory only (or waiting for a file it can create). Opening again closes the
  // previous file first.
  bool open(const std::string& filePath);
  // Drops the connection and the in-memory copy; the log is folded into the file.
  void close();

  bool isOpen() const;
  bool isWritable() const;
  const std::string& filePath() const;

  bool contains(const std::string& key) const;
  std::string getString(const std::string& key, const std::string& def = "") const;
  bool getBool(const std::string& key, bool def) const;
  int getInt(const std::string& key, int def) const;
  float getFloat(const std::string& key, float def) const;
  double getDouble(const std::string& key, double def) const;

  // A failed write is logged once and retried in the background and by flush; the
  // in-memory value changes regardless.
  void setString(const std::string& key, const std::string& value);
  void setBool(const std::string& key, bool value);
  void setInt(const std::string& key, int value);
  void setFloat(const std::string& key, float value);
  void setDouble(const std::string& key, double value);

  // Every set is already in the file when it succeeded, except one that met the worker
  // starting the log over, which the worker stores a moment later; flush retries the ones
  // that failed (without waiting for a lock) and reports whether everything set so far is
  // stored (false when not writable).
  bool flush();

  Store();
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace reef
