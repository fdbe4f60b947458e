#pragma once
// Reads one object of the authored path parameters. A required key that is missing or of
// the wrong type records an error naming the object and the key and yields zero, so a
// generator can read everything first and ask ok() once; the parser's own asserts are
// never reached.
#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace assetgen {
namespace data {

class DataParams {
 public:
  DataParams(const rapidjson::Value& object, std::string where);

  bool ok() const { return error_.empty(); }
  // The first problem met, "where: why".
  const std::string& error() const { return error_; }
  const std::string& where() const { return where_; }

  bool has(const char* key) const;
  double number(const char* key);
  double number(const char* key, double fallback);
  int integer(const char* key);
  int integer(const char* key, int fallback);
  std::string text(const char* key);
  // Exactly count numbers, e.g. a [lo, hi] range or a [u, v] offset.
  std::vector<double> numbers(const char* key, size_t count);
  // Same, with a fallback when the key is absent.
  std::vector<double> numbers(const char* key, const std::vector<double>& fallback);
  // One integer or a non-empty array of them.
  std::vector<int> integers(const char* key);
  // The objects of an array member, each reading as "where.key[i]".
  std::vector<DataParams> objects(const char* key);

  void fail(const std::string& why);

 private:
  const rapidjson::Value* find(const char* key);

  const rapidjson::Value* object_;
  std::string where_;
  std::string error_;
};

}  // namespace data
}  // namespace assetgen
