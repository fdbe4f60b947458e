#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "data/RoomModel.h"
#include "screens/LobbyScene.h"

namespace {

std::vector<RoomModel> roomsWithLowerLimits(const std::vector<int64_t>& lowers) {
  std::vector<RoomModel> rooms;
  for (const int64_t lower : lowers) {
    RoomModel room;
    room.goldenLimitMin = lower;
    room.goldenLimitMax = -1;
    rooms.push_back(room);
  }
  return rooms;
}

// Dialog 102's search: last row down to the second, lower limit strictly below the gold.
TEST(LobbySceneTest, OtherRoomSearch) {
  struct Case {
    std::vector<int64_t> lowers;
    int64_t gold;
    int expected;
  };
  const Case cases[] = {
      {{0, 500, 5000, 50000}, 60000, 3},  // the richest room that admits
      {{0, 500, 5000, 50000}, 50000, 2},  // equal to a lower limit is not below it
      {{0, 500, 5000, 50000}, 501, 1},
      {{0, 500, 5000, 50000}, 400, -1},  // only the first row qualifies: never chosen
      {{0}, 100, -1},
      {{}, 100, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LobbyScene::findOtherRoom(roomsWithLowerLimits(c.lowers), c.gold), c.expected)
        << "gold " << c.gold << ", " << c.lowers.size() << " rooms";
  }
}

}  // namespace
