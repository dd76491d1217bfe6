// Timers through Node and the director under fixed 1/60 s frames: firing
// frames, repeat and delay counts, changes made from inside a callback, and
// pausing of nodes that are not in the running scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "NodeInSceneFixture.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"

using namespace engine;

namespace {

class SchedulerTest : public NodeInSceneFixture {
protected:
  // The number of the frame being run (1 for the first).
  static int current() { return static_cast<int>(Director::instance().frameCount()) + 1; }
  // A timer callback that records the frame it runs on.
  static std::function<void(float)> mark(std::vector<int>* log) {
    return [log](float) { log->push_back(current()); };
  }
};

TEST_F(SchedulerTest, FiringFramesForIntervalRepeatAndDelay) {
  struct Case {
    const char* what;
    float interval;
    int repeat;
    float delay;
    std::vector<int> expected;  // frames within the first 60
  };
  const Case cases[] = {
      {"0.05 s forever", 0.05f, Node::kRepeatForever, 0, {3,  6,  9,  12, 15, 18, 21, 24, 27, 30,
                                                          33, 36, 39, 42, 45, 48, 51, 54, 57, 60}},
      {"0.1 s, 2 more after a 0.5 s delay", 0.1f, 2, 0.5f, {30, 36, 42}},
      {"0.25 s once", 0.25f, 0, 0, {15}},
      {"every frame, 2 more", 0, 2, 0, {1, 2, 3}},
      {"every frame after 0.1 s", 0, 1, 0.1f, {6, 7}},
      {"0.3 s, 1 more", 0.3f, 1, 0, {18, 36}},
      // 0.07 s is not a whole number of frames: the leftover is carried, so
      // calls come at 0.07, 0.14, 0.21 s (dropping it would give 5, 10, 15).
      {"0.07 s, 2 more", 0.07f, 2, 0, {5, 9, 13}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Director::instance().reset();
    scene_ = Scene::create();
    Director::instance().runScene(scene_);
    Node* n = Node::create();
    scene_->addChild(n);
    std::vector<int> fired;
    n->schedule("t", mark(&fired), c.interval, c.repeat, c.delay);
    frames(60);
    EXPECT_EQ(c.expected, fired);
    EXPECT_EQ(c.repeat == Node::kRepeatForever, n->isScheduled("t")) << "a finite timer is gone once it is spent";
  }
}

TEST_F(SchedulerTest, ScheduleOnceAndTheDtPassed) {
  std::vector<int> fired;
  std::vector<float> dts;
  node_->scheduleOnce("once", mark(&fired), 0.25f);
  node_->schedule(
      "dt", [&](float dt) { dts.push_back(dt); }, 0.05f);
  frames(30);
  EXPECT_EQ((std::vector<int>{15}), fired);
  ASSERT_FALSE(dts.empty());
  EXPECT_NEAR(0.05f, dts[0], 1e-6) << "an interval timer is told its interval";
}

TEST_F(SchedulerTest, ReschedulingAKeyOnlyChangesItsInterval) {
  int first = 0, second = 0;
  node_->schedule(
      "tick", [&](float) { ++first; }, 1.0f);
  frames(10);
  // New interval 0.1 s; the function, repeat count and delay given here are
  // ignored. 10/60 s already elapsed carry over: calls on frames 11, 12, then
  // every 6 frames up to 66.
  node_->schedule(
      "tick", [&](float) { ++second; }, 0.1f, 0, 5.0f);
  frames(60);
  EXPECT_EQ(11, first);
  EXPECT_EQ(0, second) << "the first function stays";
  EXPECT_TRUE(node_->isScheduled("tick")) << "the repeat count was not changed to 0";
}

TEST_F(SchedulerTest, ReschedulingFromInsideTheCallbackTakesEffectAtOnce) {
  // A spawner that speeds itself up: 0.5 s, then 0.25 s from then on.
  std::vector<int> fired;
  node_->schedule(
      "spawn",
      [&](float) {
        fired.push_back(current());
        node_->schedule(
            "spawn", [](float) {}, 0.25f);
      },
      0.5f);
  frames(61);
  EXPECT_EQ((std::vector<int>{30, 45, 60}), fired);
}

TEST_F(SchedulerTest, CallbackUnschedulesItselfAndAnother) {
  int a = 0, b = 0, c = 0;
  node_->schedule("a", [&](float) {
    if (++a == 2) {
      node_->unschedule("a");
      node_->unschedule("c");
    }
  });
  node_->schedule("b", [&](float) { ++b; });
  node_->schedule("c", [&](float) { ++c; });
  frames(5);
  EXPECT_EQ(2, a) << "never called again after unscheduling itself";
  EXPECT_EQ(5, b);
  EXPECT_EQ(1, c) << "unscheduled before its turn in frame 2";
  EXPECT_FALSE(node_->isScheduled("a"));
  EXPECT_FALSE(node_->isScheduled("c"));
}

TEST_F(SchedulerTest, TimerAddedDuringATickFirstRunsTheNextFrame) {
  std::vector<int> fired;
  node_->scheduleOnce(
      "starter",
      [&](float) {
        node_->schedule("late", mark(&fired));
        Node* other = Node::create();
        scene_->addChild(other);
        other->schedule("late", mark(&fired), 0, 0);
      },
      0.05f);
  frames(5);
  EXPECT_EQ((std::vector<int>{4, 4, 5}), fired) << "both new timers start on frame 4, not 3";
}

TEST_F(SchedulerTest, NodeOutsideTheRunningSceneIsPausedUntilItEnters) {
  Strong<Node> loose(Node::create());
  std::vector<int> fired;
  loose->setPosition(0, 0);
  loose->schedule("t", mark(&fired), 0.05f);
  loose->runAction(MoveTo::create(1.0, {60, 0}));
  frames(30);
  EXPECT_TRUE(fired.empty()) << "no timer runs off the scene";
  EXPECT_EQ(0, loose->position().x) << "no action runs off the scene";

  scene_->addChild(loose.get());
  frames(6);
  EXPECT_EQ((std::vector<int>{33, 36}), fired) << "counting starts when it enters";
  EXPECT_NEAR(6, loose->position().x, 1e-3);

  // Taken out without clean-up, it pauses again and keeps its timers.
  loose->removeFromParent(false);
  frames(30);
  EXPECT_EQ(2u, fired.size());
  EXPECT_NEAR(6, loose->position().x, 1e-3);
  EXPECT_TRUE(loose->isScheduled("t"));
  scene_->addChild(loose.get());
  frames(3);
  EXPECT_EQ(3u, fired.size());
  EXPECT_NEAR(9, loose->position().x, 1e-3);
}

TEST_F(SchedulerTest, ChildEntersWithItsParent) {
  Strong<Node> parent(Node::create());
  Node* child = Node::create();
  parent->addChild(child);
  std::vector<int> fired;
  child->schedule("t", mark(&fired), 0.05f);
  frames(10);
  scene_->addChild(parent.get());
  frames(3);
  EXPECT_EQ((std::vector<int>{13}), fired);
}

TEST_F(SchedulerTest, PauseAndResumeOfANode) {
  std::vector<int> fired;
  node_->schedule("t", mark(&fired), 0.05f);
  frames(2);
  node_->pause();
  frames(30);
  node_->resume();
  frames(1);
  EXPECT_EQ((std::vector<int>{33}), fired) << "the two frames before the pause still count";
}

TEST_F(SchedulerTest, RemovalWithCleanupCancelsPendingStepsForGood) {
  std::vector<int> fired;
  int actionSteps = 0;
  Node* child = Node::create();
  node_->addChild(child);
  child->schedule("t", mark(&fired), 0.05f);
  child->runAction(RepeatForever::create(CallBack::create([&] { ++actionSteps; })));
  child->scheduleUpdate();
  frames(3);
  EXPECT_EQ(1u, fired.size());
  EXPECT_EQ(3, actionSteps);
  Strong<Node> keep(child);
  node_->removeFromParent();  // with clean-up, the child's subtree goes too
  EXPECT_FALSE(child->isScheduled("t"));
  EXPECT_EQ(0u, child->runningActionCount());
  scene_->addChild(child);  // coming back does not bring them back
  frames(10);
  EXPECT_EQ(1u, fired.size());
  EXPECT_EQ(3, actionSteps);
}

// Removing most of a crowd leaves dead timers that are swept up later; the
// survivors keep firing, in the order they were scheduled, and keep their
// pause state.
TEST_F(SchedulerTest, ACrowdTornDownLeavesTheRestFiring) {
  std::vector<int> order;
  std::vector<Node*> crowd = thinnedCrowd(300, [&order](Node* n, int i) {
    n->schedule(
        "tick", [&order, i](float) { order.push_back(i); }, 0, Node::kRepeatForever, 0);
  });
  std::vector<int> expected = everyThird(300);
  frames(1);
  EXPECT_EQ(expected, order);
  EXPECT_EQ(100u, Director::instance().scheduler().timerCount());
  crowd[3]->pause();
  crowd[6]->unschedule("tick");
  EXPECT_FALSE(crowd[6]->isScheduled("tick"));
  EXPECT_TRUE(crowd[9]->isScheduled("tick"));
  order.clear();
  frames(1);
  expected.erase(expected.begin() + 1, expected.begin() + 3);
  EXPECT_EQ(expected, order) << "node 3 paused, node 6 unscheduled";
  crowd[3]->resume();
  order.clear();
  frames(1);
  EXPECT_EQ(3, order.at(1)) << "node 3 fires again in its place";
}

TEST_F(SchedulerTest, UpdatesRunBeforeTimersAndActionsAfterThem) {
  struct Recorder : Node {
    std::vector<std::string>* log = nullptr;
    void update(float) override { log->push_back("update"); }
  };
  std::vector<std::string> order;
  Recorder* r = makeObject<Recorder>();
  r->log = &order;
  scene_->addChild(r);
  r->runAction(CallBack::create([&] { order.push_back("action"); }));
  r->schedule(
      "timer", [&](float) { order.push_back("timer"); }, 0, 0);
  r->scheduleUpdate();
  frames(1);
  EXPECT_EQ((std::vector<std::string>{"update", "timer", "action"}), order);
}

TEST_F(SchedulerTest, AFrameOfNoRealLengthLogsAndPassesNoTime) {
  // A timer that may still fire four times, and a move: a frame of NaN or
  // infinite seconds must neither fire the timer nor poison the move or the
  // clock.
  for (double dt : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    SCOPED_TRACE(dt);
    Director::instance().reset();
    scene_ = Scene::create();
    Director::instance().runScene(scene_);
    Node* n = Node::create();
    scene_->addChild(n);
    int calls = 0;
    n->schedule(
        "t", [&](float) { ++calls; }, 1.0f, 3);
    n->runAction(MoveTo::create(1.0, {60, 0}));
    LogCapture log;
    Director::instance().frame(dt);
    EXPECT_EQ(0, calls);
    EXPECT_EQ(0.0, Director::instance().time());
    EXPECT_EQ(0.0f, n->position().x);
    EXPECT_EQ(1, log.lines()) << log.text();
    EXPECT_TRUE(log.contains("DIRECTOR: ")) << log.text();
    frames(60);
    EXPECT_EQ(1, calls) << "the clock goes on from where it was";
    EXPECT_NEAR(60.0f, n->position().x, 1e-3);
  }
}

}  // namespace
