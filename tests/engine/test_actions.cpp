// Actions through the public API: formulas at chosen times, exact timing of
// composites under fixed 1/60 s frames, safety of call-backs that tear down
// what is running them, and refusal of bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "NodeInSceneFixture.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/FrameAnimation.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using namespace engine;

namespace {

// A running scene with one node in it; frames are counted from 1.
class ActionsTest : public NodeInSceneFixture {
protected:
  // Between frames this is the number of frames completed since the Director was last reset.
  int frame() const { return static_cast<int>(Director::instance().frameCount()); }
  // A call-back that records the frame it runs on.
  CallBack* mark(std::vector<int>* log) {
    // The count goes up only after the actions of a frame have stepped, so a call-back in the
    // first frame still reads 0 and records 1. The log is held by pointer and must outlive every
    // frame in which the action can run.
    return CallBack::create([this, log] { log->push_back(frame() + 1); });
  }
};

// One row of the formula table. The action is given as a factory and not as an object, so that it
// is built only after the case has its own scene and its node has been set up.
struct FormulaCase {
  const char* what;
  std::function<void(Node*)> setup;
  std::function<Action*()> make;
  int frame;  // frames stepped before reading
  std::function<float(Node*)> read;
  float expected;
};

float posX(Node* n) { return n->position().x; }
float posY(Node* n) { return n->position().y; }

TEST_F(ActionsTest, FormulasAtChosenTimes) {
  // These helpers return set-up functions that run later, so they capture their numbers by value.
  auto at = [](float x, float y) { return [x, y](Node* n) { n->setPosition(x, y); }; };
  auto opacity = [](int o) { return [o](Node* n) { n->setOpacity(static_cast<uint8_t>(o)); }; };
  auto rotation = [](float r) { return [r](Node* n) { n->setRotation(r); }; };
  auto scale = [](float s) { return [s](Node* n) { n->setScale(s); }; };
  auto none = [](Node*) {};
  // Values follow from start, end and the fraction of time gone. Move-to after 15 of 60 frames: 10
  // + 100 x 0.25 = 35. A jump adds an arch to the straight line: at a quarter, 10 + 20 x 0.25 =
  // 15, plus 50 x 4 x 0.25 x 0.75 = 37.5. With two hops, a quarter of the time is the middle of
  // the first hop, hence the full 50. Scale-by 2 from 1.5 aims at 3, so half way is 2.25. Back-in
  // mirrors back-out: 100 - 108.77 = -8.77.
  const FormulaCase cases[] = {
      // clang-format off
      {"move-to quarter way", at(10, 20), [] { return MoveTo::create(1.0, {110, 20}); }, 15, posX, 35},
      {"move-to end", at(10, 20), [] { return MoveTo::create(1.0, {110, -20}); }, 60, posY, -20},
      {"move-to stays at end", at(10, 20), [] { return MoveTo::create(1.0, {110, 20}); }, 90, posX, 110},
      {"move-by half way", at(10, 20), [] { return MoveBy::create(1.0, {0, -200}); }, 30, posY, -80},
      {"move-by end", at(10, 20), [] { return MoveBy::create(0.5, {0, -200}); }, 45, posY, -180},
      {"scale-to uniform, x", scale(1), [] { return ScaleTo::create(1.0, 3.0f); }, 30, [](Node* n) { return n->scaleX(); }, 2},
      {"scale-to uniform, y", scale(1), [] { return ScaleTo::create(1.0, 3.0f); }, 30, [](Node* n) { return n->scaleY(); }, 2},
      {"scale-to per axis, x", scale(1), [] { return ScaleTo::create(1.0, 1.1f, 0.8f); }, 60, [](Node* n) { return n->scaleX(); }, 1.1f},
      {"scale-to per axis, y", scale(1), [] { return ScaleTo::create(1.0, 1.1f, 0.8f); }, 30, [](Node* n) { return n->scaleY(); }, 0.9f},
      {"scale-by multiplies the start", scale(1.5f), [] { return ScaleBy::create(1.0, 2.0f); }, 30, [](Node* n) { return n->scaleX(); }, 2.25f},
      {"rotate-to half way", rotation(0), [] { return RotateTo::create(1.0, 180); }, 30, [](Node* n) { return n->rotation(); }, 90},
      {"rotate-to does not wrap", rotation(180), [] { return RotateTo::create(1.0, 360); }, 30, [](Node* n) { return n->rotation(); }, 270},
      {"rotate-to swings back", rotation(10), [] { return RotateTo::create(1.0, -10); }, 45, [](Node* n) { return n->rotation(); }, -5},
      {"rotate-by from the start", rotation(30), [] { return RotateBy::create(1.0, 360); }, 15, [](Node* n) { return n->rotation(); }, 120},
      {"rotate-by end", rotation(30), [] { return RotateBy::create(1.0, 360); }, 60, [](Node* n) { return n->rotation(); }, 390},
      {"fade-to a third", opacity(0), [] { return FadeTo::create(1.0, 255); }, 20, [](Node* n) { return float(n->opacity()); }, 85},
      {"fade-to ends exactly", opacity(255), [] { return FadeTo::create(0.5, 1); }, 30, [](Node* n) { return float(n->opacity()); }, 1},
      {"fade-out rounds 191.25 down", opacity(255), [] { return FadeOut::create(1.0); }, 15, [](Node* n) { return float(n->opacity()); }, 191},
      {"fade-in from current rounds 151.7 up", opacity(100), [] { return FadeIn::create(1.0); }, 20, [](Node* n) { return float(n->opacity()); }, 152},
      {"tint-to rounds 232.75 up", [](Node* n) { n->setColor({166, 166, 166}); }, [] { return TintTo::create(1.0, {255, 255, 10}); }, 45, [](Node* n) { return float(n->color().r); }, 233},
      {"tint-to other channel", [](Node* n) { n->setColor({166, 166, 166}); }, [] { return TintTo::create(1.0, {255, 255, 10}); }, 45, [](Node* n) { return float(n->color().b); }, 49},
      {"jump-to peak at mid-hop", at(0, 0), [] { return JumpTo::create(1.0, {100, 0}, 50, 1); }, 30, posY, 50},
      {"jump-to straight line below", at(0, 10), [] { return JumpTo::create(1.0, {100, 30}, 50, 1); }, 15, posY, 15 + 37.5f},
      {"jump-to x is linear", at(0, 0), [] { return JumpTo::create(1.0, {100, 0}, 50, 1); }, 15, posX, 25},
      {"jump-to two hops: first peak", at(0, 0), [] { return JumpTo::create(1.0, {100, 0}, 50, 2); }, 15, posY, 50},
      {"jump-to two hops: between hops", at(0, 0), [] { return JumpTo::create(1.0, {100, 0}, 50, 2); }, 30, posY, 0},
      {"jump-to lands on the end", at(0, 0), [] { return JumpTo::create(0.5, {100, 7}, 50, 3); }, 30, posY, 7},
      {"jump-to of 0 s lands at once", at(0, 0), [] { return JumpTo::create(0, {30, -30}, 50, 1); }, 1, posX, 30},
      {"jump-by ends at start + delta", at(5, 5), [] { return JumpBy::create(0.5, {0, 0}, 10, 1); }, 30, posY, 5},
      {"jump-by peaks above its start", at(5, 5), [] { return JumpBy::create(0.5, {0, 0}, 10, 1); }, 15, posY, 15},
      {"back-out overshoots past the end", at(0, 0), [] { return BackOut::create(MoveTo::create(1.0, {100, 0})); }, 30, posX, 108.77f},
      {"back-out settles on the end", at(0, 0), [] { return BackOut::create(MoveTo::create(1.0, {100, 0})); }, 60, posX, 100},
      {"back-in pulls back below the start", at(0, 0), [] { return BackIn::create(MoveTo::create(1.0, {100, 0})); }, 30, posX, -8.77f},
      {"back-in ends on the end", at(0, 0), [] { return BackIn::create(ScaleTo::create(1.0, 2.0f)); }, 60, [](Node* n) { return n->scaleX(); }, 2},
      // clang-format on
      {"delay changes nothing", at(3, 4), [] { return Delay::create(0.5); }, 10, posX, 3},
      {"hide is instant", none, [] { return Hide::create(); }, 1, [](Node* n) { return float(n->visible()); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting over puts the frame count back to zero and ends the previous case's scene, so a new
    // scene is made at once and nothing from one case is stepped in the next.
    Director::instance().reset();
    scene_ = Scene::create();
    Director::instance().runScene(scene_);
    Node* n = Node::create();
    scene_->addChild(n);
    c.setup(n);
    Action* a = c.make();
    ASSERT_NE(nullptr, a);
    n->runAction(a);
    frames(c.frame);
    // Opacity and colour are whole numbers read as floats, so with a tolerance of 0.02 these rows
    // demand the exact rounded value.
    EXPECT_NEAR(c.expected, c.read(n), 0.02f) << c.what << " after " << c.frame << " frames";
  }
}

TEST_F(ActionsTest, SequenceCarriesLeftoverSoChainedWaitsEndOnTime) {
  // 0.2 + 0.3 + 0.5 + 0.1 s: the marks land at 0.2, 0.5, 1.0 and 1.1 s.
  std::vector<int> fired;
  node_->runAction(Sequence::create({Delay::create(0.2), mark(&fired), Delay::create(0.3), mark(&fired),
                                     Delay::create(0.5), mark(&fired), Delay::create(0.1), mark(&fired)}));
  // The waits add up to 1.1 s, which is frame 66. The few extra frames show that nothing fires
  // twice and that the finished sequence has been removed.
  frames(70);
  EXPECT_EQ((std::vector<int>{12, 30, 60, 66}), fired);
  EXPECT_EQ(0u, node_->runningActionCount()) << "a finished sequence leaves the node";
}

TEST_F(ActionsTest, SequenceStartsEachPartFromWhereThePreviousLeftIt) {
  // The second move must read its start when its own turn comes, at frame 30. At frame 45 it is
  // then half way from (100, 0) to (100, 100): x holds at 100 and y is 50.
  node_->runAction(Sequence::create({MoveTo::create(0.5, {100, 0}), MoveTo::create(0.5, {100, 100})}));
  frames(45);
  EXPECT_NEAR(100, node_->position().x, 1e-3);
  EXPECT_NEAR(50, node_->position().y, 1e-3);
  EXPECT_NEAR(1.0, Sequence::create({Delay::create(0.4), Delay::create(0.6)})->duration(), 1e-9);
}

TEST_F(ActionsTest, InstantPartsTakeNoTime) {
  std::vector<int> fired;
  // Hide and the first mark use up none of frame 1, so the wait gets the whole of that frame and
  // its 0.1 s ends on frame 6. If an instant part cost a frame, the second mark would come later.
  node_->runAction(Sequence::create({Hide::create(), mark(&fired), Delay::create(0.1), Show::create(), mark(&fired)}));
  frames(1);
  EXPECT_FALSE(node_->visible());
  EXPECT_EQ((std::vector<int>{1}), fired);
  frames(5);
  EXPECT_TRUE(node_->visible()) << "show runs on the frame that ends the 0.1 s wait";
  EXPECT_EQ((std::vector<int>{1, 6}), fired);
}

TEST_F(ActionsTest, RepeatCarriesLeftoverAcrossRuns) {
  // 0.07 s does not fit whole frames: runs end at 0.07, 0.14, 0.21 s, that is
  // frames 5, 9, 13 (dropping the leftover would give 5, 10, 15).
  std::vector<int> fired;
  Repeat* r = Repeat::create(Sequence::create({Delay::create(0.07), mark(&fired)}), 3);
  ASSERT_NE(nullptr, r);
  EXPECT_NEAR(0.21, r->duration(), 1e-9);
  node_->runAction(r);
  frames(30);
  EXPECT_EQ((std::vector<int>{5, 9, 13}), fired);
  EXPECT_EQ(0u, node_->runningActionCount());
}

TEST_F(ActionsTest, RepeatRestartsTheInnerActionFromTheCurrentValue) {
  // Each run of a move-by starts where the last one ended.
  node_->setPosition(0, 0);
  // A run lasts 15 frames and adds 10. If the start were read only once, each run would end at 10
  // again instead of reaching 10, 20, 30 and 40.
  node_->runAction(Repeat::create(MoveBy::create(0.25, {10, 0}), 4));
  frames(15);
  EXPECT_NEAR(10, node_->position().x, 1e-3);
  frames(45);
  EXPECT_NEAR(40, node_->position().x, 1e-3);
  frames(10);
  EXPECT_NEAR(40, node_->position().x, 1e-3) << "no fifth run";
}

TEST_F(ActionsTest, SpawnRunsPartsTogetherAndEndsWithTheLongest) {
  std::vector<int> fired;
  // The parts end at different times: the move on frame 15, the wait inside frame 8 and the fade
  // on frame 30. The spawn's length is therefore 0.5 s, and a part that has ended must hold its
  // final value while the others go on.
  Spawn* sp = Spawn::create({MoveTo::create(0.25, {100, 0}), Delay::create(0.13), FadeTo::create(0.5, 0)});
  ASSERT_NE(nullptr, sp);
  EXPECT_NEAR(0.5, sp->duration(), 1e-9);
  node_->runAction(Sequence::create({sp, mark(&fired)}));
  frames(15);
  EXPECT_NEAR(100, node_->position().x, 1e-3) << "the short part ends on its own time";
  EXPECT_GT(node_->opacity(), 0);
  EXPECT_TRUE(fired.empty());
  frames(20);
  EXPECT_EQ((std::vector<int>{30}), fired) << "what follows a spawn starts when its longest part ends";
  EXPECT_EQ(0, node_->opacity());
}

TEST_F(ActionsTest, SpawnHandsOnTheLeftoverOfItsLongestPart) {
  // The spawn ends at 0.13 s (inside frame 8); the next wait of 0.07 s then
  // ends at 0.20 s, frame 12.
  std::vector<int> fired;
  node_->runAction(Sequence::create(
      {Spawn::create({Delay::create(0.07), Delay::create(0.13)}), mark(&fired), Delay::create(0.07), mark(&fired)}));
  frames(20);
  EXPECT_EQ((std::vector<int>{8, 12}), fired);
}

TEST_F(ActionsTest, RepeatForeverOfZeroTimeRunsOncePerFrame) {
  struct Case {
    const char* what;
    std::function<Action*(int*)> make;
  };
  const Case cases[] = {
      {"a call-back", [](int* n) { return CallBack::create([n] { ++*n; }); }},
      {"a call-back and a zero wait",
       [](int* n) {
         return Sequence::create({CallBack::create([n] { ++*n; }), Delay::create(0)});
       }},
      {"a zero-time repeat of two", [](int* n) { return Repeat::create(CallBack::create([n] { ++*n; }), 2); }},
      {"a zero-length jump",
       [](int* n) {
         return Sequence::create({JumpTo::create(0, {1, 1}, 5, 1), CallBack::create([n] { ++*n; })});
       }},
  };
  const int perFrame[] = {1, 1, 2, 1};
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int calls = 0;
    Node* n = Node::create();
    scene_->addChild(n);
    n->runAction(RepeatForever::create(c.make(&calls)));
    frames(3);
    EXPECT_EQ(3 * perFrame[i], calls);
    EXPECT_EQ(1u, n->runningActionCount());
    n->removeFromParent();
    ++i;
  }
}

TEST_F(ActionsTest, RepeatForeverKeepsItsPeriod) {
  // Call-back then 0.5 s wait: runs start at 0, 0.5, 1.0 s -> frames 1, 30, 60.
  std::vector<int> fired;
  // The wait starts at time zero, in the same frame as the first mark, and so ends on frame 30 and
  // not 31. The next run's mark fires in that same frame, which keeps the period at exactly 30
  // frames. Stepping to frame 61 would expose a mark that slipped by one.
  node_->runAction(RepeatForever::create(Sequence::create({mark(&fired), Delay::create(0.5)})));
  frames(61);
  EXPECT_EQ((std::vector<int>{1, 30, 60}), fired);
}

TEST_F(ActionsTest, RepeatForeverRestartsEachRunFromTheNodesState) {
  // A hand that moves to a point, jumps back to the start and waits: every
  // run begins where the call-back put it.
  node_->setPosition(50, 50);
  node_->runAction(RepeatForever::create(Sequence::create(
      {MoveTo::create(0.5, {100, 0}), CallBack::create([this] { node_->setPosition(0, 0); }), Delay::create(0.25)})));
  frames(15);
  EXPECT_NEAR(75, node_->position().x, 1e-3) << "the first run starts where the node stood";
  // The first run ends at frame 30, the wait at 45; 15 frames into run two:
  frames(45);
  EXPECT_NEAR(50, node_->position().x, 1e-3) << "the second run starts from the reset point";
  EXPECT_NEAR(0, node_->position().y, 1e-3);
}

TEST_F(ActionsTest, CallBackStoppingItsNodesActionsEndsTheRestOfTheSequence) {
  bool afterRan = false;
  node_->setPosition(0, 0);
  // The call-back removes the very sequence that is calling it. The sequence must stay alive until
  // the call returns and then notice that it was stopped, or the next call-back would still run in
  // the same frame with the leftover time.
  node_->runAction(Sequence::create({Delay::create(0.1), CallBack::create([this] { node_->stopAllActions(); }),
                                     CallBack::create([&] { afterRan = true; }), MoveTo::create(0.1, {50, 0})}));
  frames(20);
  EXPECT_FALSE(afterRan);
  EXPECT_EQ(0, node_->position().x);
  EXPECT_EQ(0u, node_->runningActionCount());
  EXPECT_TRUE(node_->running()) << "the node itself stays";
}

TEST_F(ActionsTest, CallBackRestartingItsOwnNodeRunsTheNewActionNextFrame) {
  std::vector<int> fired;
  // 0.05 s is 3 frames, so the swap happens on frame 3. An action started while actions are being
  // stepped must wait for the next frame. Both marks write to the same log, so a wrong order would
  // show as an extra 3 or as a 3 in place of the 4.
  node_->runAction(Sequence::create({Delay::create(0.05), CallBack::create([this, &fired] {
                                       node_->stopAllActions();
                                       node_->runAction(mark(&fired));
                                     }),
                                     mark(&fired)}));
  frames(10);
  EXPECT_EQ((std::vector<int>{4}), fired) << "the old sequence's mark never runs; the new action runs on frame 4";
}

TEST_F(ActionsTest, StopPauseResumeThroughTheNode) {
  node_->setPosition(0, 0);
  // Both actions change by one unit per frame, so positions and angles below can be read as counts
  // of frames stepped. The tag tells the move from the rotation.
  Action* move = MoveTo::create(1.0, {60, 0});
  move->setTag(7);
  node_->runAction(move);
  node_->runAction(RotateBy::create(1.0, 60));
  frames(10);
  EXPECT_EQ(move, node_->actionByTag(7));
  node_->pause();
  frames(30);
  EXPECT_NEAR(10, node_->position().x, 1e-3) << "paused actions do not move";
  node_->resume();
  frames(10);
  EXPECT_NEAR(20, node_->position().x, 1e-3) << "resumed actions go on where they stopped";
  node_->stopActionsByTag(7);
  EXPECT_EQ(nullptr, node_->actionByTag(7));
  EXPECT_EQ(1u, node_->runningActionCount());
  frames(10);
  EXPECT_NEAR(20, node_->position().x, 1e-3);
  // The rotation ran for 10 frames before the pause and 20 after it. The 30 paused frames add
  // nothing.
  EXPECT_NEAR(30, node_->rotation(), 1e-3) << "the untagged action kept running";
}

TEST_F(ActionsTest, RunningOneActionTwiceIsRefused) {
  LogCapture log;
  Node* other = Node::create();
  scene_->addChild(other);
  // An action keeps the progress and the target of a single run, so sharing it between two nodes
  // would mix them up. The second request is refused with one log line, and the first run goes on
  // untouched.
  Action* move = MoveBy::create(1.0, {60, 0});
  node_->runAction(move);
  other->runAction(move);
  EXPECT_EQ(1, log.lines());
  EXPECT_TRUE(log.contains("already running"));
  frames(30);
  EXPECT_NEAR(30, node_->position().x, 1e-3);
  EXPECT_EQ(0, other->position().x);
}

// Tearing down most of a crowd leaves holes in the manager's tables that are
// closed up later; the survivors must keep their actions, tags, pause state
// and stepping order through that.
TEST_F(ActionsTest, ACrowdTornDownLeavesTheRestStepping) {
  std::vector<int> order;
  // Each node gets two actions: a tagged move that is long enough to outlast the test, and an
  // endless call-back that writes the node's index. The written order is therefore the stepping
  // order.
  std::vector<Node*> crowd = thinnedCrowd(300, [&order](Node* n, int i) {
    Action* tagged = MoveBy::create(10.0, {10, 0});
    tagged->setTag(5);
    n->runAction(tagged);
    n->runAction(RepeatForever::create(CallBack::create([&order, i] { order.push_back(i); })));
  });
  std::vector<int> expected = everyThird(300);
  frames(1);
  EXPECT_EQ(expected, order) << "the survivors step once each, in the order they were started";
  // The survivors are the nodes whose index is a multiple of 3. Only they may be used here, and
  // each must still have both actions, with the tagged one pointing back at its own node.
  for (int i = 0; i < 300; i += 3) {
    ASSERT_EQ(2u, crowd[i]->runningActionCount()) << "node " << i;
    Action* tagged = crowd[i]->actionByTag(5);
    ASSERT_NE(nullptr, tagged) << "node " << i;
    EXPECT_EQ(crowd[i], tagged->target()) << "node " << i;
  }
  crowd[3]->pause();
  Node* late = Node::create();
  scene_->addChild(late);
  // -1 cannot be a crowd index, so the late node is easy to tell apart in the order.
  late->runAction(RepeatForever::create(CallBack::create([&order] { order.push_back(-1); })));
  order.clear();
  frames(1);
  // The survivors are 0, 3, 6 and so on, so the second entry is node 3, the one just paused.
  expected.erase(expected.begin() + 1);
  expected.push_back(-1);
  EXPECT_EQ(expected, order) << "node 3 paused; the late node steps last";
  crowd[3]->resume();
  // The same tagged action is removed in two ways, by tag on the first survivor and by pointer on
  // the last, so that both ends of the crowd are covered.
  crowd[0]->stopActionsByTag(5);
  crowd[297]->stopAction(crowd[297]->actionByTag(5));
  for (int i : {0, 297}) {
    EXPECT_EQ(1u, crowd[i]->runningActionCount()) << "node " << i;
    EXPECT_EQ(nullptr, crowd[i]->actionByTag(5)) << "node " << i;
  }
  EXPECT_EQ(2u, crowd[3]->runningActionCount());
  // 100 survivors with two actions each make 200. Two were stopped, leaving 198, and the late node
  // adds one.
  EXPECT_EQ(199u, Director::instance().actions().total());
}

// An action whose stop() changes other nodes' actions while its own node's
// are being removed.
class StopHook : public Action {
public:
  explicit StopHook(std::function<void()> fn) : fn_(std::move(fn)) {}
  bool init() { return true; }
  // Hands back no leftover time and never reports itself done, so the action stays on its node
  // until something stops it. The duration of -1 is the value an endless animation gives too.
  double step(double) override { return 0; }
  bool done() const override { return false; }
  double duration() const override { return -1; }
  void stop() override {
    Action::stop();
    // The function is taken out of fn_ before it is called, so a second stop(), even one made from
    // inside the hook, finds nothing to run.
    if (fn_) std::exchange(fn_, nullptr)();
  }

private:
  std::function<void()> fn_;
};

TEST_F(ActionsTest, StoppingAnActionMayChangeOtherNodesActions) {
  std::vector<Node*> others;
  // A hundred other targets make the hook's removals large enough to disturb the manager's tables
  // while it is still removing the actions of node_.
  for (int i = 0; i < 100; ++i) {
    Node* n = Node::create();
    scene_->addChild(n);
    n->runAction(RepeatForever::create(RotateBy::create(1.0, 60)));
    others.push_back(n);
  }
  node_->setPosition(0, 0);
  // The hook runs from inside the stopAllActions() call further down. It empties every other node
  // and then starts a new action on the first of them, so entries both leave and arrive during the
  // removal. Capturing by reference is enough because the hook runs within this test body.
  node_->runAction(makeObject<StopHook>([&] {
    for (Node* n : others) n->stopAllActions();
    others[0]->runAction(MoveBy::create(1.0, {60, 0}));
  }));
  // This move comes after the hook in the node's list, so it is still waiting to be removed when
  // the hook changes the tables. It must go as well.
  node_->runAction(MoveBy::create(1.0, {60, 0}));
  node_->stopAllActions();
  EXPECT_EQ(0u, node_->runningActionCount()) << "both of the node's actions went";
  EXPECT_EQ(1u, others[0]->runningActionCount());
  // Only the move that the hook started is left. The rotations and both actions of node_ are gone.
  EXPECT_EQ(1u, Director::instance().actions().total());
  frames(30);
  EXPECT_EQ(0, node_->position().x);
  EXPECT_NEAR(30, others[0]->position().x, 1e-3);
  // The rotations were stopped before any frame was stepped, so none of them can have turned its
  // node.
  EXPECT_EQ(0, others[1]->rotation());
}

TEST_F(ActionsTest, BadInputLogsOnceAndFallsBack) {
  struct Case {
    const char* what;
    std::function<Action*()> make;
    bool built;       // create() returns an action
    const char* log;  // part of the one line logged
  };
  const Case cases[] = {
      {"null part of a sequence",
       [] {
         return Sequence::create({Delay::create(1), nullptr});
       },
       false, "action 2 of 2 is null"},
      {"null part of a spawn", [] { return Spawn::create({nullptr}); }, false, "spawn"},
      {"null repeated action", [] { return Repeat::create(nullptr, 3); }, false, "repeat"},
      {"null forever action", [] { return RepeatForever::create(nullptr); }, false, "repeat-forever"},
      {"null eased action", [] { return BackOut::create(nullptr); }, false, "back-out"},
      {"negative duration",
       [] {
         return MoveTo::create(-2, {1, 1});
       },
       true, "duration -2"},
      {"non-finite duration", [] { return Delay::create(std::nan("")); }, true, "delay: duration"},
      {"opacity above 255", [] { return FadeTo::create(1, 300); }, true, "opacity 300"},
      {"negative jumps",
       [] {
         return JumpTo::create(1, {0, 0}, 5, -1);
       },
       true, "-1 jumps"},
      {"negative repeat", [] { return Repeat::create(Delay::create(1), -4); }, true, "-4 times"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    Action* a = c.make();
    EXPECT_EQ(c.built, a != nullptr);
    EXPECT_EQ(1, log.lines()) << log.text();
    EXPECT_TRUE(log.contains(c.log)) << log.text();
    EXPECT_TRUE(log.contains("ACTION: ")) << log.text();
  }
}

TEST_F(ActionsTest, FallbacksOfBadInputStillBehave) {
  // Catches the expected log lines. Their text is checked in the test above.
  LogCapture quiet;
  std::vector<int> fired;
  node_->setPosition(0, 0);
  node_->setOpacity(0);
  // A bad duration runs instantly and what follows is not held up.
  node_->runAction(Sequence::create({MoveTo::create(-1, {9, 9}), mark(&fired)}));
  // The opacity starts at 0, so ending at 255 shows that the fade really ran to the clamped
  // target. Its 0.1 s ends on frame 6, the last one stepped.
  node_->runAction(FadeTo::create(0.1, 999));
  node_->runAction(Repeat::create(CallBack::create([&] { fired.push_back(-1); }), -3));
  frames(6);
  EXPECT_EQ(Vec2(9, 9), node_->position());
  EXPECT_EQ(255, node_->opacity()) << "a target above 255 is clamped to 255";
  // The single 1 shows two things: the move with a bad duration took no time, so the mark ran on
  // frame 1, and the call-back that would have pushed -1 never ran.
  EXPECT_EQ((std::vector<int>{1}), fired) << "a repeat of a negative count runs nothing";
}

}  // namespace

// ------------------------------------------------------ frame animations ----

namespace {

Texture* solid(int w, int h, Color4B c) {
  Image* img = Image::create(w, h, c);
  return img ? Texture::create(img) : nullptr;
}

// Adds a sprite and three textures of different sizes to the running scene, so a test can tell the
// picture shown from the texture pointer and from the content size. The textures are held by
// strong references and last through the whole test; the sprite belongs to the scene and is only
// pointed to.
class FrameAnimationTest : public ActionsTest {
protected:
  void SetUp() override {
    ActionsTest::SetUp();
    a_.reset(solid(8, 8, {255, 0, 0, 255}));
    b_.reset(solid(16, 4, {0, 0, 255, 255}));
    original_.reset(solid(10, 10, {0, 255, 0, 255}));
    sprite_ = Sprite::create(original_.get());
    scene_->addChild(sprite_);
  }
  Strong<Texture> a_, b_, original_;
  Sprite* sprite_ = nullptr;
};

TEST_F(FrameAnimationTest, FramesChangeOnTimeAndTheOriginalComesBack) {
  // Two frames of 0.2 s, three loops: 1.2 s in all (72 frames).
  sprite_->setContentSize({50, 40});  // set by hand, not the picture's size
  FrameAnimation* anim = FrameAnimation::create(std::vector<Texture*>{a_.get(), b_.get()}, 0.2, 3, true);
  ASSERT_NE(nullptr, anim);
  EXPECT_NEAR(1.2, anim->duration(), 1e-9);
  sprite_->runAction(Animate::create(anim));
  struct Step {
    int frame;
    Texture* shown;
  };
  const Step steps[] = {{1, a_.get()},  {11, a_.get()}, {12, b_.get()}, {23, b_.get()},       {24, a_.get()},
                        {59, a_.get()}, {60, b_.get()}, {71, b_.get()}, {72, original_.get()}};
  for (const auto& s : steps) {
    frames(s.frame - frame());
    EXPECT_EQ(s.shown, sprite_->texture()) << "on frame " << s.frame;
  }
  EXPECT_EQ(Size(50, 40), sprite_->contentSize()) << "the original size comes back with the picture";
  EXPECT_EQ(0u, sprite_->runningActionCount());
}

TEST_F(FrameAnimationTest, EachFrameBringsItsSizeAndWithoutRestoreTheLastStays) {
  // The restore argument is left out here, so the second picture stays after the single loop. Each
  // picture lasts 6 frames: frame 1 shows the first and frame 7 the second.
  sprite_->runAction(Animate::create(FrameAnimation::create(std::vector<Texture*>{a_.get(), b_.get()}, 0.1, 1)));
  frames(1);
  EXPECT_EQ(Size(8, 8), sprite_->contentSize());
  frames(6);
  EXPECT_EQ(Size(16, 4), sprite_->contentSize());
  frames(30);
  EXPECT_EQ(b_.get(), sprite_->texture());
}

TEST_F(FrameAnimationTest, ForeverAndRepeatedForeverKeepCycling) {
  Sprite* other = Sprite::create(original_.get());
  scene_->addChild(other);
  // One cycle of the repeated action lasts 3 x 2 x 0.2 = 1.2 s.
  sprite_->runAction(RepeatForever::create(
      Animate::create(FrameAnimation::create(std::vector<Texture*>{a_.get(), b_.get()}, 0.2, 3, true))));
  other->runAction(Animate::create(
      FrameAnimation::create(std::vector<Texture*>{a_.get(), b_.get()}, 0.2, FrameAnimation::kForever)));
  frames(72 + 12);
  EXPECT_EQ(b_.get(), sprite_->texture()) << "0.2 s into the second cycle";
  EXPECT_EQ(b_.get(), other->texture());
  frames(12 * 50);
  EXPECT_EQ(b_.get(), sprite_->texture());
  EXPECT_EQ(b_.get(), other->texture());
  EXPECT_EQ(1u, other->runningActionCount());
  EXPECT_EQ(-1, other->actionByTag(Action::kNoTag)->duration());
}

TEST_F(FrameAnimationTest, PictureFilesAndAMissingOne) {
  const std::string dir = std::string(TEST_BINARY_DIR) + "/frame-animation-pictures";
  std::error_code ec;
  // This form reports failure through the error code instead of throwing, and a folder left by an
  // earlier run is not an error.
  std::filesystem::create_directories(dir, ec);
  ASSERT_FALSE(ec) << ec.message();
  // The two saved pictures differ in size, so the content size alone shows which one is up.
  Strong<Image> one(Image::create(6, 6, {1, 2, 3, 255}));
  Strong<Image> start(Image::create(12, 12, {9, 9, 9, 255}));
  ASSERT_TRUE(one->save(dir + "/hint1.png"));
  ASSERT_TRUE(start->save(dir + "/hand.png"));
  Sprite* hand = Sprite::create(dir + "/hand.png");
  scene_->addChild(hand);
  // Kept only for comparison: the restore must bring back this same texture object, which
  // therefore has to survive while the sprite shows other pictures.
  Texture* handTexture = hand->texture();
  ASSERT_NE(nullptr, handTexture);

  LogCapture log;
  // hint2.png is never written. The missing file is reported here, when the animation is built,
  // and the empty frame keeps its place so that the timing does not change.
  FrameAnimation* anim = FrameAnimation::create({dir + "/hint1.png", dir + "/hint2.png"}, 0.2, 1, true);
  ASSERT_NE(nullptr, anim);
  EXPECT_EQ(1, log.lines()) << log.text();
  EXPECT_TRUE(log.contains("hint2.png")) << log.text();
  EXPECT_EQ(nullptr, anim->frame(1)) << "the missing picture is an empty frame";

  hand->runAction(Animate::create(anim));
  // Each frame lasts 0.2 s, which is 12 steps. Step 1 shows the first picture, step 13 the empty
  // frame, and step 25 comes just after the end at step 24, when the original is back.
  frames(1);
  EXPECT_EQ(Size(6, 6), hand->contentSize());
  frames(12);
  EXPECT_EQ(nullptr, hand->texture()) << "the empty frame shows nothing";
  EXPECT_EQ(Size(6, 6), hand->contentSize()) << "and keeps the node's size";
  frames(12);
  EXPECT_EQ(handTexture, hand->texture());
  EXPECT_EQ(dir + "/hand.png", hand->pictureFile()) << "the restored picture knows its file again";
  EXPECT_EQ(Size(12, 12), hand->contentSize());
  EXPECT_EQ(1, log.lines()) << "playing adds no log lines: " << log.text();
}

TEST_F(FrameAnimationTest, OnANodeThatIsNotASpriteOnlyTimePasses) {
  LogCapture log;
  std::vector<int> fired;
  node_->setName("plain");
  node_->runAction(Sequence::create(
      {Animate::create(FrameAnimation::create(std::vector<Texture*>{a_.get()}, 0.25, 2)), mark(&fired)}));
  frames(40);
  EXPECT_EQ((std::vector<int>{30}), fired);
  EXPECT_EQ(1, log.lines()) << log.text();
  EXPECT_TRUE(log.contains("\"plain\" is not a sprite")) << log.text();
}

TEST_F(FrameAnimationTest, RestoreBringsBackTheSubRectangleOfAPictureFile) {
  const std::string dir = std::string(TEST_BINARY_DIR) + "/frame-animation-pictures";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  ASSERT_FALSE(ec) << ec.message();
  Strong<Image> sheet(Image::create(12, 12, {9, 9, 9, 255}));
  ASSERT_TRUE(sheet->save(dir + "/sheet.png"));
  Sprite* s = Sprite::create(dir + "/sheet.png");
  ASSERT_TRUE(s->hasPicture());
  // The four numbers all differ, so any mix-up between origin and size would show. The sprite's
  // size becomes 4 x 5, and the 8 x 8 animation picture then replaces it. Restoring from the file
  // alone would bring back the full 12 x 12 sheet.
  s->setTextureRect(Rect(2, 3, 4, 5));
  scene_->addChild(s);

  s->runAction(Animate::create(FrameAnimation::create(std::vector<Texture*>{a_.get()}, 0.1, 1, true)));
  frames(10);
  ASSERT_EQ(0u, s->runningActionCount());
  const Rect r = s->textureRect();
  EXPECT_EQ(Rect(2, 3, 4, 5), r) << "got " << r.minX() << "," << r.minY() << " " << r.size.width << "x"
                                 << r.size.height;
  EXPECT_EQ(Size(4, 5), s->contentSize());
  EXPECT_EQ(dir + "/sheet.png", s->pictureFile());
}

TEST_F(FrameAnimationTest, OnANodeThatIsNotASpriteRepeatedRunsLogOnce) {
  struct Case {
    const char* what;
    std::function<Action*(Action*)> wrap;
  };
  // Each repeat starts the same Animate again on the same plain node. The complaint must be
  // remembered across those restarts, or the log would gain a line with every run.
  const Case cases[] = {
      {"repeat 3 times", [](Action* a) { return Repeat::create(a, 3); }},
      {"repeat forever", [](Action* a) { return RepeatForever::create(a); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Node* plain = Node::create();
    plain->setName("plain");
    scene_->addChild(plain);
    LogCapture log;
    plain->runAction(c.wrap(Animate::create(FrameAnimation::create(std::vector<Texture*>{a_.get()}, 0.1))));
    frames(60);
    EXPECT_EQ(1, log.lines()) << log.text();
    plain->removeFromParent();
  }
}

TEST_F(FrameAnimationTest, BadInputLogsOnceAndFallsBack) {
  struct Case {
    const char* what;
    std::function<FrameAnimation*()> make;
    bool built;
    double duration;
    const char* log;
  };
  Texture* a = a_.get();
  // The empty lists name their element type because it selects the overload, and the two overloads
  // log different messages. Bad loop counts fall back to one loop: two frames of 0.2 s give 0.4 s,
  // and one frame gives 0.2 s. A negative delay becomes zero, so three loops still last 0 s.
  const Case cases[] = {
      {"no files", [] { return FrameAnimation::create(std::vector<std::string>{}, 0.2); }, false, 0, "no frame files"},
      // clang-format off
      {"no textures", [] { return FrameAnimation::create(std::vector<Texture*>{}, 0.2); }, false, 0, "no frame textures"},
      {"zero loops", [a] { return FrameAnimation::create(std::vector<Texture*>{a, a}, 0.2, 0); }, true, 0.4, "0 loops"},
      {"loops below forever", [a] { return FrameAnimation::create(std::vector<Texture*>{a}, 0.2, -7); }, true, 0.2, "-7 loops"},
      {"negative delay", [a] { return FrameAnimation::create(std::vector<Texture*>{a}, -1, 3); }, true, 0, "delay per frame -1"},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    FrameAnimation* anim = c.make();
    ASSERT_EQ(c.built, anim != nullptr);
    // Rows that build nothing have no duration to read, and the 0 in their column is not used.
    if (anim) {
      EXPECT_NEAR(c.duration, anim->duration(), 1e-9);
    }
    EXPECT_EQ(1, log.lines()) << log.text();
    EXPECT_TRUE(log.contains(c.log)) << log.text();
  }
  // The capture inside the loop ends with each pass, so this last check needs its own.
  LogCapture log;
  EXPECT_EQ(nullptr, Animate::create(nullptr));
  EXPECT_TRUE(log.contains("ANIMATION: ")) << log.text();
}

}  // namespace
