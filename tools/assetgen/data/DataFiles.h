#pragma once
// File access of the data stage. Nothing here throws: every failure comes back as false
// with a message that names the file.
#include <rapidjson/document.h>

#include <string>

namespace assetgen {
namespace data {

class DataFiles {
 public:
  static bool read(const std::string& path, std::string& bytes, std::string& error);
  // Creates the missing folders; replaces the file only if its bytes differ, so that an
  // unchanged output keeps its time stamp.
  static bool write(const std::string& path, const std::string& bytes, std::string& error);
  // Strict JSON (no comments, no trailing commas), as the game's reader is.
  static bool readJson(const std::string& path, rapidjson::Document& doc, std::string& error);
};

}  // namespace data
}  // namespace assetgen
