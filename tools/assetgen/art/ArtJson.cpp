/*
 * Reads a whole file into memory, parses it with rapidjson and looks up array members. Lookups
 * return pointers into the document, so the document must outlive them and stay unchanged.
 */
#include "art/ArtJson.h"

#include <rapidjson/error/en.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace art {

namespace {

// The type test comes first because FindMember may only be called on an object.
const rapidjson::Value* find(const rapidjson::Value& obj, const char* key) {
  if (!obj.IsObject()) return nullptr;
  const auto it = obj.FindMember(key);
  return it == obj.MemberEnd() ? nullptr : &it->value;
}

}  // namespace

bool loadJson(const std::string& path, rapidjson::Document& doc) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "art: cannot read %s\n", path.c_str());
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string content = buffer.str();
  doc.Parse(content.c_str(), content.size());
  if (doc.HasParseError()) {
    std::fprintf(stderr, "art: %s is not valid JSON at offset %zu: %s\n", path.c_str(),
                 static_cast<size_t>(doc.GetErrorOffset()), rapidjson::GetParseError_En(doc.GetParseError()));
    return false;
  }
  return true;
}

// A missing key and a member of another type both give null.
const rapidjson::Value* array(const rapidjson::Value& obj, const char* key) {
  const rapidjson::Value* v = find(obj, key);
  return v && v->IsArray() ? v : nullptr;
}

}  // namespace art
