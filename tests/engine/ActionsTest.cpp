/*
 * Runs actions on real nodes by stepping the engine by hand at 1/60 s and checks where they leave
 * the node, on which frame they end, in what order they step and when they are destroyed. Timers
 * and the action runner are singletons that the tests share, so the fixture resets the engine
 * before and after each test. The first tick of an action only starts it at time zero, so n frames
 * of duration need n + 1 ticks, and many tick counts below rely on that. Small action classes that
 * log their steps or their destruction make the runner's order and ownership visible.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/ActionRunner.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Timers.h"

namespace reef {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A running root with one child to act on; frames are ticked at 1/60 s.
class ActionsTest : public ::testing::Test {
 protected:
  // The root enters before the child is added, so the child joins a tree that is already running.
  // Only the root is held by a Handle; `node` is a bare pointer, so a test that removes it and
  // reads it afterwards takes a Handle of its own.
  void SetUp() override {
    Engine::get().reset();
    root = Handle<Node>(Node::create());
    root->enterWithoutParent();
    node = Node::create();
    root->addChild(node);
  }
  void TearDown() override {
    root->exitWithoutParent();
    root.reset();
    Engine::get().reset();
  }

  // Timers step before actions within a frame, and the removal test counts on that order: a timer
  // still fires on the frame in which an action takes its node away.
  void tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      Timers::get().tick(kDt);
      ActionRunner::get().tick(kDt);
    }
  }

  // Runs the action on `node` until it is done and returns how many frames it took after
  // the frame it started on (-1 if it never ended).
  int runToEnd(Action* action) {
    node->runAction(action);
    // The action may remove the node from its parent, so this reference keeps it readable for the
    // check after each tick.
    const Handle<Node> keep(node);
    // The count is 0 on the starting tick, so a zero-length action returns 0 and a 1 s move
    // returns 60 after 61 ticks. The limit of 10000 frames, about 167 s, turns an endless action
    // into -1 instead of a hang.
    for (int frames = 0; frames < 10000; ++frames) {
      tick();
      // This counts every action on the node, not just the one passed in, so the result is only
      // meaningful when nothing else runs on it.
      if (keep->getNumberOfRunningActions() == 0) return frames;
    }
    return -1;
  }

  Handle<Node> root;
  Node* node = nullptr;
};

// The fields a case leaves out keep these defaults, so {{100, 50}} also demands no rotation, full
// scale and full opacity. The order of the fields matters to the brace lists below.
struct State {
  Vec2 position;
  float rotation = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  uint8_t opacity = 255;
};

void apply(Node* node, const State& s) {
  node->setPosition(s.position);
  node->setRotation(s.rotation);
  node->setScaleX(s.scaleX);
  node->setScaleY(s.scaleY);
  node->setOpacity(s.opacity);
}

// Floats get a small tolerance because the values are built up over many steps; opacity is a whole
// number and must match exactly.
void expectState(const Node* node, const State& s) {
  EXPECT_NEAR(node->getPosition().x, s.position.x, 1e-3f);
  EXPECT_NEAR(node->getPosition().y, s.position.y, 1e-3f);
  EXPECT_NEAR(node->getRotation(), s.rotation, 1e-3f);
  EXPECT_NEAR(node->getScaleX(), s.scaleX, 1e-5f);
  EXPECT_NEAR(node->getScaleY(), s.scaleY, 1e-5f);
  EXPECT_EQ(node->getOpacity(), s.opacity);
}

// The action comes from a function so that it is created only when its case runs. `frames` counts
// as runToEnd does, without the starting frame.
struct EndCase {
  const char* name;
  std::function<Action*()> make;
  State before;
  State after;
  int frames;
};

TEST_F(ActionsTest, EachActionEndsInItsStateOnTime) {
  const State base{{10, 10}, 0, 1, 1, 255};
  // Frames are the duration times 60, rounded up to a whole frame: the 0.13 s delay is 7.8 frames
  // and ends on the 8th, and three rounds of 0.25 s take 45. Turning to 10 from 350 must end at
  // 10, not 370, while turning by 450 from 10 gives 460, because a relative turn is not wrapped.
  // Scaling by 2 multiplies each axis, so 1.5 and 0.5 become 3 and 1.
  const EndCase cases[] = {
      {"move to", [] { return MoveTo::create(1.0f, Vec2(100, 50)); }, base, {{100, 50}}, 60},
      {"move by", [] { return MoveBy::create(0.5f, Vec2(30, -20)); }, base, {{40, -10}}, 30},
      {"jump by", [] { return JumpBy::create(0.5f, Vec2(0, 20), 20, 2); }, base, {{10, 30}}, 30},
      {"rotate to the short way", [] { return RotateTo::create(0.5f, 10); }, {{10, 10}, 350}, {{10, 10}, 10}, 30},
      {"rotate by", [] { return RotateBy::create(1.2f, 450); }, {{10, 10}, 10}, {{10, 10}, 460}, 72},
      {"scale to", [] { return ScaleTo::create(0.2f, 0.1f); }, base, {{10, 10}, 0, 0.1f, 0.1f}, 12},
      {"scale to per axis", [] { return ScaleTo::create(0.25f, 2, 3); }, base, {{10, 10}, 0, 2, 3}, 15},
      {"scale by", [] { return ScaleBy::create(0.5f, 2); }, {{10, 10}, 0, 1.5f, 0.5f}, {{10, 10}, 0, 3, 1}, 30},
      {"fade in", [] { return FadeIn::create(0.25f); }, {{10, 10}, 0, 1, 1, 0}, {{10, 10}, 0, 1, 1, 255}, 15},
      {"fade out", [] { return FadeOut::create(0.25f); }, base, {{10, 10}, 0, 1, 1, 0}, 15},
      {"fade to", [] { return FadeTo::create(0.3f, 128); }, base, {{10, 10}, 0, 1, 1, 128}, 18},
      {"delay", [] { return DelayTime::create(0.13f); }, base, base, 8},
      {"zero-length move", [] { return MoveTo::create(0.0f, Vec2(7, 8)); }, base, {{7, 8}}, 0},
      {"sequence of one", [] { return Sequence::create({MoveBy::create(1.0f, Vec2(60, 0))}); }, base, {{70, 10}}, 60},
      {"spawn lasts the longest",
       [] {
         return Spawn::create({FadeOut::create(0.25f), ScaleTo::create(0.2f, 0.1f)});
       },
       base,
       {{10, 10}, 0, 0.1f, 0.1f, 0},
       15},
      {"repeat", [] { return Repeat::create(MoveBy::create(0.25f, Vec2(10, 0)), 3); }, base, {{40, 10}}, 45},
      {"reverse of a move", [] { return MoveBy::create(0.5f, Vec2(30, 40))->reverse(); }, base, {{-20, -30}}, 30},
      {"eased move", [] { return EaseBackOut::create(MoveTo::create(1.0f, Vec2(100, 10))); }, base, {{100, 10}}, 60},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one node, so the full state is written each time to clear what the previous
    // case left behind.
    apply(node, c.before);
    Action* const action = c.make();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(runToEnd(action), c.frames);
    expectState(node, c.after);
  }
}

TEST_F(ActionsTest, ReversesUndoAndClonesRepeat) {
  // Each maker must give an action that can be undone. ScaleBy with 4 and 0.5, for example, takes
  // the starting scale of 1.5 and 2 to 6 and 1, and its reverse has to bring both axes back.
  const std::function<Action*()> makers[] = {
      [] { return MoveBy::create(0.3f, Vec2(12, -7)); },
      [] { return JumpBy::create(0.4f, Vec2(30, 5), 15, 3); },
      [] { return RotateBy::create(0.2f, -75); },
      [] { return ScaleBy::create(0.2f, 4, 0.5f); },
      [] {
        return Sequence::create({MoveBy::create(0.1f, Vec2(5, 5)), RotateBy::create(0.2f, 30)});
      },
      [] {
        return Spawn::create({MoveBy::create(0.5f, Vec2(-9, 3)), ScaleBy::create(0.2f, 2)});
      },
      [] { return Repeat::create(MoveBy::create(0.1f, Vec2(1, 2)), 4); },
  };
  const State start{{50, 60}, 15, 1.5f, 2.0f, 255};
  for (std::size_t i = 0; i < std::size(makers); ++i) {
    SCOPED_TRACE(i);
    apply(node, start);
    Action* const forward = makers[i]();
    ASSERT_NE(forward, nullptr);
    // The reverse and the copy are both taken before the original has run, so neither can depend
    // on values it picks up when it starts.
    Action* const back = forward->reverse();
    Action* const again = forward->clone();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(again, nullptr);
    runToEnd(forward);
    const Vec2 reached = node->getPosition();
    // The three runs build on each other: the reverse begins where the original ended and must
    // lead back to the start, which is then the starting point for the copy.
    runToEnd(back);
    expectState(node, start);
    runToEnd(again);
    EXPECT_NEAR(node->getPosition().x, reached.x, 1e-3f);
    EXPECT_NEAR(node->getPosition().y, reached.y, 1e-3f);
  }
  EXPECT_EQ(ScaleBy::create(1.0f, 0.0f)->reverse(), nullptr) << "a scale to zero cannot be undone";
}

TEST_F(ActionsTest, TheNetChainLastsItsSixtyFiveHundredthsToTheFrame) {
  node->setScale(0.0f);
  // RemoveSelf takes the node from its parent at the end of the chain, and this reference keeps it
  // readable for the last checks.
  const Handle<Node> net(node);
  // The three scalings and the wait add up to 0.40 s, or 24 frames, and the group adds its longer
  // part, 0.25 s, which makes 39 frames in all. Losing the leftover time between two parts would
  // push the removal to a later frame.
  net->runAction(Sequence::create({
      ScaleTo::create(0.08f, 1.0f),
      ScaleTo::create(0.09f, 0.9f),
      ScaleTo::create(0.10f, 1.05f),
      DelayTime::create(0.13f),
      Spawn::create({FadeOut::create(0.25f), ScaleTo::create(0.2f, 0.1f)}),
      RemoveSelf::create(),
  }));
  tick(1 + 24);  // the starting frame, then 0.4 s: the scaling steps and the wait are over
  EXPECT_NEAR(net->getScale(), 1.05f, 1e-5f);
  EXPECT_EQ(net->getOpacity(), 255);
  tick(14);  // 0.6333 s
  EXPECT_EQ(net->getParent(), root.get()) << "still showing one frame before the end";
  EXPECT_NEAR(net->getScale(), 0.1f, 1e-5f) << "the shorter part of the group is already over";
  EXPECT_GT(net->getOpacity(), 0);
  // This is the 40th tick and so frame 39: the fade's last step and the removal that follows it
  // both fall on it.
  tick(1);  // 0.65 s
  EXPECT_EQ(net->getParent(), nullptr);
  EXPECT_EQ(net->getOpacity(), 0);
  EXPECT_EQ(net->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, TheCoinFlightHopsMovesAndLeaves) {
  node->setPosition(200, 300);
  const Handle<Node> coin(node);
  float highest = 0.0f;
  // The lambda captures the Handle by reference, which holds because the chain ends before the
  // test returns.
  coin->runAction(Sequence::create({
      JumpBy::create(0.5f, Vec2(0, 20), 20, 2),
      CallFunc::create([&] { EXPECT_NEAR(coin->getPosition().y, 320.0f, 1e-3f) << "the hops end 20 higher"; }),
      MoveTo::create(1.0f, Vec2(568, 10)),
      RemoveSelf::create(),
  }));
  // The jump lasts 30 frames with two hops, so frames 0 to 15 cover the first hop. Its top lies
  // between frames 7 and 8, which is why the check on the height allows half a unit.
  for (int frame = 0; frame <= 15; ++frame) {
    tick();
    // Height above the straight climb: each hop rises to its full height.
    highest = std::max(highest, coin->getPosition().y - 300.0f - 20.0f * (static_cast<float>(frame) / 30.0f));
  }
  EXPECT_NEAR(highest, 20.0f, 0.5f);
  // The loop made 16 ticks, so these bring the total to 90, which is frame 89. The jump's 30
  // frames and the move's 60 end on frame 90, one tick later.
  tick(74);
  EXPECT_EQ(coin->getParent(), root.get()) << "1.5 s in all";
  tick(1);
  EXPECT_EQ(coin->getParent(), nullptr);
  EXPECT_EQ(coin->getPosition(), Vec2(568, 10));
}

TEST_F(ActionsTest, ACallAfterAMoveFiresOnTheFrameTheMoveEnds) {
  int calledAtFrame = -1;
  int frame = 0;
  Vec2 seen;
  node->runAction(Sequence::create({MoveBy::create(1.0f, Vec2(60, 0)), CallFunc::create([&] {
                                      calledAtFrame = frame;
                                      seen = node->getPosition();
                                    })}));
  // The loop counts in the variable the lambda captured, so the call can note the frame it runs
  // on. The last pass goes one frame beyond the expected 60, so a call that came a frame late
  // would show as 61.
  for (frame = 0; frame <= 61; ++frame) tick();
  EXPECT_EQ(calledAtFrame, 60);
  EXPECT_EQ(seen, Vec2(60, 0)) << "the move has fully arrived when the call runs";
}

TEST_F(ActionsTest, CallWithNodeAndDataGetsBoth) {
  int payload = 42;
  Node* gotNode = nullptr;
  void* gotData = nullptr;
  node->runAction(CallFunc::create(
      [&](Node* target, void* data) {
        gotNode = target;
        gotData = data;
      },
      &payload));
  // A call has no duration, so it runs on the starting frame and one tick is enough.
  tick();
  EXPECT_EQ(gotNode, node);
  EXPECT_EQ(gotData, &payload);
}

TEST_F(ActionsTest, RepeatForeverRestartsWithoutDriftAndNeverEnds) {
  // The loading spinner: one turn every 1.2 s, as a one-step chain.
  node->runAction(RepeatForever::create(Sequence::create({RotateBy::create(1.2f, 360.0f)})));
  // After the starting frame, 180 frames are 3 s, and 3 / 1.2 gives 2.5 turns or 900 degrees. The
  // total stays correct only if each round starts from the time the previous one left over and
  // from the angle it reached.
  tick(1 + 180);
  EXPECT_NEAR(node->getRotation(), 900.0f, 1e-2f) << "two and a half turns in 3 s";
  EXPECT_EQ(node->getNumberOfRunningActions(), 1);

  // A periodic call keeps to its period over many rounds.
  std::vector<int> calls;
  int frame = 0;
  Node* const other = Node::create();
  root->addChild(other);
  other->runAction(RepeatForever::create(
      Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { calls.push_back(frame); })})));
  for (frame = 0; frame <= 600; ++frame) tick();
  // Half a second is 30 frames, so frames 0 to 600 hold calls at 30, 60 and so on up to 600,
  // twenty in all.
  ASSERT_EQ(calls.size(), 20u);
  for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i], 30 * static_cast<int>(i + 1));

  // Endless actions leave the runner only when they are stopped, so both nodes must be cleared
  // before it can be empty.
  node->stopAllActions();
  other->stopAllActions();
  EXPECT_EQ(ActionRunner::get().size(), 0u);
}

TEST_F(ActionsTest, EaseBackOutOvershootsThenSettles) {
  // The curve has to map 0 to 0 and 1 to 1, or an eased move would jump as it starts or finish
  // away from its target.
  EXPECT_FLOAT_EQ(EaseBackOut::curve(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(EaseBackOut::curve(1.0f), 1.0f);
  node->setPosition(0, 0);
  node->runAction(EaseBackOut::create(MoveTo::create(1.0f, Vec2(100, 0))));
  float furthest = 0.0f;
  int furthestFrame = 0;
  for (int frame = 0; frame <= 60; ++frame) {
    tick();
    // The strict comparison keeps the first frame that reached the greatest distance, so the way
    // back cannot replace it.
    if (node->getPosition().x > furthest) {
      furthest = node->getPosition().x;
      furthestFrame = frame;
    }
  }
  EXPECT_NEAR(furthest, 110.0f, 0.2f) << "about 10% past the end";
  EXPECT_NEAR(furthestFrame, 35, 1) << "at about 0.58 of the time";
  EXPECT_EQ(node->getPosition(), Vec2(100, 0));
}

TEST_F(ActionsTest, RelativeMovesAddUpWithEachOtherAndWithOutsideMoves) {
  node->setPosition(0, 0);
  node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
  node->runAction(MoveBy::create(0.5f, Vec2(0, 50)));
  node->runAction(JumpBy::create(1.0f, Vec2(-10, -10), 30, 1));
  // These 30 ticks reach frame 29, one before the 0.5 s move ends, so all three moves are still
  // under way when the node is pushed.
  tick(30);
  // The game pushes the node aside while the moves run; that shift is kept.
  node->setPosition(node->getPosition() + Vec2(5, 5));
  // The total is now 61 ticks, which is 1 s. Along x the parts add up as 100 - 10 + 5 = 95 and
  // along y as 50 - 10 + 5 = 45; the height of the jump adds nothing once it has landed.
  tick(31);
  EXPECT_NEAR(node->getPosition().x, 95.0f, 1e-3f);
  EXPECT_NEAR(node->getPosition().y, 45.0f, 1e-3f);
}

TEST_F(ActionsTest, RemoveSelfTakesTheNodeOutWithCleanup) {
  int fired = 0;
  // An interval of 0 fires on every tick, so the counter equals the number of frames on which the
  // node was still scheduled.
  node->schedule(
      "t", [&](float) { ++fired; }, 0.0f);
  // This move would last 5 s, so only the cleanup can end it this early.
  node->runAction(MoveBy::create(5.0f, Vec2(100, 0)));
  // The wait is 6 frames, so the removal comes on the seventh tick.
  node->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create()}));
  tick(7);
  EXPECT_TRUE(root->getChildren().empty());
  EXPECT_EQ(ActionRunner::get().size(), 0u) << "cleanup stopped the other action too";
  EXPECT_FALSE(node->isScheduled("t"));
  // The extra frames would raise the counter if the timer had outlived the removal.
  tick(5);
  EXPECT_EQ(fired, 7) << "timers run before actions, so the removal frame still had its tick";
}

TEST_F(ActionsTest, CallsMayStopOrReplaceTheirOwnChain) {
  // Stopping every action from inside a chain: what follows the call never runs.
  node->setPosition(0, 0);
  node->runAction(
      Sequence::create({CallFunc::create([&] { node->stopAllActions(); }), MoveBy::create(0.1f, Vec2(10, 0))}));
  tick(10);
  EXPECT_EQ(node->getPosition(), Vec2(0, 0));

  // A fish walks its path by starting the next piece from the call at the end of each one.
  int pieces = 0;
  // Each piece is started from a call inside the chain that is just ending, so the runner must
  // accept a new action while it steps the old one. The chains refer to `walk` itself, which
  // therefore has to outlive them.
  std::function<void()> walk = [&] {
    // The fourth call only counts and returns, so `pieces` ends at 4 after three moves of 10 each.
    if (++pieces > 3) return;
    node->runAction(Sequence::create({MoveBy::create(0.25f, Vec2(10, 0)), CallFunc::create([&] { walk(); })}));
  };
  walk();
  tick(100);
  EXPECT_EQ(pieces, 4);
  EXPECT_NEAR(node->getPosition().x, 30.0f, 1e-3f);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, PausedNodesHoldTheirActions) {
  node->setPosition(0, 0);
  node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
  // Eleven ticks are 10 frames, which is 10 of the 60 units.
  tick(11);
  node->pause();
  tick(100);
  EXPECT_NEAR(node->getPosition().x, 10.0f, 1e-3f);
  node->resume();
  // The remaining 50 frames are just enough, so the pause must not count as elapsed time and
  // resuming must not cost another starting frame.
  tick(50);
  EXPECT_NEAR(node->getPosition().x, 60.0f, 1e-3f);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

// Notes its label in a shared log on every step; runs `hook` on its first step and `onStop`
// when it is stopped.
class Tracer : public IntervalAction {
 public:
  static Tracer* create(const std::string& label, std::vector<std::string>* log, float seconds = 10.0f) {
    return make<Tracer>(label, log, seconds);
  }
  bool init(const std::string& label, std::vector<std::string>* log, float seconds) {
    label_ = label;
    log_ = log;
    return initWithDuration(seconds);
  }
  // The flag is written as the action dies, so it must outlive the action; tests that do not care
  // leave it null.
  ~Tracer() override {
    if (gone != nullptr) *gone = true;
  }
  void update(float /*t*/) override {
    log_->push_back(label_);
    if (hook) {
      // The hook is moved out and cleared before it runs, so it works at most once and stays valid
      // even if it changes this action while it is being called.
      const std::function<void()> once = std::move(hook);
      hook = nullptr;
      once();
    }
  }
  void stop() override {
    // The base class stops first, so `onStop` sees an action that has already been stopped. It is
    // then moved out like the hook, and a repeated stop does not run it again.
    IntervalAction::stop();
    if (onStop) {
      const std::function<void()> once = std::move(onStop);
      onStop = nullptr;
      once();
    }
  }
  // A copy shares the label, the log and the duration but not the hooks or the flag, so it logs
  // steps without repeating side effects.
  Action* clone() const override { return create(label_, log_, getDuration()); }

  std::function<void()> hook;
  std::function<void()> onStop;
  bool* gone = nullptr;

 private:
  std::string label_;
  // Points to a vector in the test, which has to live as long as the action can still be stepped.
  std::vector<std::string>* log_ = nullptr;
};

TEST_F(ActionsTest, ActionsStepInTheOrderTheyWereAddedThroughStopsAndCompaction) {
  Node* const a = Node::create();
  Node* const b = Node::create();
  Node* const c = Node::create();
  for (Node* n : {a, b, c}) root->addChild(n);
  std::vector<std::string> log;
  Tracer* const a1 = Tracer::create("a1", &log);
  Tracer* const b1 = Tracer::create("b1", &log);
  Tracer* const a2 = Tracer::create("a2", &log);
  Tracer* const a3 = Tracer::create("a3", &log);
  // Two actions on one node share the tag, so the lookups below show which of them is found first.
  a2->setTag(7);
  a3->setTag(7);
  a->runAction(a1);
  b->runAction(b1);
  a->runAction(a2);
  c->runAction(Tracer::create("c1", &log));
  a->runAction(a3);
  // A step that stops an action further down the list and starts another.
  a1->hook = [&] {
    b->stopAction(b1);
    a->runAction(Tracer::create("a4", &log));
  };
  tick();
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "c1", "a3"})) << "b1 was stopped, a4 waits a frame";
  log.clear();
  tick();
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "c1", "a3", "a4"}));

  // Enough stopped between frames that the list compacts: order and lookups hold.
  a->stopAction(a1);
  c->stopAllActions();
  EXPECT_EQ(a->getActionByTag(7), a2) << "the first of a tag is the oldest";
  // Only one action is stopped by this call, the oldest with the tag, so a3 can still be found
  // afterwards.
  a->stopActionByTag(7);
  EXPECT_EQ(a->getActionByTag(7), a3);
  EXPECT_EQ(a->getNumberOfRunningActions(), 2);
  EXPECT_EQ(c->getNumberOfRunningActions(), 0);
  // Five actions were running; a1, c1 and a2 are gone, which leaves a3 and a4.
  EXPECT_EQ(ActionRunner::get().size(), 2u);
  log.clear();
  tick();
  EXPECT_EQ(log, (std::vector<std::string>{"a3", "a4"}));

  // Stopping a node's actions from one of its own steps skips them for the rest of the
  // frame and stops only those it had then, though a stop starts another.
  log.clear();
  Tracer* const a6 = Tracer::create("a6", &log);
  // Stopping a6 starts a5 while stopAllActions is still at work. a5 must survive, because it was
  // not there when the stop began.
  a6->onStop = [&] { a->runAction(Tracer::create("a5", &log)); };
  a->runAction(a6);
  a3->hook = [&] { a->stopAllActions(); };
  tick();
  // a3 steps first and stops everything, so a4 and a6 are passed over although both were due on
  // this frame.
  EXPECT_EQ(log, (std::vector<std::string>{"a3"}));
  EXPECT_EQ(a->getNumberOfRunningActions(), 1);
  log.clear();
  tick();
  EXPECT_EQ(log, (std::vector<std::string>{"a5"}));
}

TEST_F(ActionsTest, WhatATickFinishesIsLetGoWhenTheTickEnds) {
  // Few finish among many (the list is not compacted) or all of them (it is).
  for (const int others : {0, 20}) {
    SCOPED_TRACE(others);
    std::vector<std::string> log;
    for (int i = 0; i < others; ++i) node->runAction(Tracer::create("other", &log));
    bool actionGone = false;
    bool nodeGone = false;
    struct Watched : Node {
      // The destructor writes through this pointer without a check, so it must be set before the
      // node can die.
      bool* gone = nullptr;
      ~Watched() override { *gone = true; }
    };
    Watched* const leaver = spawn<Watched>();
    leaver->gone = &nodeGone;
    root->addChild(leaver);
    Tracer* const last = Tracer::create("last", &log, 0.05f);
    last->gone = &actionGone;
    leaver->runAction(Sequence::create({last, RemoveSelf::create()}));
    // The pool still holds references from the creation of these objects. Draining it leaves the
    // parent and the running chain as owners, so the flags show when those let go.
    FramePool::drain();
    // 0.05 s is 3 frames, so the third tick is frame 2 and the chain ends on the fourth.
    tick(3);
    EXPECT_FALSE(nodeGone) << "still running";
    tick();
    EXPECT_TRUE(nodeGone) << "only its own action held it after it left its parent";
    EXPECT_TRUE(actionGone);
    EXPECT_EQ(ActionRunner::get().size(), static_cast<std::size_t>(others));
    // The other tracers write to `log`, which ends with this round, so they must be stopped first.
    node->stopAllActions();
  }
}

// A wait that notes its id when it dies.
class Mortal : public DelayTime {
 public:
  static Mortal* create(int id, std::vector<int>* deaths, float seconds) {
    Mortal* const mortal = spawn<Mortal>();
    // Both fields are set before init, because the destructor uses them even when init fails and
    // null is returned.
    mortal->id_ = id;
    mortal->deaths_ = deaths;
    return mortal->init(seconds) ? mortal : nullptr;
  }
  ~Mortal() override { deaths_->push_back(id_); }

 private:
  int id_ = 0;
  std::vector<int>* deaths_ = nullptr;
};

TEST_F(ActionsTest, ChainsAndGroupsOfAnyLengthRunEveryPartInOrderAndLetGoFirstToLast) {
  // Lengths on both sides of what a chain or group holds without the heap.
  struct Case {
    const char* name;
    bool chain;
    int parts;
  };
  const Case cases[] = {{"one-part chain", true, 1},   {"six-part chain", true, 6},  {"seven-part chain", true, 7},
                        {"long chain", true, 13},      {"one-part group", false, 1}, {"four-part group", false, 4},
                        {"five-part group", false, 5}, {"wide group", false, 9}};
  const float part = 3 * kDt;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    std::vector<std::string> names;
    std::vector<Action*> tracers;
    std::vector<Action*> mortals;
    // Each Mortal writes here as it dies, so all of them must be gone before the round ends.
    std::vector<int> deaths;
    for (int i = 0; i < c.parts; ++i) {
      names.push_back("p" + std::to_string(i));
      tracers.push_back(Tracer::create(names.back(), &log, part));
      mortals.push_back(Mortal::create(i, &deaths, part));
    }
    const auto build = [&c](const std::vector<Action*>& parts) -> Action* {
      if (c.chain) return Sequence::create(parts);
      return Spawn::create(parts);
    };
    Action* const traced = build(tracers);
    ASSERT_NE(traced, nullptr);
    float whole = 0.0f;  // summed part by part, as the chain sums its parts
    // All parts are equally long, so a group lasts as long as one of them and a chain as long as
    // their sum.
    for (int i = 0; i < (c.chain ? c.parts : 1); ++i) whole += part;
    // The frame count is measured with a single wait of the same summed length instead of being
    // worked out, so a rounding error in the sum affects both sides alike.
    const int alone = runToEnd(DelayTime::create(whole));
    EXPECT_EQ(runToEnd(traced), alone);
    // A chain shows each part in turn, a group every part on every frame, first to last.
    std::vector<std::string> order;
    for (const std::string& label : log) {
      // A chain logs p0 several times before p1, so repeats of the last label are dropped. A group
      // logs all its labels on each frame, so only the first frame's worth is kept.
      if (c.chain ? (order.empty() || order.back() != label) : order.size() < names.size()) order.push_back(label);
    }
    EXPECT_EQ(order, names);
    log.clear();
    EXPECT_EQ(runToEnd(traced->clone()), alone) << "a copy has every part too";

    Action* const dying = build(mortals);
    ASSERT_NE(dying, nullptr);
    EXPECT_EQ(runToEnd(dying), alone);
    FramePool::drain();  // the chain or group held its parts' last references
    std::vector<int> firstToLast(static_cast<std::size_t>(c.parts));
    for (int i = 0; i < c.parts; ++i) firstToLast[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(deaths, firstToLast);
  }
}

// A kind derived from a wait that does show something: it notes every t it is given.
class ShowingWait : public DelayTime {
 public:
  static ShowingWait* create(std::vector<float>* seen, float seconds) {
    ShowingWait* const wait = spawn<ShowingWait>();
    wait->seen_ = seen;
    return wait->init(seconds) ? wait : nullptr;
  }
  // Nothing is passed on to the wait; the list simply grows by one for each step the chain gives
  // it.
  void update(float t) override { seen_->push_back(t); }

 private:
  std::vector<float>* seen_ = nullptr;
};

TEST_F(ActionsTest, AChainPassesOverItsWaitsButStepsWhatDerivesFromOne) {
  std::vector<float> seen;
  // The parts take 3, 4, 2 and 2 frames, so the derived wait begins on frame 3, the move on frame
  // 9, and the chain ends on frame 11.
  node->runAction(Sequence::create({DelayTime::create(3 * kDt), ShowingWait::create(&seen, 4 * kDt),
                                    DelayTime::create(2 * kDt), MoveBy::create(2 * kDt, Vec2(6, 0))}));
  tick(5);
  EXPECT_EQ(node->getPosition().x, 0.0f) << "nothing moves during the waits";
  // Fifteen ticks in all reach frame 14, which is past the end of the chain.
  tick(10);
  ASSERT_GE(seen.size(), 4u) << "the derived wait is stepped on each of its frames";
  EXPECT_GT(seen[1], 0.0f);
  EXPECT_LT(seen[1], 1.0f);
  EXPECT_EQ(seen.back(), 1.0f);
  EXPECT_FLOAT_EQ(node->getPosition().x, 6.0f) << "the move after the waits still runs in full";
}

TEST_F(ActionsTest, BrokenCompositesAreRefused) {
  EXPECT_EQ(Sequence::create(std::vector<Action*>{}), nullptr);
  // One null part makes the whole chain null instead of being left out. The result of one factory
  // can thus go straight into the next, and a failure reaches the outermost caller.
  EXPECT_EQ(Sequence::create({MoveBy::create(1, Vec2()), nullptr}), nullptr);
  EXPECT_EQ(Spawn::create({RepeatForever::create(DelayTime::create(1))}), nullptr) << "an endless part never ends";
  EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
  EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
  EXPECT_EQ(EaseBackOut::create(nullptr), nullptr);
}

}  // namespace
}  // namespace reef
