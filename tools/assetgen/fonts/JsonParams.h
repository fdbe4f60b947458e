#pragma once
// Read-only view of one JSON object from the authored parameter files. Every getter takes a
// default and checks the type first, so a mistyped or missing key never trips the parser's
// asserts: it falls back and, where it matters, the caller reports it.
#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace assetgen {

// Parses a whole JSON file into doc; on failure error says why (file, offset, reason).
bool loadJsonFile(const std::string& path, rapidjson::Document& doc, std::string& error);

// Straight-alpha colour with 0..255 channels.
struct Rgba {
  unsigned char r = 0, g = 0, b = 0, a = 255;
};

class JsonParams {
 public:
  explicit JsonParams(const rapidjson::Value& object);

  bool has(const char* key) const;
  double number(const char* key, double fallback) const;
  int integer(const char* key, int fallback) const;
  bool boolean(const char* key, bool fallback) const;
  std::string text(const char* key, const std::string& fallback) const;
  // "#rrggbb" or "#rrggbbaa"; ok is cleared when the key is present but malformed.
  Rgba color(const char* key, Rgba fallback, bool* ok = nullptr) const;
  // A JSON array of numbers; missing or mistyped entries are dropped.
  std::vector<double> numbers(const char* key) const;
  // Child objects of an array member, in file order; non-objects are skipped.
  std::vector<JsonParams> objects(const char* key) const;
  // A nested object member, or an empty one when absent.
  JsonParams object(const char* key) const;
  // The raw member for shapes the getters do not cover; null when absent.
  const rapidjson::Value* member(const char* key) const { return find(key); }

 private:
  const rapidjson::Value* find(const char* key) const;
  const rapidjson::Value& value_;
};

}  // namespace assetgen
