/*
 * Moves whole files between disk and strings in binary mode. Writing and JSON parsing both start
 * from the same read, so outputs are compared, and parse errors located, by exact bytes. A bool
 * tells success, and the caller's error text is filled on failure.
 */
#include "data/DataFiles.h"

#include <rapidjson/error/en.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace assetgen {
namespace data {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool DataFiles::read(const std::string& path, std::string& bytes, std::string& error) {
  // unique_ptr skips its deleter for a null pointer, so a failed open does not reach fclose.
  FileHandle f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    error = path + ": cannot be opened";
    return false;
  }
  bytes.clear();
  char buffer[16384];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) bytes.append(buffer, n);
  // fread returns 0 at the end of the file and on failure alike; ferror tells them apart.
  if (std::ferror(f.get())) {
    error = path + ": read error";
    return false;
  }
  return true;
}

bool DataFiles::write(const std::string& path, const std::string& bytes, std::string& error) {
  std::string existing;
  std::string ignored;
  // A missing or unreadable file simply counts as different, so its message is dropped.
  if (read(path, existing, ignored) && existing == bytes) return true;

  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (ec) {
    error = parent.string() + ": cannot create the folder (" + ec.message() + ")";
    return false;
  }
  FileHandle f(std::fopen(path.c_str(), "wb"));
  if (!f) {
    error = path + ": cannot be written";
    return false;
  }
  // The flush pushes out buffered bytes while a failure can still be reported; the closer ignores
  // the result of fclose.
  if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size() || std::fflush(f.get()) != 0) {
    error = path + ": write error";
    return false;
  }
  return true;
}

bool DataFiles::readJson(const std::string& path, rapidjson::Document& doc, std::string& error) {
  std::string text;
  if (!read(path, text, error)) return false;
  doc.Parse<rapidjson::kParseFullPrecisionFlag>(text.c_str(), text.size());
  if (doc.HasParseError()) {
    error = path + ": JSON error at byte " + std::to_string(doc.GetErrorOffset()) + ": " +
            rapidjson::GetParseError_En(doc.GetParseError());
    return false;
  }
  return true;
}

}  // namespace data
}  // namespace assetgen
