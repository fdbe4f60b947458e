/*
 * Fills a list with room for four parts inside it with move-only parts, at sizes below, at and
 * above four, some with space reserved first. Reading the parts back by iteration and through
 * back() shows that growing moved each one exactly once.
 */
#include "engine/ActionParts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace reef {
namespace {

// Parts that own something, so a lost or doubled move shows.
struct Owned {
  std::unique_ptr<int> value;
};

TEST(ActionPartsTest, KeepsEveryPartInOrderWhetherInsideOrOnTheHeap) {
  struct Case {
    const char* name;
    std::size_t count;
    std::size_t reserved;  // 0: grown one part at a time
  };
  const Case cases[] = {
      {"fits inside", 3, 0},          {"exactly full", 4, 0},      {"one over, grown", 5, 0},
      {"many, grown", 19, 0},         {"many, reserved", 19, 19},  {"reserved too little", 9, 6},
      {"reserved inside", 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActionParts<Owned, 4> parts;
    if (c.reserved > 0) parts.reserve(c.reserved);
    for (std::size_t i = 0; i < c.count; ++i) parts.push_back(Owned{std::make_unique<int>(static_cast<int>(i))});
    ASSERT_EQ(parts.size(), c.count);
    std::vector<int> seen;
    // A moved-from unique_ptr is null, so a part lost while the list grows reads as -1, which
    // matches no expected index.
    for (const Owned& part : parts) seen.push_back(part.value ? *part.value : -1);
    std::vector<int> expected;
    for (std::size_t i = 0; i < c.count; ++i) expected.push_back(static_cast<int>(i));
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(*parts.back().value, static_cast<int>(c.count) - 1);
  }
}

}  // namespace
}  // namespace reef
