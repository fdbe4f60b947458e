/*
 * Checks how Input hands touches and keys to listeners attached to nodes of the running scene. A
 * touch is offered from the front-most node backwards; a listener that claims it by returning true
 * gets its later moves and its end or cancel, and may also hide it from what lies behind. Keys
 * have no claim and go to the enabled listeners of running nodes. Most tests build a few nodes
 * with add(), attach recorders with listen(), send events and compare the names in heard. Engine
 * and Input are shared objects, so the engine is reset before and after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/Input.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace reef {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A running scene; each helper node gets a listener that notes what it hears.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::get().reset();
    scene = Scene::create();
    scene->setName("scene");
    Engine::get().runWithScene(scene);
  }
  void TearDown() override { Engine::get().reset(); }

  // The returned pointer is not owning: the parent keeps the node alive, and after removal it may
  // dangle.
  Node* add(Node* parent, const std::string& name, int z) {
    Node* const node = Node::create();
    node->setName(name);
    parent->addChild(node, z);
    return node;
  }

  // began notes "name" and answers `claims`; moved/ended/cancelled note "name moved" etc.
  TouchListener* listen(Node* node, bool claims, bool swallows = false) {
    TouchListener* const listener = TouchListener::create();
    // The name is copied into the callbacks, so they do not reach for the node, which some tests
    // destroy.
    const std::string name = node->getName();
    listener->swallowTouches = swallows;
    listener->onTouchBegan = [this, name, claims](Touch&) {
      heard.push_back(name);
      return claims;
    };
    listener->onTouchMoved = [this, name](Touch&) { heard.push_back(name + " moved"); };
    listener->onTouchEnded = [this, name](Touch&) { heard.push_back(name + " ended"); };
    listener->onTouchCancelled = [this, name](Touch&) { heard.push_back(name + " cancelled"); };
    Input::get().addTouchListener(listener, node);
    return listener;
  }

  void tap(int id = 0) {
    Input::get().touchBegan(id, Vec2(10, 10));
    Input::get().touchEnded(id, Vec2(10, 10));
  }

  Scene* scene = nullptr;
  std::vector<std::string> heard;
};

TEST_F(InputTest, TouchesReachTheFrontMostNodeFirst) {
  Node* const back = add(scene, "back", -1);
  Node* const backChild = add(back, "back child", 0);
  Node* const a = add(scene, "a", 0);
  Node* const b = add(scene, "b", 0);
  Node* const front = add(scene, "front", 5);
  Node* const frontBehind = add(front, "front behind", -1);
  Node* const frontTop = add(front, "front top", 1);
  // Registration order does not matter, only the tree.
  for (Node* node : std::vector<Node*>{a, frontBehind, scene, back, frontTop, b, backChild, front}) listen(node, false);

  Input::get().touchBegan(0, Vec2(1, 1));
  // This is drawing order reversed. Children with z of 0 or more come before their parent and
  // negative ones after it; among equals the later added is in front, so b precedes a. The back
  // node has z -1, so its whole branch follows the scene itself.
  const std::vector<std::string> expected = {"front top", "front", "front behind", "b",
                                             "a",         "scene", "back child",   "back"};
  EXPECT_EQ(heard, expected);
}

struct SwallowCase {
  const char* name;
  bool frontClaims;
  bool frontSwallows;
  std::vector<std::string> heard;
};

TEST_F(InputTest, AClaimThatSwallowsHidesTheTouchFromWhatLiesBehind) {
  // The node in back always claims, so whether its name appears shows if the touch got past the
  // front one.
  const SwallowCase cases[] = {
      {"claims and swallows", true, true, {"front", "front ended"}},
      {"claims, lets it through", true, false, {"front", "back", "front ended", "back ended"}},
      {"swallowing without a claim does nothing", false, true, {"front", "back", "back ended"}},
  };
  for (const SwallowCase& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    Node* const back = add(scene, "back", 0);
    Node* const front = add(scene, "front", 1);
    listen(back, true);
    listen(front, c.frontClaims, c.frontSwallows);
    tap();
    EXPECT_EQ(heard, c.heard);
    // Both nodes leave the tree, so the next case does not hear the listeners of this one.
    back->removeFromParent();
    front->removeFromParent();
  }
}

TEST_F(InputTest, ClaimedTouchesGetTheirMovesAndEndPerFinger) {
  // Touches are stored as copies, because the handlers receive references and the positions are
  // compared only after all events are sent.
  std::vector<Touch> moves, ends;
  Node* const left = add(scene, "left", 0);
  TouchListener* const leftListener = TouchListener::create();
  leftListener->onTouchBegan = [](Touch& t) { return t.location.x < 100; };
  leftListener->onTouchMoved = [&](Touch& t) { moves.push_back(t); };
  leftListener->onTouchEnded = [&](Touch& t) { ends.push_back(t); };
  Input::get().addTouchListener(leftListener, left);
  Node* const watcher = add(scene, "watcher", -1);
  // The watcher lies behind and declines both touches, so it should note two begins and no moves
  // or ends.
  listen(watcher, false);

  Input::get().touchBegan(1, Vec2(10, 10));
  Input::get().touchBegan(2, Vec2(500, 10));  // not the left side: nobody claims it
  Input::get().touchMoved(1, Vec2(20, 30));
  Input::get().touchMoved(2, Vec2(510, 10));
  Input::get().touchEnded(2, Vec2(520, 10));
  Input::get().touchEnded(1, Vec2(25, 35));
  Input::get().touchMoved(1, Vec2(99, 99));  // after its end: nobody hears it

  EXPECT_EQ(heard, (std::vector<std::string>{"watcher", "watcher"})) << "the watcher claimed nothing";
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].id, 1);
  EXPECT_EQ(moves[0].location, Vec2(20, 30));
  // For a first move the previous location is where the touch began.
  EXPECT_EQ(moves[0].previousLocation, Vec2(10, 10));
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].location, Vec2(25, 35));
  // The previous location advances with each event, while the start location stays at the first
  // point: the end at (25, 35) reports (20, 30) and (10, 10).
  EXPECT_EQ(ends[0].previousLocation, Vec2(20, 30));
  EXPECT_EQ(ends[0].startLocation, Vec2(10, 10));
}

TEST_F(InputTest, CancelledTouchesTellTheirClaimants) {
  listen(add(scene, "n", 0), true);
  Input::get().touchBegan(3, Vec2(1, 1));
  Input::get().touchCancelled(3);
  // The cancel already finished the touch, so this end finds no claimant and adds nothing.
  Input::get().touchEnded(3, Vec2(1, 1));
  EXPECT_EQ(heard, (std::vector<std::string>{"n", "n cancelled"}));
}

TEST_F(InputTest, PausedStoppedDisabledOrDetachedListenersAreSkipped) {
  const std::pair<const char*, std::function<void(Node*, TouchListener*)>> cases[] = {
      {"paused", [](Node* n, TouchListener*) { n->pause(); }},
      {"disabled", [](Node*, TouchListener* l) { l->enabled = false; }},
      {"out of the scene", [](Node* n, TouchListener*) { n->removeFromParent(false); }},
      {"running without a parent",
       [](Node* n, TouchListener*) {
         n->removeFromParent(false);
         // The node is running but not reachable from the scene, which shows that running alone is
         // not enough to hear touches.
         n->enterWithoutParent();
       }},
  };
  for (const auto& [name, silence] : cases) {
    SCOPED_TRACE(name);
    heard.clear();
    Node* const back = add(scene, "back", 0);
    Node* const front = add(scene, "front", 1);
    listen(back, true);
    // The front listener would claim and swallow, so the one behind hears the tap only if the
    // front was really skipped.
    TouchListener* const frontListener = listen(front, true, true);
    silence(front, frontListener);
    tap();
    EXPECT_EQ(heard, (std::vector<std::string>{"back", "back ended"}));
    back->removeFromParent();
    front->exitWithoutParent();
    front->removeFromParent();
  }
}

TEST_F(InputTest, HandlersMayRemoveNodesAndListenersMidDispatch) {
  Node* const back = add(scene, "back", 0);
  Node* const middle = add(scene, "middle", 1);
  Node* const front = add(scene, "front", 2);
  listen(back, true);
  TouchListener* const middleListener = listen(middle, true);
  TouchListener* const frontListener = TouchListener::create();
  frontListener->onTouchBegan = [&](Touch&) {
    heard.push_back("front");
    back->removeFromParent();  // nothing else holds it: it dies during the dispatch
    // This listener was already due to hear the same touch, so the dispatch has to check again
    // before each call and not trust the list it started with.
    Input::get().removeListener(middleListener);
    return true;
  };
  frontListener->onTouchEnded = [&](Touch&) {
    heard.push_back("front ended");
    // With its node gone, input has no more reason to hold this listener, yet its handler is still
    // running; the dispatch has to keep it alive until the call returns.
    front->removeFromParent();  // a window closing itself from its own button
    Engine::get().replaceScene(Scene::create());
  };
  Input::get().addTouchListener(frontListener, front);
  // Releases what the pool still holds from creation, leaving the tree as the nodes' owner.
  // Without this, removing the back node would not destroy it during the dispatch.
  FramePool::drain();

  tap();
  EXPECT_EQ(heard, (std::vector<std::string>{"front", "front ended"}))
      << "neither the removed node nor the removed listener heard the touch it was queued for";
  EXPECT_EQ(scene->getChildren(), std::vector<Node*>{middle});
  EXPECT_EQ(Engine::get().getRunningScene(), scene) << "a replacement waits for the next frame";
  heard.clear();
  tap();
  EXPECT_TRUE(heard.empty()) << "the middle node is still there, but its listener stays removed";
}

TEST_F(InputTest, ADestroyedNodeLeavesNoListenerBehind) {
  // The handle keeps the listener alive after its node dies, so its reference count can be read
  // and any call to it would be noticed.
  const Handle<TouchListener> listener(TouchListener::create());
  listener->onTouchBegan = [&](Touch&) {
    heard.push_back("dead node");
    return true;
  };
  Node* const node = add(scene, "doomed", 0);
  Input::get().addTouchListener(listener.get(), node);
  node->removeFromParent();
  FramePool::drain();  // the node dies here without removing its listener itself
  // The remaining reference is the handle above; the pool dropped its own in the drain, so a count
  // of 2 would mean input still held one.
  EXPECT_EQ(listener->referenceCount(), 1) << "input let go of the listener";
  tap();
  EXPECT_TRUE(heard.empty());
}

TEST_F(InputTest, KeysReachEveryRunningListener) {
  std::vector<std::string> keys;
  auto keyListener = [&](Node* node, const std::string& name) {
    KeyListener* const listener = KeyListener::create();
    listener->onKeyPressed = [&keys, name](Key k) { keys.push_back(name + (k == Key::Back ? " back down" : " ?")); };
    listener->onKeyReleased = [&keys, name](Key) { keys.push_back(name + " up"); };
    Input::get().addKeyListener(listener, node);
    return listener;
  };
  Node* const window = add(scene, "window", 2);
  Node* const offstage = Node::create();
  // This node has no parent to own it, so the handle keeps it alive through the drain further
  // down.
  const Handle<Node> keepOffstage(offstage);
  keyListener(scene, "scene");
  keyListener(window, "window");
  keyListener(offstage, "offstage");
  // The node is in the scene and running, so the enabled flag is the sole thing that silences this
  // listener.
  keyListener(add(scene, "muted", 3), "muted")->enabled = false;

  Input::get().keyPressed(Key::Back);
  Input::get().keyReleased(Key::Back);
  // The press reaches both listeners before the release does. Neither the offstage nor the
  // disabled one appears.
  EXPECT_EQ(keys, (std::vector<std::string>{"scene back down", "window back down", "scene up", "window up"}));

  // The scene's back-key handler closes a window whose own listener comes later in the same
  // dispatch: the window, destroyed on the spot, hears nothing.
  keys.clear();
  window->removeFromParent();
  KeyListener* const closer = KeyListener::create();
  Input::get().addKeyListener(closer, scene);
  Node* const dialog = add(scene, "dialog", 9);
  keyListener(dialog, "dialog");
  bool closed = false;
  closer->onKeyReleased = [&](Key) {
    // The second release runs this handler again, when the dialog is already destroyed and its
    // pointer must not be used.
    if (closed) return;
    closed = true;
    dialog->removeFromParent();
  };
  // Drops the pool's references, so the removal inside the handler destroys the dialog at once and
  // not at some later drain.
  FramePool::drain();
  Input::get().keyReleased(Key::Escape);
  Input::get().keyReleased(Key::Escape);
  // One entry for each release, both from the first scene listener; the closer records nothing
  // itself.
  EXPECT_EQ(keys, (std::vector<std::string>{"scene up", "scene up"}));
}

TEST_F(InputTest, QueuedEventsWaitForTheFrameAndHandlersQueueForTheNext) {
  Node* const node = add(scene, "n", 0);
  TouchListener* const listener = listen(node, true);
  // Replaces the callback set by listen(), while began and moved keep their recorders.
  listener->onTouchEnded = [&](Touch&) {
    heard.push_back("n ended");
    Input::get().queueTouchBegan(0, Vec2(5, 5));
  };
  Input::get().queueTouchBegan(0, Vec2(1, 1));
  Input::get().queueTouchMoved(0, Vec2(2, 2));
  Input::get().queueTouchEnded(0, Vec2(3, 3));
  EXPECT_TRUE(heard.empty());
  Engine::get().frame(kDt);
  // Exactly three entries: the begin queued by the handler during this frame must not be delivered
  // in the same frame, or a handler that keeps queueing could hold the frame forever.
  EXPECT_EQ(heard, (std::vector<std::string>{"n", "n moved", "n ended"}));
  Engine::get().frame(kDt);
  // The touch queued by the handler arrives now, one frame later, as a new begin.
  EXPECT_EQ(heard.back(), "n");
}

}  // namespace
}  // namespace reef
