/*
 * Checks which fish a net reaches and how the fish on screen are kept by id. The reach tests
 * measure single points against the radius and then filter a whole map of positions, while the
 * registry tests add, replace and remove entries. Both rely on ascending id order, so results do
 * not depend on the order in which fish arrive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "combat/NetReach.h"
#include "game/FishRegistry.h"

TEST(NetReach, StrictlyWithinTwoHundredPointsWhateverTheDirection) {
  struct Case {
    float dx, dy;
    bool in;
  };
  // The limit itself is outside: 120 and 160 give exactly 200. On the diagonal, 141.4 twice gives
  // about 199.97 and is in, 141.43 twice about 200.01 and is out. NaN fails any less-than
  // comparison, so it counts as out.
  const Case cases[] = {{199.0f, 0, true},      {200.0f, 0, false},        {0, -199.99f, true},
                        {0, 200.0f, false},     {120.0f, 160.0f, false},   {119.9f, 159.9f, true},
                        {141.4f, 141.4f, true}, {141.43f, 141.43f, false}, {-500.0f, 3.0f, false},
                        {NAN, 0, false}};
  const reef::Vec2 net(500.0f, 300.0f);
  for (const Case& c : cases) {
    EXPECT_EQ(NetReach::contains(net, reef::Vec2(net.x + c.dx, net.y + c.dy)), c.in) << c.dx << "," << c.dy;
  }
}

TEST(NetReach, CandidatesComeInTheRangesOrderAndAreRefilled) {
  const std::map<int, reef::Vec2> fish{{9, {0, 0}}, {2, {150, 0}}, {5, {0, 199}}, {7, {300, 0}}};
  // Starts with five null entries; any left behind would be dereferenced in the loop below, so the
  // call has to clear the vector before filling it.
  std::vector<const std::map<int, reef::Vec2>::value_type*> out{nullptr, nullptr, nullptr, nullptr, nullptr};
  NetReach::candidates(
      fish, reef::Vec2(0, 0), [](const auto& e) { return e.second; }, out);
  std::vector<int> ids;
  for (const auto* entry : out) ids.push_back(entry->first);
  // Fish 7, at 300, is too far; the rest come in the map's key order, not by distance.
  EXPECT_EQ(ids, (std::vector<int>{2, 5, 9}));
}

// Stand-ins for fish: the registry only keeps the pointers.
FishWidget* fishAt(int n) { return reinterpret_cast<FishWidget*>(static_cast<uintptr_t>(0x1000 + 16 * n)); }

TEST(FishRegistry, KeepsOneFishPerIdInAscendingOrderWhateverTheArrivalOrder) {
  FishRegistry registry;
  for (int key : {5, 9, 2, 7}) registry.add(key, fishAt(key));
  // The new pointer differs from fishAt(7), so the lookup below can tell replacement from keeping
  // the first.
  registry.add(7, fishAt(70));  // the same id again takes the old one's place
  std::vector<int> keys;
  for (const auto& entry : registry) keys.push_back(entry.first);
  EXPECT_EQ(keys, (std::vector<int>{2, 5, 7, 9}));
  EXPECT_EQ(registry.find(7), fishAt(70));
  EXPECT_EQ(registry.find(3), nullptr);
}

TEST(FishRegistry, RemovingByIdOrOnlyThatFish) {
  FishRegistry registry;
  for (int key : {1, 2, 3}) registry.add(key, fishAt(key));
  // Removal with a pointer takes the entry only if both id and pointer match, so a fish that has
  // been replaced cannot remove its successor.
  EXPECT_FALSE(registry.remove(2, fishAt(99))) << "another fish under the id stays";
  EXPECT_EQ(registry.count(2), 1u);
  EXPECT_TRUE(registry.remove(2, fishAt(2)));
  EXPECT_TRUE(registry.remove(3));
  EXPECT_FALSE(registry.remove(3));
  ASSERT_EQ(registry.size(), 1u);
  EXPECT_EQ(registry.begin()->first, 1);
}
