/*
 * Wraps one JSON object in typed getters that record a problem and carry on. A getter looks its
 * key up through find, checks the type and otherwise returns a neutral value, so the caller must
 * ask ok() before trusting what it read. The overloads with a fallback excuse only an absent key;
 * a present key of the wrong type still fails.
 */
#include "data/DataParams.h"

namespace assetgen {
namespace data {

// Only a pointer to the value is kept, so the JSON document must outlive this reader, its copies
// and the children made by objects().
DataParams::DataParams(const rapidjson::Value& object, std::string where) : object_(&object), where_(std::move(where)) {
  if (!object.IsObject()) fail("must be a JSON object");
}

void DataParams::fail(const std::string& why) {
  // The first message wins; later calls leave it as it is.
  if (error_.empty()) error_ = where_ + ": " + why;
}

bool DataParams::has(const char* key) const {
  return object_->IsObject() && object_->FindMember(key) != object_->MemberEnd();
}

const rapidjson::Value* DataParams::find(const char* key) {
  // The constructor has already recorded that the value is no object, so nothing is added here.
  if (!object_->IsObject()) return nullptr;
  const auto it = object_->FindMember(key);
  if (it == object_->MemberEnd()) {
    fail(std::string("\"") + key + "\" is missing");
    return nullptr;
  }
  return &it->value;
}

double DataParams::number(const char* key) {
  const rapidjson::Value* v = find(key);
  if (v == nullptr) return 0.0;
  if (!v->IsNumber()) {
    fail(std::string("\"") + key + "\" must be a number");
    return 0.0;
  }
  return v->GetDouble();
}

double DataParams::number(const char* key, double fallback) { return has(key) ? number(key) : fallback; }

int DataParams::integer(const char* key) {
  const rapidjson::Value* v = find(key);
  if (v == nullptr) return 0;
  // IsInt also refuses 3.0, which the parser stores as a double, and whole numbers beyond the
  // range of int.
  if (!v->IsInt()) {
    fail(std::string("\"") + key + "\" must be an integer");
    return 0;
  }
  return v->GetInt();
}

int DataParams::integer(const char* key, int fallback) { return has(key) ? integer(key) : fallback; }

std::string DataParams::text(const char* key) {
  const rapidjson::Value* v = find(key);
  if (v == nullptr) return "";
  if (!v->IsString()) {
    fail(std::string("\"") + key + "\" must be a string");
    return "";
  }
  return std::string(v->GetString(), v->GetStringLength());
}

std::vector<double> DataParams::numbers(const char* key, size_t count) {
  // Sized before any check, so a caller may index all count elements even after a failure.
  std::vector<double> out(count, 0.0);
  const rapidjson::Value* v = find(key);
  if (v == nullptr) return out;
  if (!v->IsArray() || v->Size() != count) {
    fail(std::string("\"") + key + "\" must be an array of " + std::to_string(count) + " numbers");
    return out;
  }
  for (rapidjson::SizeType i = 0; i < v->Size(); ++i) {
    if (!(*v)[i].IsNumber()) {
      fail(std::string("\"") + key + "\" must hold numbers only");
      return out;
    }
    out[i] = (*v)[i].GetDouble();
  }
  return out;
}

std::vector<double> DataParams::numbers(const char* key, const std::vector<double>& fallback) {
  return has(key) ? numbers(key, fallback.size()) : fallback;
}

std::vector<int> DataParams::integers(const char* key) {
  std::vector<int> out;
  const rapidjson::Value* v = find(key);
  if (v == nullptr) return out;
  if (v->IsInt()) {
    out.push_back(v->GetInt());
    return out;
  }
  if (!v->IsArray() || v->Empty()) {
    fail(std::string("\"") + key + "\" must be an integer or a non-empty array of integers");
    return out;
  }
  for (rapidjson::SizeType i = 0; i < v->Size(); ++i) {
    if (!(*v)[i].IsInt()) {
      fail(std::string("\"") + key + "\" must hold integers only");
      return {};
    }
    out.push_back((*v)[i].GetInt());
  }
  return out;
}

std::vector<DataParams> DataParams::objects(const char* key) {
  std::vector<DataParams> out;
  const rapidjson::Value* v = find(key);
  if (v == nullptr) return out;
  if (!v->IsArray()) {
    fail(std::string("\"") + key + "\" must be an array of objects");
    return out;
  }
  for (rapidjson::SizeType i = 0; i < v->Size(); ++i) {
    // Each child keeps its own error, which does not flow back into this reader, so callers check
    // every child. An element that is not an object is still added and fails in its own
    // constructor.
    out.emplace_back((*v)[i], where_ + "." + key + "[" + std::to_string(i) + "]");
  }
  return out;
}

}  // namespace data
}  // namespace assetgen
