/*
 * Loads a JSON file and reads typed values out of its objects, giving the caller's default when a
 * key is absent or has the wrong type. The getters share one lookup and differ only in their type
 * test. A JsonParams copies nothing: it refers into the rapidjson document, so the document must
 * outlive it and any views taken from it by object() or objects(), and must not be changed
 * meanwhile.
 */
#include "fonts/JsonParams.h"

#include <rapidjson/error/en.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace assetgen {

namespace {
const rapidjson::Value& emptyObject() {
  // Static so that views can go on referring to it after the call; it stands in wherever an object
  // was expected but not found.
  static const rapidjson::Value empty(rapidjson::kObjectType);
  return empty;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool loadJsonFile(const std::string& path, rapidjson::Document& doc, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  doc.Parse(bytes.c_str(), bytes.size());
  if (doc.HasParseError()) {
    error = path + ": JSON error at offset " + std::to_string(doc.GetErrorOffset()) + ": " +
            rapidjson::GetParseError_En(doc.GetParseError());
    return false;
  }
  // Without this test an array at the top level would look like an object with no keys, and the
  // caller would see defaults in place of an error.
  if (!doc.IsObject()) {
    error = path + ": the top level must be an object";
    return false;
  }
  return true;
}

// Both branches are lvalues of the same const type, so the member binds to a lasting object and
// not to a temporary.
JsonParams::JsonParams(const rapidjson::Value& object) : value_(object.IsObject() ? object : emptyObject()) {}

const rapidjson::Value* JsonParams::find(const char* key) const {
  // A lookup by iterator handles a missing key, where rapidjson's operator[] would assert.
  const auto it = value_.FindMember(key);
  return it == value_.MemberEnd() ? nullptr : &it->value;
}

bool JsonParams::has(const char* key) const { return find(key) != nullptr; }

double JsonParams::number(const char* key, double fallback) const {
  const rapidjson::Value* v = find(key);
  return v && v->IsNumber() ? v->GetDouble() : fallback;
}

int JsonParams::integer(const char* key, int fallback) const {
  const rapidjson::Value* v = find(key);
  // Only whole numbers written as such and within int range pass; 24.0 or "24" gives the fallback.
  return v && v->IsInt() ? v->GetInt() : fallback;
}

bool JsonParams::boolean(const char* key, bool fallback) const {
  const rapidjson::Value* v = find(key);
  return v && v->IsBool() ? v->GetBool() : fallback;
}

std::string JsonParams::text(const char* key, const std::string& fallback) const {
  const rapidjson::Value* v = find(key);
  return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : fallback;
}

// A missing key is not an error. The flag is only ever cleared, so a caller can set it to true
// once and pass it to several reads. "#ff800040" gives 255, 128, 0, 64; six digits give alpha 255.
Rgba JsonParams::color(const char* key, Rgba fallback, bool* ok) const {
  const rapidjson::Value* v = find(key);
  if (!v) return fallback;
  // A value that is not a string becomes empty text and then fails the length test.
  const std::string s = v->IsString() ? v->GetString() : std::string();
  int digits[8] = {0};
  bool good = (s.size() == 7 || s.size() == 9) && s[0] == '#';
  for (size_t i = 1; good && i < s.size(); ++i) {
    digits[i - 1] = hexDigit(s[i]);
    good = digits[i - 1] >= 0;
  }
  if (!good) {
    if (ok) *ok = false;
    return fallback;
  }
  Rgba c;
  c.r = static_cast<unsigned char>(digits[0] * 16 + digits[1]);
  c.g = static_cast<unsigned char>(digits[2] * 16 + digits[3]);
  c.b = static_cast<unsigned char>(digits[4] * 16 + digits[5]);
  c.a = s.size() == 9 ? static_cast<unsigned char>(digits[6] * 16 + digits[7]) : 255;
  return c;
}

std::vector<double> JsonParams::numbers(const char* key) const {
  std::vector<double> out;
  const rapidjson::Value* v = find(key);
  if (!v || !v->IsArray()) return out;
  for (const auto& e : v->GetArray()) {
    // Dropping an entry shifts the later ones down, so callers should check the size: [1, "x", 3]
    // comes back as 1, 3.
    if (e.IsNumber()) out.push_back(e.GetDouble());
  }
  return out;
}

std::vector<JsonParams> JsonParams::objects(const char* key) const {
  std::vector<JsonParams> out;
  const rapidjson::Value* v = find(key);
  if (!v || !v->IsArray()) return out;
  for (const auto& e : v->GetArray()) {
    if (e.IsObject()) out.emplace_back(e);
  }
  return out;
}

JsonParams JsonParams::object(const char* key) const {
  const rapidjson::Value* v = find(key);
  return JsonParams(v && v->IsObject() ? *v : emptyObject());
}

}  // namespace assetgen
