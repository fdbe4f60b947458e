#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "RenderFixture.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Input.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Box.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PushButton.h"

namespace {

using reef::ListDirection;
using reef::ListView;
using reef::Size;
using reef::Vec2;

// A running scene with a list view 300 x 100 whose bottom left is at (100, 100), so the
// visible window is x 100..400, y 100..200. Events are recorded as their codes.
class ListViewTest : public reeftest::AssetFolder {
 protected:
  void SetUp() override {
    AssetFolder::SetUp();
    writeSolidPng("transparent.png", 8, 8, 0x00000000);
    writeSolidPng("card.png", 80, 60, 0xffffffff);
    reef::Input::get().reset();
    scene = reef::Scene::create();
    ASSERT_NE(scene, nullptr);
    reef::Engine::get().runWithScene(scene);
    list = ListView::create();
    ASSERT_NE(list, nullptr);
    list->setAnchorPoint({0, 0});
    list->setPosition({100, 100});
    list->setContentSize({300, 100});
    list->setItemEventHandler([this](ListView*, reef::ItemEvent e) { items.push_back(static_cast<int>(e)); });
    list->setScrollEventHandler([this](ListView*, reef::ScrollEvent e) { scrolls.push_back(static_cast<int>(e)); });
    scene->addChild(list);
  }
  void TearDown() override {
    reef::Input::get().reset();
    reef::Engine::get().reset();
    AssetFolder::TearDown();
  }

  // `n` boxes of `size`, anchored at their centres like every control.
  void fill(int n, const Size& size) {
    for (int i = 0; i < n; ++i) list->pushBackItem(reef::Box::create(size));
  }

  void drag(const Vec2& from, const Vec2& to, int steps = 10) {
    reef::Input& input = reef::Input::get();
    input.touchBegan(1, from);
    for (int i = 1; i <= steps; ++i) input.touchMoved(1, from + (to - from) * (static_cast<float>(i) / steps));
    input.touchEnded(1, to);
  }
  void tap(const Vec2& at) { drag(at, at, 0); }

  bool sawScroll(int code) const { return std::count(scrolls.begin(), scrolls.end(), code) > 0; }
  float innerX() const { return list->getInnerContainer()->getPosition().x; }
  float innerY() const { return list->getInnerContainer()->getPosition().y; }

  reef::Scene* scene = nullptr;
  ListView* list = nullptr;
  std::vector<int> items;
  std::vector<int> scrolls;
};

TEST_F(ListViewTest, ItemsAreLaidOutOneAfterAnother) {
  struct Case {
    const char* name;
    ListDirection direction;
    float margin;
    std::vector<Size> sizes;
    std::vector<Vec2> centres;  // in the inner container
    Size inner;
  };
  const Case cases[] = {
      {"horizontal, centred across",
       ListDirection::Horizontal,
       10,
       {{100, 50}, {150, 80}, {120, 60}},
       {{50, 50}, {185, 50}, {330, 50}},
       {390, 100}},
      {"horizontal, shorter than the view",
       ListDirection::Horizontal,
       0,
       {{60, 100}, {60, 100}},
       {{30, 50}, {90, 50}},
       {300, 100}},
      {"vertical, from the top",
       ListDirection::Vertical,
       5,
       {{200, 40}, {100, 60}, {300, 30}},
       {{150, 120}, {150, 65}, {150, 15}},
       {300, 140}},
      {"vertical, shorter than the view", ListDirection::Vertical, 0, {{100, 30}}, {{150, 85}}, {300, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list->removeAllItems();
    list->setDirection(c.direction);
    list->setItemsMargin(c.margin);
    for (const Size& s : c.sizes) list->pushBackItem(reef::Box::create(s));
    ASSERT_EQ(list->getItems().size(), c.centres.size());
    for (std::size_t i = 0; i < c.centres.size(); ++i) {
      EXPECT_EQ(list->getItem(static_cast<int>(i))->getPosition(), c.centres[i]) << "item " << i;
    }
    EXPECT_EQ(list->getInnerContainer()->getContentSize(), c.inner);
  }
  // A vertical list starts showing its top: the 140-high content hangs 40 below the view.
  list->removeAllItems();
  list->setDirection(ListDirection::Vertical);
  list->setItemsMargin(0);
  fill(2, {100, 70});
  EXPECT_FLOAT_EQ(innerY(), -40);
}

TEST_F(ListViewTest, TapOnAnItemReportsStartAndEndWithItsIndex) {
  fill(5, {80, 100});  // items at x 100..180, 180..260, 260..340, ...
  tap({300, 150});
  EXPECT_EQ(items, (std::vector<int>{0, 1}));
  EXPECT_EQ(list->getCurSelectedIndex(), 2);
  EXPECT_TRUE(scrolls.empty());
  // A small wobble is still a tap.
  items.clear();
  drag({200, 150}, {205, 152}, 3);
  EXPECT_EQ(items, (std::vector<int>{0, 1}));
  EXPECT_EQ(list->getCurSelectedIndex(), 1);
}

TEST_F(ListViewTest, TouchEndingOnAnotherItemEndsNoSelection) {
  fill(3, {80, 100});
  // Item 1 starts at x 180; the finger moves less than the drag threshold.
  reef::Input::get().touchBegan(1, {175, 150});
  reef::Input::get().touchEnded(1, {181, 150});
  EXPECT_EQ(items, (std::vector<int>{0}));
  EXPECT_TRUE(scrolls.empty());
}

TEST_F(ListViewTest, DragScrollsReportsScrollingAndEndsNoSelection) {
  fill(6, {80, 100});  // 480 wide: 180 to scroll
  drag({300, 150}, {240, 150});
  EXPECT_EQ(items, (std::vector<int>{0}));  // it began on an item, it did not end as a tap
  ASSERT_FALSE(scrolls.empty());
  EXPECT_TRUE(std::all_of(scrolls.begin(), scrolls.end(), [](int code) { return code == 4; }));
  EXPECT_FLOAT_EQ(innerX(), -60);
  // The content moved under the finger: the same point now lies on a later item.
  items.clear();
  tap({300, 150});
  EXPECT_EQ(list->getCurSelectedIndex(), 3);
}

TEST_F(ListViewTest, ButtonsInsideItemsClickOnTapsButNotOnDrags) {
  int clicks = 0;
  for (int i = 0; i < 6; ++i) {
    reef::Box* const cell = reef::Box::create({80, 100});
    reef::PushButton* const card = reef::PushButton::create("card.png");
    card->setPosition({40, 50});
    card->setClickHandler([&clicks](reef::PushButton*) { ++clicks; });
    cell->addChild(card);
    list->pushBackItem(cell);
  }
  tap({140, 150});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(items, (std::vector<int>{0, 1}));
  EXPECT_EQ(list->getCurSelectedIndex(), 0);

  items.clear();
  drag({140, 150}, {100, 150});
  EXPECT_EQ(clicks, 1) << "a drag is a scroll, not a press";
  EXPECT_EQ(items, (std::vector<int>{0}));
  EXPECT_FLOAT_EQ(innerX(), -40);
  EXPECT_TRUE(sawScroll(4));
}

TEST_F(ListViewTest, ListStillListensAfterTheTouchedButtonLeftMidTouch) {
  // The button's end never comes when it leaves the scene during the touch.
  reef::Box* const cell = reef::Box::create({80, 100});
  reef::PushButton* const card = reef::PushButton::create("card.png");
  card->setPosition({40, 50});
  cell->addChild(card);
  list->pushBackItem(cell);
  fill(2, {80, 100});
  reef::Input::get().touchBegan(1, {140, 150});
  reef::Input::get().touchMoved(1, {120, 150});
  card->removeFromParent();
  reef::Input::get().touchEnded(1, {120, 150});
  items.clear();
  tap({300, 150});
  EXPECT_EQ(items, (std::vector<int>{0, 1}));
  EXPECT_EQ(list->getCurSelectedIndex(), 2);
}

TEST_F(ListViewTest, ContentOutsideTheViewTakesNoTouches) {
  int clicks = 0;
  reef::Box* const cell = reef::Box::create({600, 100});
  reef::PushButton* const far = reef::PushButton::create("card.png");
  far->setPosition({500, 50});  // at x 560..640 on screen: beyond the view's right end
  far->setClickHandler([&clicks](reef::PushButton*) { ++clicks; });
  cell->addChild(far);
  list->pushBackItem(cell);
  tap({600, 150});
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(items.empty());
}

TEST_F(ListViewTest, DraggingPastAnEndBouncesBack) {
  struct Case {
    const char* name;
    ListDirection direction;
    Vec2 from, to;
    int bounce;
    float restX, restY;
  };
  // Horizontal content 480 wide (rests between x 0 and -180); vertical 600 high (rests
  // between y -500, its top showing, and 0).
  const Case cases[] = {
      {"past the left end", ListDirection::Horizontal, {150, 150}, {250, 150}, 7, 0, 0},
      {"past the right end", ListDirection::Horizontal, {390, 150}, {110, 150}, 8, -180, 0},
      {"past the top", ListDirection::Vertical, {250, 190}, {250, 110}, 5, 0, -500},
      {"past the bottom", ListDirection::Vertical, {250, 110}, {250, 190}, 6, 0, 0},
  };
  list->setBounceEnabled(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list->removeAllItems();
    list->setDirection(c.direction);
    if (c.direction == ListDirection::Horizontal) {
      fill(6, {80, 100});
    } else {
      fill(6, {300, 100});
    }
    if (c.bounce == 6) {
      // Scroll to the bottom first (finger up moves the content up), in drags that stay in view.
      for (int i = 0; i < 8; ++i) drag({250, 110}, {250, 190});
      reef::Engine::get().frame(1.0f);
      ASSERT_FLOAT_EQ(innerY(), 0);
    }
    scrolls.clear();
    items.clear();
    drag(c.from, c.to);
    ASSERT_FALSE(scrolls.empty());
    EXPECT_EQ(scrolls.back(), c.bounce);
    EXPECT_TRUE(sawScroll(4));
    EXPECT_TRUE(items.size() <= 1u) << "no selection end after a drag";
    // Still out of place right after the release, back at the end within the bounce time.
    const Vec2 released = list->getInnerContainer()->getPosition();
    EXPECT_NE(released, Vec2(c.restX, c.restY));
    for (int i = 0; i < 30; ++i) reef::Engine::get().frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(innerX(), c.restX);
    EXPECT_FLOAT_EQ(innerY(), c.restY);
  }
}

TEST_F(ListViewTest, WithoutBounceTheContentStopsAtTheEndAndSaysSo) {
  fill(6, {80, 100});
  drag({390, 150}, {110, 150});
  EXPECT_FLOAT_EQ(innerX(), -180);
  ASSERT_FALSE(scrolls.empty());
  EXPECT_EQ(scrolls.back(), 3);  // reached right
  scrolls.clear();
  drag({110, 150}, {390, 150});
  EXPECT_FLOAT_EQ(innerX(), 0);
  EXPECT_EQ(scrolls.back(), 2);  // reached left
  EXPECT_FALSE(sawScroll(7));
}

TEST_F(ListViewTest, BackgroundStretchesOverTheWholeList) {
  list->setBackgroundNineSlice(true);
  list->setBackgroundPicture("transparent.png");
  reef::NineSlice* background = nullptr;
  for (reef::Node* child : list->getChildren()) {
    if (auto* const slice = dynamic_cast<reef::NineSlice*>(child)) background = slice;
  }
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->getContentSize(), Size(300, 100));
  list->setContentSize({820, 260});
  EXPECT_EQ(background->getContentSize(), Size(820, 260));
  // Drawn beneath the items.
  EXPECT_LT(background->getZOrder(), list->getInnerContainer()->getZOrder());
}

}  // namespace
