#include "player/Player.h"

#include <rapidjson/document.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/Store.h"
#include "services/JsonText.h"
#include "services/StringUtil.h"

namespace {

constexpr const char* kTag = "Player";

// True when the value reached the file.
bool storeScrambled(const char* key, const std::string& plain) {
  reef::Store& store = reef::Store::get();
  store.setString(key, StringUtil::xorEncodeString(plain));
  return store.flush();
}

std::string decimal(int64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRId64, value);
  return text;
}

// Compared before subtracting: held - bias overflows for a balance near the lower limit.
std::string shown(int64_t held) { return held < Player::kBalanceBias ? "0" : decimal(held - Player::kBalanceBias); }

// The leading decimal number of a stored balance, 0 when there is none (a damaged value is
// kept in the store until the next write replaces it).
int64_t parseBalance(const char* key, const std::string& text) {
  const char* const begin = text.c_str();
  char* end = nullptr;
  const long long value = std::strtoll(begin, &end, 10);
  if (end == begin) reef::logWarn(kTag, "%s holds no number (\"%.32s\"); held balance is 0", key, begin);
  return static_cast<int64_t>(value);
}

// A stored count as the standard text-to-int conversion reads it, kept inside int's range.
int parseCount(const char* text) {
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int>(value);
}

}  // namespace

Player::Player() {
  reef::Store& store = reef::Store::get();

  const std::string gold = store.getString(kGoldKey, "");
  if (gold.empty()) {
    setGold(kStartGold);
  } else {
    gold_ = parseBalance(kGoldKey, StringUtil::xorDecodeString(gold));
  }

  const std::string diamonds = store.getString(kDiamondKey, "");
  if (diamonds.empty()) {
    setDiamond(kStartDiamonds);
  } else {
    diamonds_ = parseBalance(kDiamondKey, StringUtil::xorDecodeString(diamonds));
  }

  const std::string ranks = store.getString(kRankListKey, "");
  if (ranks.empty()) {
    setRankListStr(kInitialRankList);
    for (int kind = kFirstSpecialKind; kind <= kLastSpecialKind; ++kind) rankList[decimal(kind)] = 0;
  } else {
    loadRankList(StringUtil::xorDecodeString(ranks));
  }
}

void Player::setGold(int64_t value) {
  gold_ = value;
  // Both lines at debug level: the kill test reads them to know which balance was on disk.
  reef::logDebug(kTag, "gold %" PRId64 " writing", value);
  if (storeScrambled(kGoldKey, decimal(value))) reef::logDebug(kTag, "gold %" PRId64 " stored", value);
}

void Player::setDiamond(int64_t value) {
  diamonds_ = value;
  storeScrambled(kDiamondKey, decimal(value));
}

namespace {
int64_t saturatingSum(int64_t held, int64_t delta) {
  int64_t sum = 0;
  if (__builtin_add_overflow(held, delta, &sum)) return delta > 0 ? INT64_MAX : INT64_MIN;
  return sum;
}
}  // namespace

void Player::addGold(int64_t delta) { setGold(saturatingSum(gold_, delta)); }

void Player::addDiamond(int64_t delta) { setDiamond(saturatingSum(diamonds_, delta)); }

std::string Player::getGoldString() const { return shown(gold_); }

std::string Player::getDiamondString() const { return shown(diamonds_); }

void Player::killOneFish(int kind) {
  if (kind < kFirstSpecialKind || kind > kLastSpecialKind) return;
  int& count = rankList[decimal(kind)];
  if (count < INT32_MAX) ++count;  // a stored count may already be at the limit
  setRankListStr(rankListJson());
}

void Player::setRankListStr(std::string json) { storeScrambled(kRankListKey, json); }

void Player::loadRankList(const std::string& stored) {
  rankList.clear();
  rapidjson::Document doc;
  std::string error;
  if (!JsonText::parse(stored, doc, error) || !doc.IsObject()) {
    // Later catches create their entries one by one; the stored text stays until then.
    reef::logWarn(kTag, "%s is not a JSON object; catch counts start empty", kRankListKey);
    return;
  }
  for (int kind = kFirstSpecialKind; kind <= kLastSpecialKind; ++kind) {
    const std::string key = decimal(kind);
    const auto member = doc.FindMember(key.c_str());
    if (member == doc.MemberEnd()) continue;
    const rapidjson::Value& value = member->value;
    if (value.IsString()) {
      rankList[key] = parseCount(value.GetString());
    } else if (value.IsInt()) {
      rankList[key] = value.GetInt();
    } else {
      reef::logWarn(kTag, "%s: the count of %s is neither text nor a number; counted as 0", kRankListKey, key.c_str());
      rankList[key] = 0;
    }
  }
}

std::string Player::rankListJson() const {
  std::string json = "{";
  for (const auto& entry : rankList) {
    if (json.size() > 1) json += ',';
    json += '"' + entry.first + "\":\"" + std::to_string(entry.second) + '"';
  }
  json += '}';
  return json;
}
