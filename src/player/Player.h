#pragma once
// The player's stored state: gold, diamonds and the catch counts of the six special fish
// kinds. Every change is written through to reef::Store at once, scrambled.
//
// Balances are held with a bias of 1024: a player who sees B holds B + 1024. Displays show
// held - 1024, never below 0; affordability tests compare held - 1024 with the price.
#include <cstdint>
#include <map>
#include <string>

class Player {
 public:
  // Loads the stored state; a fresh store gets the defaults written at once.
  Player();

  int64_t getGold() const { return gold_; }
  void setGold(int64_t value);
  int64_t getDiamond() const { return diamonds_; }
  void setDiamond(int64_t value);
  // Credits (or, negative, debits) and stores; the sum stops at the 64-bit limits, since a
  // damaged or edited store may hand back a balance right at them.
  void addGold(int64_t delta);
  void addDiamond(int64_t delta);

  // Held minus the bias, "0" when that is negative.
  std::string getGoldString() const;
  std::string getDiamondString() const;

  // Kind id text ("1015".."1020") -> number caught, ordered by key.
  const std::map<std::string, int>* getRankList() const { return &rankList; }
  // Counts one catch of a special kind (1015..1020; others are ignored) and stores the counts.
  void killOneFish(int kind);
  // Stores the catch counts text as given; the map is left as it is.
  void setRankListStr(std::string json);

  static constexpr int64_t kBalanceBias = 1024;
  static constexpr int64_t kStartGold = 4024;
  static constexpr int64_t kStartDiamonds = 1034;
  static constexpr int kFirstSpecialKind = 1015;
  static constexpr int kLastSpecialKind = 1020;
  static constexpr const char* kGoldKey = "PLAYER_GOLD_KEY";
  static constexpr const char* kDiamondKey = "PLAYER_DIAMOND_KEY";
  static constexpr const char* kRankListKey = "PLAYER_RANK_LIST_KEY";
  static constexpr const char* kInitialRankList =
      "{\"1015\":\"0\",\"1016\":\"0\",\"1017\":\"0\",\"1018\":\"0\",\"1019\":\"0\",\"1020\":\"0\"}";

 private:
  void loadRankList(const std::string& stored);
  std::string rankListJson() const;

  int64_t gold_ = 0;
  int64_t diamonds_ = 0;
  std::map<std::string, int> rankList;

 public:
  // The host's points balance as last reported by the purchase flow; not stored.
  int points = 0;
};
