#pragma once
// Localized text: ".property" tables looked up by key, loaded on first use and cached.
// A table file is a sequence of "key" = "value"; records (see readStringMapFromString).
// A missing table gives its file name back and a missing key gives the key, so a
// forgotten text shows up on screen instead of breaking anything.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TextUtils {
 public:
  using StringMap = std::map<std::string, std::string>;

  // Created on first use; creation also seeds the effects' 48-bit stream (the coin
  // scatter's) with the current time in seconds, unless the run was given a seed.
  static TextUtils* getInstance();

  // localized: the table name gets "." + the language suffix ("configs/text.property.en_US").
  std::string getLocalString(const std::string& table, const std::string& key, bool localized);
  // None when the file cannot be read.
  std::unique_ptr<StringMap> readStringFileToMap(const std::string& fileName) const;
  std::unique_ptr<StringMap> loadFile(const std::string& fileName) const;
  // Cut at every double quote: piece 4k+1 is a key, piece 4k+3 its value; no escapes,
  // no trimming; a later duplicate key wins.
  static std::unique_ptr<StringMap> readStringMapFromString(const std::string& text);
  void clearTextCache();

  std::string getLocalUIString(const std::string& key);
  // "" instead of the key when the key is not found.
  std::string getHttpConfigString(const std::string& key);
  std::string getPayConfigString(const std::string& key);

  // The integers (atoi) of the pieces between separators; none for an empty separator.
  static std::vector<int> split(const std::string& text, const std::string& separator);
  // Writes the integers of the pieces into out[0], out[1], ..., at most capacity of them.
  static void getPlistRang(const std::string& text, const std::string& separator, int* out, std::size_t capacity);
  // Removes leading and trailing space characters (only ' ').
  static void trim(std::string& text);
  static bool STR_CMP(const std::string& a, const std::string& b);
  // Uniform in [min(a, b), max(a, b)] from the 48-bit generator.
  static int Random(int a, int b);
  // Reseeds the 48-bit generator with the current time (unless the run was given a seed);
  // a draw mod the integer part of limit (0 when that is below 1).
  static int RandNext(double limit);
  // Part of the text helpers' surface the game was designed with; it has no effect and
  // nothing calls it.
  static void ConvertCoin(int64_t amount);

 private:
  TextUtils();
  std::map<std::string, std::unique_ptr<StringMap>> cache;
  std::set<std::string> reportedMissing;  // each missing table is warned about once
};
