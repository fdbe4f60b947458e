#pragma once
// The persistent key-value store: one SQLite file (WAL) in the writable folder. Values are
// kept as text; an in-memory copy serves every read. Each set is written through at once
// (autocommit, synchronous=NORMAL), so a killed process loses nothing already set.
//
// Stored data is never thrown away: a file that is not a database or is corrupt is renamed
// aside ("<file>.corrupt-<epochseconds>") and a fresh store is started; a store that exists
// but cannot be written right now is opened read-only, or else kept in memory only, and is
// never overwritten with defaults.
#include <memory>
#include <string>

namespace reef {

class Store {
 public:
  static Store& get();

  // True when the file's values are available (read-write or read-only). False leaves the
  // store in memory only. Opening again closes the previous file first.
  bool open(const std::string& filePath);
  // Drops the connection and the in-memory copy.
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

  // A failed write is logged and retried by flush; the in-memory value changes regardless.
  void setString(const std::string& key, const std::string& value);
  void setBool(const std::string& key, bool value);
  void setInt(const std::string& key, int value);
  void setFloat(const std::string& key, float value);
  void setDouble(const std::string& key, double value);

  // Every set is already on disk when it succeeded; flush retries the ones that failed and
  // reports whether everything set so far is stored (false when not writable).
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
