/*
 * Finds and reads game files through one shared object, and builds the paths for what the game
 * stores. A relative name goes through fullPath, which answers from a table of earlier hits or
 * runs search over the search paths and then the asset root; the readers start from that path.
 * Hits are stored only while the writable folder and the asset folders lie apart. Setting the
 * root, the search paths or the writable folder ends in changed(), which empties the table and
 * raises the generation.
 */
#include "engine/platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/core/Log.h"

namespace reef {
namespace {

const char* const kTag = "files";

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// stat follows symbolic links, so a link to a regular file counts; folders, devices and failed
// calls give false.
bool isRegularFile(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string withSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir.push_back('/');
  return dir;
}

// Absolute and without "." or ".." parts, so two folders can be compared by prefix;
// "" if the file system cannot say.
std::string comparable(const std::string& dir) {
  // weakly_canonical resolves links in the part of the path that exists, so a folder not created
  // yet can still be compared. The closing slash keeps "/data/game/" from matching as a prefix of
  // "/data/game2/".
  std::error_code error;
  const std::filesystem::path made =
      std::filesystem::weakly_canonical(std::filesystem::absolute(dir.empty() ? "." : dir, error), error);
  if (error) return "";
  return withSlash(made.lexically_normal().string());
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// A relative value in either variable is passed over, and with neither usable the working
// directory serves.
std::string defaultWritableFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return withSlash(data) + "fishgame/";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return withSlash(home) + ".local/share/fishgame/";
  return "./";
}

}  // namespace

Files& Files::get() {
  static Files files;
  return files;
}

Files::Files() : writableFolder_(defaultWritableFolder()) {}

void Files::setAssetRoot(const std::string& dir) {
  // Held absolute: a full path handed back and looked up again (the formation folder is
  // found that way) must not be joined to a relative root a second time.
  std::error_code error;
  const std::filesystem::path absolute = dir.empty() ? std::filesystem::path() : std::filesystem::absolute(dir, error);
  assetRoot_ = dir.empty() || error ? dir : absolute.lexically_normal().string();
  // "/work/assets/" is kept as "/work/assets", while a lone "/" stays whole.
  if (assetRoot_.size() > 1 && assetRoot_.back() == '/') assetRoot_.pop_back();
  changed();
}

const std::string& Files::assetRoot() const { return assetRoot_; }

void Files::setSearchPaths(const std::vector<std::string>& paths) {
  searchPaths_ = paths;
  changed();
}

const std::vector<std::string>& Files::searchPaths() const { return searchPaths_; }

void Files::forgetLookups() { changed(); }

void Files::changed() {
  lookups_.clear();
  // The overlap answer depends on the same folders as the lookups, so it is worked out again on
  // the next request.
  remembers_ = -1;
  ++generation_;
}

bool Files::remembersLookups() const {
  if (remembers_ >= 0) return remembers_ != 0;
  const std::string writable = comparable(writableFolder_);
  bool apart = !writable.empty();
  std::vector<std::string> dirs;
  for (const std::string& entry : searchPaths_) {
    // Must build folders the same way as search(), or the overlap test would judge other folders
    // than the ones searched.
    dirs.push_back(!entry.empty() && entry.front() == '/' ? entry : joinPath(assetRoot_, entry));
  }
  dirs.push_back(assetRoot_);
  for (const std::string& dir : dirs) {
    const std::string assets = comparable(dir);
    // Tests both directions, since either folder may hold the other; a folder that cannot be
    // resolved counts as overlapping, which only costs repeated lookups.
    if (assets.empty() || startsWith(assets, writable) || startsWith(writable, assets)) apart = false;
  }
  remembers_ = apart ? 1 : 0;
  return apart;
}

std::string Files::fullPath(const std::string& name) const {
  if (name.empty()) return "";
  // Absolute names are how stored files are reached: never remembered.
  if (name.front() == '/') return isRegularFile(name) ? name : "";
  const auto known = lookups_.find(name);
  if (known != lookups_.end()) return known->second;
  std::string found = search(name);
  // Misses are asked again: a table that appears later (written or fetched) must be seen.
  if (!found.empty() && remembersLookups()) lookups_.emplace(name, found);
  return found;
}

std::string Files::search(const std::string& name) const {
  // The first hit wins, so a file under an earlier entry hides one of the same name under a later
  // entry or the root.
  for (const std::string& entry : searchPaths_) {
    const std::string dir = !entry.empty() && entry.front() == '/' ? entry : joinPath(assetRoot_, entry);
    const std::string candidate = joinPath(dir, name);
    if (isRegularFile(candidate)) return candidate;
  }
  const std::string atRoot = joinPath(assetRoot_, name);
  return isRegularFile(atRoot) ? atRoot : "";
}

bool Files::exists(const std::string& name) const { return !fullPath(name).empty(); }

int Files::openRegularFile(const std::string& path) {
  // O_NONBLOCK lets the open of a FIFO return without waiting for a writer. The type is then
  // checked on the descriptor, so the file tested is the very file opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    // Set after close, which may change errno itself.
    errno = EINVAL;
    return -1;
  }
  return fd;
}

bool Files::readBytes(const std::string& name, std::string& out) const {
  out.clear();
  const std::string path = fullPath(name);
  if (path.empty()) return false;
  // Opened as a regular file: what the lookup saw may have been swapped for a FIFO since.
  const int fd = openRegularFile(path);
  // On success the stream owns the descriptor and closes it; only when fdopen fails must it be
  // closed by hand.
  const FileHandle file(fd >= 0 ? ::fdopen(fd, "rb") : nullptr);
  if (!file) {
    if (fd >= 0) ::close(fd);
    logWarn(kTag, "cannot open %s: %s", path.c_str(), errno == EINVAL ? "not a regular file" : std::strerror(errno));
    return false;
  }
  char buffer[64 * 1024];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) out.append(buffer, got);
  // fread returns 0 both at the end and on an error, so ferror tells them apart; a partly read
  // file is dropped rather than passed on.
  if (std::ferror(file.get())) {
    logWarn(kTag, "read error in %s", path.c_str());
    out.clear();
    return false;
  }
  return true;
}

// The result of readBytes can be ignored because it leaves the text empty on failure; an empty
// file therefore looks the same as a missing one.
std::string Files::readText(const std::string& name) const {
  std::string text;
  readBytes(name, text);
  return text;
}

bool Files::readDictionary(const std::string& name, ValueDict& out) const {
  out.clear();
  std::string xml;
  if (!readBytes(name, xml)) return false;
  if (!parsePlist(xml, out)) {
    logWarn(kTag, "%s is not a property list", name.c_str());
    return false;
  }
  return true;
}

void Files::setWritableFolder(const std::string& dir) {
  writableFolder_ = withSlash(dir.empty() ? std::string(".") : dir);
  std::error_code error;
  std::filesystem::create_directories(writableFolder_, error);
  if (error) logError(kTag, "cannot create writable folder %s: %s", writableFolder_.c_str(), error.message().c_str());
  changed();  // it may now share the asset tree
}

std::string Files::writableFolder() const { return writableFolder_; }

std::string Files::writablePath(const std::string& relative) const {
  if (relative.empty() || relative.front() == '/') {
    logWarn(kTag, "refused writable name \"%s\"", relative.c_str());
    return "";
  }
  // Check every path part, so "a/../../x" is refused as well as "../x".
  size_t start = 0;
  // For "a/../../x" the first pass takes "a" and the second finds ".." at index 2 and refuses.
  // Whole parts are compared, so "..x" passes. With "a/" the start reaches the size, the empty
  // last part is checked, and the next start ends the loop.
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    if (relative.compare(start, end - start, "..") == 0) {
      logWarn(kTag, "refused writable name \"%s\"", relative.c_str());
      return "";
    }
    start = end + 1;
  }
  return writableFolder_ + relative;
}

}  // namespace reef
