#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/ContactWorld.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/ContactBody.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Two fish, a bullet and a net on one spot of a running physics scene: only the bullet's
// pairs with the fish may reach the fishing screen's handler.
TEST(ContactBodyTest, OnlyABulletMeetingAFishReachesTheHandler) {
  reef::Handle<reef::Scene> scene(reef::spawn<reef::Scene>());
  ASSERT_TRUE(scene->initWithPhysics());
  scene->enterWithoutParent();
  reef::ContactWorld* const world = scene->getPhysicsWorld();
  ASSERT_NE(world, nullptr);
  std::vector<reef::Contact> begins;
  world->addContactListener(&begins, [&](const reef::Contact& c) {
    begins.push_back(c);
    return true;
  });
  auto place = [&](reef::Body* body, const reef::Size& box) {
    reef::Node* const node = reef::Node::create();
    node->setContentSize(box);
    node->setAnchorPoint(reef::Vec2(0.5f, 0.5f));
    node->setPosition(200, 200);
    node->setBody(body);
    scene->addChild(node);
    return node;
  };
  reef::Node* const fishA = place(createContactBody({60, 30}, kFishGroup), {60, 30});
  reef::Node* const fishB = place(createContactBody({60, 30}, kFishGroup), {60, 30});
  reef::Node* const bullet = place(createContactBody({10, 20}, kBulletGroup), {10, 20});
  reef::Node* const net = place(createNetBody({120, 120}), {120, 120});
  EXPECT_EQ(world->bodyCount(), 4u);
  for (int i = 0; i < 5; ++i) world->step(kDt);

  ASSERT_EQ(begins.size(), 2u);
  bool metA = false;
  bool metB = false;
  for (const reef::Contact& c : begins) {
    EXPECT_NE(c.nodeA(), net);
    EXPECT_NE(c.nodeB(), net);
    const reef::Node* const other = c.nodeA() == bullet ? c.nodeB() : c.nodeA();
    EXPECT_TRUE(c.nodeA() == bullet || c.nodeB() == bullet);
    metA = metA || other == fishA;
    metB = metB || other == fishB;
  }
  EXPECT_TRUE(metA && metB);

  // A second bullet: bullets never meet each other, and the net meets neither.
  begins.clear();
  place(createContactBody({10, 20}, kBulletGroup), {10, 20});
  world->step(kDt);
  EXPECT_EQ(begins.size(), 2u);

  world->removeContactListener(&begins);
  scene->removeAllChildren();
  scene->exitWithoutParent();
  scene.reset();
  reef::FramePool::drain();
}

}  // namespace
