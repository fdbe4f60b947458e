#pragma once
// Reading the art tables from disk; the entries themselves are read through ParamSet.
#include <rapidjson/document.h>

#include <string>

namespace art {

// False with a line on stderr when the file is missing or not JSON.
bool loadJson(const std::string& path, rapidjson::Document& doc);

// The member if it is an array, else null.
const rapidjson::Value* array(const rapidjson::Value& obj, const char* key);

}  // namespace art
