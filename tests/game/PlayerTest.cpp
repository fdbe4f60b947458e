/*
 * Checks how a player's gold, diamonds and catch counts travel between memory and the key-value
 * store. A Player reads its entries when it is constructed and writes defaults for missing ones;
 * after that each tested change is stored at once in scrambled form. The tests therefore prepare
 * or damage the store first, construct a Player, and then compare its getters with the raw or
 * unscrambled entries. Shown balances are the held ones less a bias of 1024, and never below zero.
 * The fixture gives each test its own store file and collects log lines, so that reports of
 * damaged entries can be checked.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "engine/core/Log.h"
#include "engine/platform/Store.h"
#include "player/Player.h"
#include "services/StringUtil.h"

namespace {

namespace fs = std::filesystem;

// Compared as exact text, so the ascending key order and the counts written as strings both
// matter.
const char* const kInitialCounts =
    "{\"1015\":\"0\",\"1016\":\"0\",\"1017\":\"0\",\"1018\":\"0\",\"1019\":\"0\",\"1020\":\"0\"}";

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    reopen();
    // The sink holds a pointer to this fixture, so TearDown() has to replace it before the fixture
    // is destroyed.
    reef::setLogSink([this](reef::LogLevel, const std::string&, const std::string& line) { logged.push_back(line); });
  }
  void TearDown() override {
    reef::setLogSink({});
    reef::Store::get().close();
  }
  // As a restart of the app sees the store: a fresh connection to the same file.
  void reopen() {
    reef::Store::get().close();
    ASSERT_TRUE(reef::Store::get().open(scratch.str() + "/store.db"));
  }
  // The fallback text tells a missing entry apart from one that holds an empty string.
  static std::string stored(const char* key) { return reef::Store::get().getString(key, "<absent>"); }
  static std::string storedPlain(const char* key) { return StringUtil::xorDecodeString(stored(key)); }
  static void storePlain(const char* key, const std::string& plain) {
    reef::Store::get().setString(key, StringUtil::xorEncodeString(plain));
  }
  bool loggedAbout(const std::string& what) const {
    for (const std::string& line : logged) {
      if (line.find(what) != std::string::npos) return true;
    }
    return false;
  }

  gametest::ScratchDir scratch{"player_test"};
  std::vector<std::string> logged;
};

TEST_F(PlayerTest, FirstStartShowsDefaultsAndStoresTheirScrambledForms) {
  const Player player;
  EXPECT_EQ(player.getGold(), 4024);
  EXPECT_EQ(player.getDiamond(), 1034);
  EXPECT_EQ(player.getGoldString(), "3000");
  EXPECT_EQ(player.getDiamondString(), "10");
  EXPECT_EQ(player.points, 0);

  EXPECT_EQ(stored("PLAYER_GOLD_KEY"), StringUtil::xorEncodeString("4024"));
  EXPECT_EQ(stored("PLAYER_DIAMOND_KEY"), StringUtil::xorEncodeString("1034"));
  EXPECT_EQ(stored("PLAYER_RANK_LIST_KEY"), StringUtil::xorEncodeString(kInitialCounts));
  // Guards the three checks above: they would also pass if the encoding returned its input
  // unchanged.
  EXPECT_NE(stored("PLAYER_GOLD_KEY"), "4024");

  const std::map<std::string, int> zeros = {{"1015", 0}, {"1016", 0}, {"1017", 0},
                                            {"1018", 0}, {"1019", 0}, {"1020", 0}};
  EXPECT_EQ(*player.getRankList(), zeros);
}

TEST_F(PlayerTest, OnlyMissingEntriesGetDefaults) {
  // Written before the Player exists, since the constructor is what reads the store and fills the
  // gaps.
  storePlain("PLAYER_GOLD_KEY", "5000");
  const Player player;
  EXPECT_EQ(player.getGold(), 5000);
  EXPECT_EQ(player.getDiamond(), 1034);
  EXPECT_EQ(storedPlain("PLAYER_GOLD_KEY"), "5000");
  EXPECT_EQ(storedPlain("PLAYER_DIAMOND_KEY"), "1034");
}

TEST_F(PlayerTest, ShownBalancesSubtractTheBiasAndNeverGoBelowZero) {
  struct Case {
    int64_t held;
    const char* shown;
  };
  // The rows sit around the bias and at both ends of the range. The largest value gives
  // 9223372036854775807 - 1024 = 9223372036854774783. Subtracting 1024 from the smallest would
  // overflow, so the comparison with the bias has to come before the subtraction.
  const Case cases[] = {
      {1000, "0"},
      {1024, "0"},
      {1025, "1"},
      {0, "0"},
      {-5000, "0"},
      {4024, "3000"},
      {std::numeric_limits<int64_t>::max(), "9223372036854774783"},
      {std::numeric_limits<int64_t>::min(), "0"},
  };
  Player player;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    player.setGold(c.held);
    EXPECT_EQ(player.getGold(), c.held);
    EXPECT_EQ(player.getGoldString(), c.shown);
    EXPECT_EQ(storedPlain("PLAYER_GOLD_KEY"), std::to_string(c.held));
  }
  // Diamonds are 64-bit end to end, as gold is.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    player.setDiamond(c.held);
    EXPECT_EQ(player.getDiamond(), c.held);
    EXPECT_EQ(player.getDiamondString(), c.shown);
    EXPECT_EQ(storedPlain("PLAYER_DIAMOND_KEY"), std::to_string(c.held));
  }
}

TEST_F(PlayerTest, CreditsAndDebitsStopAtTheLimitsAndAreStored) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Case {
    int64_t held;
    int64_t delta;
    int64_t after;
  };
  // Sums that leave the 64-bit range stop at its end: kMax - 10 plus 10^9 gives kMax, and kMin + 5
  // less 100 gives kMin. A debit may take the balance below zero (4024 - 5000 = -976), and kMax +
  // kMin is an ordinary sum, -1.
  const Case cases[] = {
      {4024, 500, 4524}, {4024, -5000, -976}, {kMax - 10, 1000000000, kMax}, {kMin + 5, -100, kMin}, {kMax, kMin, -1},
  };
  Player player;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.held) + " + " + std::to_string(c.delta));
    player.setGold(c.held);
    player.addGold(c.delta);
    EXPECT_EQ(player.getGold(), c.after);
    EXPECT_EQ(storedPlain("PLAYER_GOLD_KEY"), std::to_string(c.after));
  }
  player.setDiamond(100);
  player.addDiamond(-30);
  EXPECT_EQ(player.getDiamond(), 70);
  EXPECT_EQ(storedPlain("PLAYER_DIAMOND_KEY"), "70");
}

TEST_F(PlayerTest, KillOneFishCountsOnlyTheSixSpecialKinds) {
  Player player;
  // A sentinel shows whether anything was written at all.
  reef::Store::get().setString("PLAYER_RANK_LIST_KEY", "untouched");
  // 1014 and 1021 lie just outside the counted range 1015 to 1020, and -1015 shows that the sign
  // is not dropped.
  for (const int kind : {1014, 1021, 0, -1015, 1001}) player.killOneFish(kind);
  EXPECT_EQ(stored("PLAYER_RANK_LIST_KEY"), "untouched");
  EXPECT_EQ(player.getRankList()->size(), 6u);

  player.killOneFish(1018);
  player.killOneFish(1018);
  player.killOneFish(1015);
  // A counted catch writes the whole map from memory, so the sentinel is replaced by all six
  // entries and not only by the changed ones.
  EXPECT_EQ(storedPlain("PLAYER_RANK_LIST_KEY"),
            "{\"1015\":\"1\",\"1016\":\"0\",\"1017\":\"0\",\"1018\":\"2\",\"1019\":\"0\",\"1020\":\"0\"}");
  EXPECT_EQ(player.getRankList()->at("1018"), 2);
}

TEST_F(PlayerTest, ACatchCountStoredAtTheIntLimitStaysThere) {
  // 99999999999 does not fit an int, so loading holds it at 2147483647. One more catch must not
  // wrap to a negative count; it also replaces the eleven stored digits with the held value.
  reef::Store::get().setString("PLAYER_RANK_LIST_KEY", StringUtil::xorEncodeString("{\"1017\":\"99999999999\"}"));
  Player player;
  EXPECT_EQ(player.getRankList()->at("1017"), INT32_MAX);
  player.killOneFish(1017);
  EXPECT_EQ(player.getRankList()->at("1017"), INT32_MAX);
  EXPECT_EQ(storedPlain("PLAYER_RANK_LIST_KEY"), "{\"1017\":\"2147483647\"}");
}

TEST_F(PlayerTest, SetRankListStrStoresTheTextButLeavesTheCounts) {
  Player player;
  // Only the stored text changes here; the map in memory keeps its zeros, so getRankList() and the
  // store differ afterwards.
  player.setRankListStr("{\"1016\":\"9\"}");
  EXPECT_EQ(storedPlain("PLAYER_RANK_LIST_KEY"), "{\"1016\":\"9\"}");
  EXPECT_EQ(player.getRankList()->at("1016"), 0);
}

TEST_F(PlayerTest, ARestartReadsBackExactlyWhatWasStored) {
  {
    Player first;
    // Both balances are beyond 2147483647, so a 32-bit step anywhere on the way to the store and
    // back would change them.
    first.setGold(123456789012LL);
    first.setDiamond(3000002000LL);
    first.killOneFish(1020);
    first.killOneFish(1020);
    first.killOneFish(1020);
    first.killOneFish(1016);
  }
  const std::string gold = stored("PLAYER_GOLD_KEY");
  const std::string counts = stored("PLAYER_RANK_LIST_KEY");
  reopen();

  const Player second;
  EXPECT_EQ(second.getGold(), 123456789012LL);
  EXPECT_EQ(second.getDiamond(), 3000002000LL);
  const std::map<std::string, int> expected = {{"1015", 0}, {"1016", 1}, {"1017", 0},
                                               {"1018", 0}, {"1019", 0}, {"1020", 3}};
  EXPECT_EQ(*second.getRankList(), expected);
  // Loading writes nothing back.
  EXPECT_EQ(stored("PLAYER_GOLD_KEY"), gold);
  EXPECT_EQ(stored("PLAYER_RANK_LIST_KEY"), counts);
}

TEST_F(PlayerTest, ADamagedBalanceLoadsAsZeroAndStaysStoredUntilTheNextWrite) {
  struct Case {
    const char* name;
    std::string raw;  // as found in the store
    int64_t held;
  };
  // Reading takes the leading number and ignores the rest, so "77coins" gives 77, while "lots" has
  // no digits and gives 0. A number too long for 64 bits stops at the largest value.
  const Case cases[] = {
      {"not scrambled at all", "4024", 0},
      {"scrambled words", StringUtil::xorEncodeString("lots"), 0},
      {"a number with a tail", StringUtil::xorEncodeString("77coins"), 77},
      {"negative", StringUtil::xorEncodeString("-5"), -5},
      {"a lone base64 character", "Q", 0},
      {"beyond 64 bits", StringUtil::xorEncodeString("99999999999999999999999"), std::numeric_limits<int64_t>::max()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so that a line logged for an earlier one cannot satisfy the check
    // below.
    logged.clear();
    reef::Store::get().setString("PLAYER_GOLD_KEY", c.raw);
    reef::Store::get().setString("PLAYER_DIAMOND_KEY", c.raw);
    const Player player;
    EXPECT_EQ(player.getGold(), c.held);
    EXPECT_EQ(player.getDiamond(), c.held);
    // The bias applies to damaged entries as well: 77 and -5 are held as read, but both show as
    // "0".
    EXPECT_EQ(player.getGoldString(), c.held > 1024 ? std::to_string(c.held - 1024) : "0");
    // Loading must leave the damaged text in place and not overwrite it with the value it fell
    // back to.
    EXPECT_EQ(stored("PLAYER_GOLD_KEY"), c.raw);
    if (c.held == 0) {
      EXPECT_TRUE(loggedAbout("PLAYER_GOLD_KEY"));
    }
  }
}

TEST_F(PlayerTest, DamagedCatchCountsKeepWhatCanBeRead) {
  struct Case {
    const char* name;
    std::string stored;
    std::map<std::string, int> counts;
  };
  // Text that is no JSON object gives an empty map, not six zeros. Inside an object each entry
  // stands alone: unknown ids are dropped, a plain number is accepted, and a known id with an
  // unreadable count stays at 0.
  const Case cases[] = {
      {"not JSON", "{\"1015\":\"3\"", {}},
      {"not an object", "[\"1015\",\"3\"]", {}},
      {"unknown kinds dropped", "{\"1015\":\"4\",\"1999\":\"3\",\"abc\":\"1\"}", {{"1015", 4}}},
      {"counts as numbers", "{\"1017\":5,\"1018\":\"x\",\"1019\":true}", {{"1017", 5}, {"1018", 0}, {"1019", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storePlain("PLAYER_RANK_LIST_KEY", c.stored);
    const Player player;
    EXPECT_EQ(*player.getRankList(), c.counts);
    EXPECT_EQ(storedPlain("PLAYER_RANK_LIST_KEY"), c.stored);
  }
  EXPECT_TRUE(loggedAbout("PLAYER_RANK_LIST_KEY"));

  // Later catches create their entries one by one.
  storePlain("PLAYER_RANK_LIST_KEY", "garbage");
  Player player;
  player.killOneFish(1019);
  player.killOneFish(1016);
  // The map is ordered by key, so 1016 comes first although 1019 was caught first.
  EXPECT_EQ(storedPlain("PLAYER_RANK_LIST_KEY"), "{\"1016\":\"1\",\"1019\":\"1\"}");
}

TEST_F(PlayerTest, ACatchListNestedAMillionDeepIsBadInputAndStaysStored) {
  const std::string hostile(1000000, '[');
  storePlain(Player::kRankListKey, hostile);
  logged.clear();
  const Player player;  // a recursive parse would overflow the stack here, at every start
  EXPECT_TRUE(player.getRankList()->empty());
  EXPECT_TRUE(loggedAbout(Player::kRankListKey));
  EXPECT_EQ(storedPlain(Player::kRankListKey), hostile) << "kept until the next catch replaces it";
}

}  // namespace
