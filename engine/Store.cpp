/*
 * Keeps string keys and values in a map and mirrors them to one SQLite table. Opening loads the
 * whole table, so getters read only the map; setters change the map first and then, if the file is
 * writable, write that one row at once. A key whose write fails is remembered until a later set or
 * flush gets it through. With no usable or writable file the same calls work from memory, and
 * changes last until the next open or close. Flags and numbers are stored as text and parsed when
 * read.
 */
#include "engine/Store.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sqlite3.h>
#include <strings.h>
#include <system_error>
#include <unistd.h>

#include "engine/Clock.h"
#include "engine/Log.h"

namespace reef {
namespace {

const char* const kTag = "store";
// A statement that meets another connection's lock blocks the caller up to about this long before
// it fails as busy.
constexpr int kBusyTimeoutMs = 200;

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Only Corrupt lets open replace the file. Unavailable is every other failure, such as a lock or
// missing permission, where the data may be intact.
enum class OpenOutcome { Ok, Corrupt, Unavailable };

OpenOutcome classify(int rc) {
  // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
  // 0xFF is 11, SQLITE_CORRUPT.
  const int primary = rc & 0xFF;
  if (primary == SQLITE_OK || primary == SQLITE_ROW || primary == SQLITE_DONE) return OpenOutcome::Ok;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return OpenOutcome::Corrupt;
  return OpenOutcome::Unavailable;
}

// With an error_code the check does not throw; a path that cannot be examined counts as absent.
bool fileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

// A path as the path part of a file: URI ('?', '#' and '%' would end or change it).
std::string uriEscaped(const std::string& path) {
  std::string out;
  for (const char c : path) {
    if (c == '?' || c == '#' || c == '%') {
      // Percent sign, two hex digits and the terminator: "a?b" becomes "a%3Fb".
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// The map is what callers see; the file follows it. upsert is declared after db, so it is
// finalized before the connection closes.
struct Store::Impl {
  std::string path;
  DbHandle db;
  StmtHandle upsert;
  bool writable = false;
  std::map<std::string, std::string> values;
  std::set<std::string> unsaved;  // keys whose last write did not reach the file

  // Leaves path alone, because open still needs it to move a damaged file aside after closing it.
  void reset() {
    upsert.reset();
    db.reset();
    writable = false;
    values.clear();
    unsaved.clear();
  }

  // Runs one statement; the first result column of the first row goes to firstValue.
  int exec(const char* sql, std::string* firstValue = nullptr) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db.get(), sql, -1, &raw, nullptr);
    StmtHandle stmt(raw);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    // Runs to the end even if just the first row is wanted, so an error in a later row is still
    // reported.
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      if (first && firstValue != nullptr) {
        const unsigned char* text = sqlite3_column_text(stmt.get(), 0);
        *firstValue = text != nullptr ? reinterpret_cast<const char*>(text) : "";
      }
      first = false;
    }
    // A finished statement becomes SQLITE_OK, so callers compare with one code. Without rows,
    // firstValue is left as it was.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  int loadAll(std::map<std::string, std::string>& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db.get(), "SELECT key, value FROM kv", -1, &raw, nullptr);
    StmtHandle stmt(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      const unsigned char* key = sqlite3_column_text(stmt.get(), 0);
      const unsigned char* value = sqlite3_column_text(stmt.get(), 1);
      // The table made here forbids null keys, but an existing kv table may have been declared
      // otherwise.
      if (key == nullptr) continue;
      out[reinterpret_cast<const char*>(key)] = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // One attempt at opening the file; on success db, writable and values are set.
  // immutable: a WAL store in a read-only folder cannot make its shared-memory file, so
  // SQLite is told nothing will change it while we read (we never write it then).
  int tryOpen(bool readOnly, bool immutable = false) {
    upsert.reset();
    db.reset();
    sqlite3* raw = nullptr;
    const int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const std::string name = immutable ? "file:" + uriEscaped(path) + "?immutable=1" : path;
    int rc = sqlite3_open_v2(name.c_str(), &raw, flags | (immutable ? SQLITE_OPEN_URI : 0), nullptr);
    db.reset(raw);  // closed by the handle even when the open failed
    if (rc != SQLITE_OK) return rc;
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);

    if (!readOnly) {
      std::string mode;
      // Opening does not read the file's content, so in a writable open a file that is no database
      // first shows up here, as an error code.
      if ((rc = exec("PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return rc;
      // In WAL mode this syncs at checkpoints rather than on every commit: a power cut may lose
      // the latest writes but does not damage the file.
      if ((rc = exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return rc;
      if ((rc = exec("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)")) !=
          SQLITE_OK)
        return rc;
    }
    std::string check;
    if ((rc = exec("PRAGMA quick_check", &check)) != SQLITE_OK) return rc;
    // quick_check reports damage as text in its rows while the statement itself succeeds.
    // Returning SQLITE_CORRUPT sends both kinds of damage down the same path in open.
    if (check != "ok") return SQLITE_CORRUPT;

    // Read into a local first, so a load that breaks off halfway leaves values untouched.
    std::map<std::string, std::string> loaded;
    if ((rc = loadAll(loaded)) != SQLITE_OK) return rc;

    // SQLite may grant a read-only connection when asked for a writable one, so the connection
    // itself is asked.
    writable = !readOnly && sqlite3_db_readonly(db.get(), "main") == 0;
    if (writable) {
      sqlite3_stmt* stmt = nullptr;
      rc = sqlite3_prepare_v2(db.get(),
                              "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                              -1, &stmt, nullptr);
      upsert.reset(stmt);
      // Without the upsert nothing can be saved, but the loaded values are good, so the open still
      // succeeds as read-only.
      if (rc != SQLITE_OK) writable = false;
    }
    values = std::move(loaded);
    return SQLITE_OK;
  }

  // The connection must be closed before this. For a stamp of 5, "s.db" becomes "s.db.corrupt-5"
  // and its log "s.db.corrupt-5-wal", so SQLite's naming still pairs them.
  bool moveAside() {
    const std::string stamp = ".corrupt-" + std::to_string(Clock::epochSeconds());
    std::string aside = path + stamp;
    // rename would replace an existing file, so a second damaged store with the same stamp gets
    // "-1", the next "-2".
    for (int n = 1; fileExists(aside); ++n) aside = path + stamp + "-" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
      logError(kTag, "cannot move damaged store %s aside: %s", path.c_str(), std::strerror(errno));
      return false;
    }
    // The journal files belong to the damaged file; keep them beside it, never reuse them.
    for (const char* suffix : {"-wal", "-shm"}) {
      const std::string side = path + suffix;
      if (fileExists(side)) std::rename(side.c_str(), (aside + suffix).c_str());
    }
    logError(kTag, "store %s is damaged; kept as %s, starting a fresh store", path.c_str(), aside.c_str());
    return true;
  }

  // Needs a prepared upsert, so call it only while writable is true.
  bool writeThrough(const std::string& key, const std::string& value) {
    sqlite3_stmt* stmt = upsert.get();
    // A statement must be reset before new values can be bound to it.
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    // Resetting right after the step ends the statement, so it holds no lock between writes. The
    // result is already in rc.
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
      logError(kTag, "write of \"%s\" failed: %s", key.c_str(), sqlite3_errstr(rc));
      return false;
    }
    return true;
  }

  void set(const std::string& key, std::string value) {
    auto it = values.find(key);
    // An equal value costs no write, unless its last write failed: then setting it again is a
    // retry.
    if (it != values.end() && it->second == value && unsaved.count(key) == 0) return;
    if (it == values.end()) it = values.emplace(key, std::string()).first;
    it->second = std::move(value);
    // Nothing goes into unsaved here, as flush gives up before looking at it when the store is not
    // writable.
    if (!writable) return;
    if (writeThrough(key, it->second)) {
      unsaved.erase(key);
    } else {
      unsaved.insert(key);
    }
  }

  // The pointer leads into the map and is good until that key is set again or the store is reset.
  const std::string* find(const std::string& key) const {
    const auto it = values.find(key);
    return it != values.end() ? &it->second : nullptr;
  }
};

Store& Store::get() {
  static Store store;
  return store;
}

Store::Store() : impl_(std::make_unique<Impl>()) {}

Store::~Store() = default;

// True means the file's values were loaded, perhaps read-only; false means the store starts empty
// in memory. Tries a writable open, once more with a fresh file if the old one was damaged, then a
// read-only one.
bool Store::open(const std::string& filePath) {
  Impl& s = *impl_;
  // Values of an earlier store go even if this open fails, including changes that never reached a
  // file.
  s.reset();
  s.path = filePath;
  if (filePath.empty()) {
    logError(kTag, "no store file given; values stay in memory only");
    return false;
  }
  const std::filesystem::path parent = std::filesystem::path(filePath).parent_path();
  if (!parent.empty()) {
    std::error_code error;
    // A failure is not checked here: if the folder is missing, the open below fails and logs it.
    std::filesystem::create_directories(parent, error);
  }

  int rc = s.tryOpen(false);
  if (classify(rc) == OpenOutcome::Corrupt) {
    s.reset();
    if (!s.moveAside()) {
      logError(kTag, "values stay in memory only");
      return false;
    }
    rc = s.tryOpen(false);
  }
  if (rc == SQLITE_OK) {
    if (!s.writable) logWarn(kTag, "store %s is read-only; changes stay in memory", filePath.c_str());
    logInfo(kTag, "store %s: %zu values", filePath.c_str(), s.values.size());
    return true;
  }

  // Locked or not permitted: the data may be fine, so only read it, never replace it.
  logWarn(kTag, "store %s cannot be opened for writing: %s", filePath.c_str(), sqlite3_errstr(rc));
  int readRc = s.tryOpen(true);
  // Only for a folder nobody can write: in a writable one a lock means a live writer, and
  // reading past it could see half a transaction.
  const std::string folder = parent.empty() ? std::string(".") : parent.string();
  if ((readRc & 0xFF) == SQLITE_CANTOPEN && ::access(folder.c_str(), W_OK) != 0) readRc = s.tryOpen(true, true);
  if (readRc == SQLITE_OK) {
    logWarn(kTag, "store %s opened read-only (%zu values); changes stay in memory", filePath.c_str(),
            s.values.size());
    return true;
  }
  // A failed attempt can leave a connection behind; dropping it makes isOpen false.
  s.reset();
  logError(kTag, "store %s cannot be read either (%s); values stay in memory only", filePath.c_str(),
           sqlite3_errstr(readRc));
  return false;
}

// Does not retry failed writes: keys still unsaved are lost, so flush comes first. filePath keeps
// its answer.
void Store::close() { impl_->reset(); }

bool Store::isOpen() const { return impl_->db != nullptr; }

bool Store::isWritable() const { return impl_->writable; }

const std::string& Store::filePath() const { return impl_->path; }

bool Store::contains(const std::string& key) const { return impl_->find(key) != nullptr; }

std::string Store::getString(const std::string& key, const std::string& def) const {
  const std::string* value = impl_->find(key);
  return value != nullptr ? *value : def;
}

bool Store::getBool(const std::string& key, bool def) const {
  const std::string* value = impl_->find(key);
  if (value == nullptr) return def;
  // The match is exact, so "True" or "yes" falls through to the warning and the default.
  if (*value == "true" || *value == "1") return true;
  if (*value == "false" || *value == "0") return false;
  logWarn(kTag, "\"%s\" holds \"%s\", not a flag; using the default", key.c_str(), value->c_str());
  return def;
}

int Store::getInt(const std::string& key, int def) const {
  const std::string* value = impl_->find(key);
  if (value == nullptr) return def;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would reject
  // a good number.
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(value->c_str(), &end, 10);
  // Parsing wide and then checking the range turns away "2147483648"; the end check turns away
  // "12px" and "3.5". Empty text needs its own test, since it parses as 0 with nothing left over.
  if (value->empty() || *end != '\0' || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) {
    logWarn(kTag, "\"%s\" holds \"%s\", not an int; using the default", key.c_str(), value->c_str());
    return def;
  }
  return static_cast<int>(parsed);
}

double Store::getDouble(const std::string& key, double def) const {
  const std::string* value = impl_->find(key);
  if (value == nullptr) return def;
  char* end = nullptr;
  const double parsed = std::strtod(value->c_str(), &end);
  // "1e999" parses to infinity and "nan" to a NaN; both give the default.
  if (value->empty() || *end != '\0' || !std::isfinite(parsed)) {
    logWarn(kTag, "\"%s\" holds \"%s\", not a number; using the default", key.c_str(), value->c_str());
    return def;
  }
  return parsed;
}

float Store::getFloat(const std::string& key, float def) const {
  const double parsed = getDouble(key, static_cast<double>(def));
  return static_cast<float>(parsed);
}

void Store::setString(const std::string& key, const std::string& value) { impl_->set(key, value); }

void Store::setBool(const std::string& key, bool value) { impl_->set(key, value ? "true" : "false"); }

void Store::setInt(const std::string& key, int value) { impl_->set(key, std::to_string(value)); }

void Store::setFloat(const std::string& key, float value) {
  char text[32];
  // Nine significant digits bring any finite float back exactly: 0.1f is stored as "0.100000001".
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  impl_->set(key, text);
}

void Store::setDouble(const std::string& key, double value) {
  char text[32];
  // A double needs 17 digits for the same round trip; the longest text, with sign and exponent, is
  // 24 characters and fits.
  std::snprintf(text, sizeof text, "%.17g", value);
  impl_->set(key, text);
}

// Retries just the keys whose last write failed. True means none is left, also when there was
// nothing to do.
bool Store::flush() {
  Impl& s = *impl_;
  if (!s.writable) return false;
  for (auto it = s.unsaved.begin(); it != s.unsaved.end();) {
    const std::string* value = s.find(*it);
    if (value == nullptr || s.writeThrough(*it, *value)) {
      // erase returns the next key, so the walk goes on; a key that fails again stays for the next
      // flush.
      it = s.unsaved.erase(it);
    } else {
      ++it;
    }
  }
  return s.unsaved.empty();
}

}  // namespace reef
