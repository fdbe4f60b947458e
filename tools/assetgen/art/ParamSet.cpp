/*
 * Turns a JSON object into typed maps once, so that later lookups need no JSON. Reading recurses
 * through nested objects with a growing key prefix, while objects inside arrays become sets of
 * their own. The getters never fail: a missing key, or one stored as another type, gives the
 * fallback or an empty list.
 */
#include "art/ParamSet.h"

#include <cmath>
#include <cstdio>

namespace art {

// Anything but an object gives an empty set, so every lookup on it falls back.
ParamSet ParamSet::fromJson(const rapidjson::Value& obj) {
  ParamSet set;
  if (obj.IsObject()) set.read("", obj);
  return set;
}

void ParamSet::read(const std::string& prefix, const rapidjson::Value& obj) {
  for (auto it = obj.MemberBegin(); it != obj.MemberEnd(); ++it) {
    const std::string key = prefix + std::string(it->name.GetString(), it->name.GetStringLength());
    const rapidjson::Value& v = it->value;
    if (v.IsObject()) {
      read(key + ".", v);
    } else if (v.IsNumber()) {
      numbers_[key] = v.GetDouble();
    } else if (v.IsBool()) {
      // Flags share the number map, so num reads true as 1.
      numbers_[key] = v.GetBool() ? 1.0 : 0.0;
    } else if (v.IsString()) {
      const std::string s(v.GetString(), v.GetStringLength());
      Rgba c;
      if (!s.empty() && s[0] == '#') {
        if (parseColor(s, c)) {
          colors_[key] = c;
        } else {
          std::fprintf(stderr, "art: \"%s\" of key \"%s\" is not a colour; using the default\n", s.c_str(),
                       key.c_str());
        }
      } else {
        words_[key] = s;
      }
    } else if (v.IsArray()) {
      std::vector<double> nums;
      std::vector<ParamSet> sets;
      // A mixed array is split by type under the same key; strings and nested arrays in it are
      // dropped.
      for (const auto& item : v.GetArray()) {
        if (item.IsNumber()) nums.push_back(item.GetDouble());
        if (item.IsObject()) sets.push_back(fromJson(item));
      }
      // Arrays that leave nothing are not stored, so has reports them as absent.
      if (!nums.empty()) arrays_[key] = std::move(nums);
      if (!sets.empty()) lists_[key] = std::move(sets);
    }
  }
}

bool ParamSet::has(const std::string& key) const {
  return numbers_.count(key) || colors_.count(key) || words_.count(key) || arrays_.count(key) || lists_.count(key);
}

double ParamSet::num(const std::string& key, double fallback) const {
  const auto it = numbers_.find(key);
  return it == numbers_.end() || !std::isfinite(it->second) ? fallback : it->second;
}

int ParamSet::whole(const std::string& key, int fallback) const {
  const double v = num(key, fallback);
  // Rounds to nearest, so 2.5 becomes 3. The range test comes first because converting a value too
  // large for int is undefined.
  return v > -1e9 && v < 1e9 ? static_cast<int>(std::lround(v)) : fallback;
}

Rgba ParamSet::color(const std::string& key, const Rgba& fallback) const {
  const auto it = colors_.find(key);
  return it == colors_.end() ? fallback : it->second;
}

std::string ParamSet::word(const std::string& key, const std::string& fallback) const {
  const auto it = words_.find(key);
  return it == words_.end() ? fallback : it->second;
}

const std::vector<double>& ParamSet::numbers(const std::string& key) const {
  // Static, so the returned reference stays valid when the key is absent.
  static const std::vector<double> none;
  const auto it = arrays_.find(key);
  return it == arrays_.end() ? none : it->second;
}

const std::vector<ParamSet>& ParamSet::list(const std::string& key) const {
  static const std::vector<ParamSet> none;
  const auto it = lists_.find(key);
  return it == lists_.end() ? none : it->second;
}

}  // namespace art
