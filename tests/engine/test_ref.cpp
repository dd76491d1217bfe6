#include <gtest/gtest.h>

#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Node.h"

using namespace engine;

namespace {
struct Probe : Node {
  static int alive;
  Probe() { ++alive; }
  ~Probe() override { --alive; }
  static Probe* create() { return makeObject<Probe>(); }
};
int Probe::alive = 0;

// An object whose destructor hands a new object to the pool, `depth` deep.
struct Chain : Ref {
  static int alive;
  int depth;
  explicit Chain(int d) : depth(d) { ++alive; }
  // Runs while the pool is draining, so the new object joins a pool that is being emptied. A depth
  // of 3 leads to four objects in turn: 3, 2, 1 and 0.
  ~Chain() override {
    --alive;
    if (depth > 0) makeObject<Chain>(depth - 1);
  }
  bool init() { return true; }
};
int Chain::alive = 0;

struct CountedDelay : Delay {
  static int alive;
  explicit CountedDelay(double d) : Delay(d) { ++alive; }
  ~CountedDelay() override { --alive; }
  static CountedDelay* create(double d) { return makeObject<CountedDelay>(d); }
};
int CountedDelay::alive = 0;

constexpr double kDt = 1.0 / 60.0;

// A running scene; nodes added to it are owned by it alone.
class OwnershipInFrames : public ::testing::Test {
protected:
  // The reset comes before the counter is zeroed, so probes freed by it cannot push the count
  // below zero.
  void SetUp() override {
    Director::instance().reset();
    Probe::alive = 0;
    scene_ = Scene::create();
    Director::instance().runScene(scene_);
  }
  void TearDown() override { Director::instance().reset(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) Director::instance().frame(kDt);
  }
  Scene* scene_ = nullptr;
};
}  // namespace

TEST(Ownership, CreatedObjectDiesAtDrainUnlessOwned) {
  Probe* loose = Probe::create();
  Probe* kept = Probe::create();
  // The holder adds a second reference to the pool's. The drain takes kept from 2 to 1 and loose
  // from 1 to 0.
  Strong<Node> holder(kept);
  EXPECT_EQ(2, Probe::alive);
  EXPECT_TRUE(ReleasePool::instance().holds(loose));
  ReleasePool::instance().drain();
  EXPECT_EQ(1, Probe::alive) << "the unowned object must go, the held one stay";
  EXPECT_EQ(1, kept->referenceCount());
  holder.reset();
  EXPECT_EQ(0, Probe::alive);
}

TEST(Ownership, ParentOwnsChildrenAndRemovalReleases) {
  Strong<Node> parent(Node::create());
  Probe* a = Probe::create();
  parent->addChild(a);
  // Drops the pool's reference first, leaving the parent as sole owner; otherwise the child would
  // outlive its removal until the next drain.
  ReleasePool::instance().drain();
  EXPECT_EQ(1, Probe::alive);
  parent->removeChild(a);
  EXPECT_EQ(0, Probe::alive);
}

TEST(Ownership, DrainReleasesWhatDestructorsAutorelease) {
  Chain::alive = 0;
  makeObject<Chain>(3);
  makeObject<Chain>(0);
  EXPECT_EQ(2, Chain::alive);
  ReleasePool::instance().drain();
  EXPECT_EQ(0, Chain::alive) << "objects pooled while draining are released in the same drain";
  EXPECT_EQ(0u, ReleasePool::instance().size());
}

TEST_F(OwnershipInFrames, ActionsLiveWhileRunningAndNoLonger) {
  CountedDelay::alive = 0;
  CountedDelay::create(1.0);  // never run
  Node* n = Node::create();
  scene_->addChild(n);
  // Two delays of 0.1 s take 0.2 s, or 12 frames: 11 frames reach only about 0.183 s.
  n->runAction(Sequence::create({CountedDelay::create(0.1), CountedDelay::create(0.1)}));
  frames(1);
  EXPECT_EQ(2, CountedDelay::alive) << "the unused action goes with the first drain, the parts stay";
  frames(10);
  EXPECT_EQ(2, CountedDelay::alive) << "still running after frame 11 (0.2 s end on frame 12)";
  frames(1);
  EXPECT_EQ(0, CountedDelay::alive) << "released at the end of the frame that finished the sequence";
}

TEST_F(OwnershipInFrames, NodeRemovedByItsOwnCallBackIsNotUsedAfterwards) {
  // Each node is owned by the scene only; a call-back in its action removes
  // it. What follows in the same action, and the node's other actions, must
  // never run (under AddressSanitizer any later use of the node is caught).
  struct Case {
    const char* what;
    std::function<Action*(Node* self, bool* after)> make;
  };
  const Case cases[] = {
      {"sequence",
       [](Node* self, bool* after) {
         return Sequence::create({Delay::create(0.05), CallBack::create([self] { self->removeFromParent(); }),
                                  CallBack::create([after] { *after = true; }), MoveBy::create(0.1, {5, 5})});
       }},
      {"forever inside a spawn",
       [](Node* self, bool* after) {
         return Spawn::create({RepeatForever::create(Sequence::create(
                                   {Delay::create(0.05), CallBack::create([self] { self->removeFromParent(); }),
                                    CallBack::create([after] { *after = true; })})),
                               FadeOut::create(1.0)});
       }},
      {"repeat of an instant",
       [](Node* self, bool* after) {
         return Sequence::create({Delay::create(0.05), Repeat::create(CallBack::create([self, after] {
                                                                        if (self->parent())
                                                                          self->removeFromParent();
                                                                        else
                                                                          *after = true;
                                                                      }),
                                                                      3)});
       }},
      {"removing its parent",
       [](Node* self, bool* after) {
         return Sequence::create({Delay::create(0.05), CallBack::create([self] { self->parent()->removeFromParent(); }),
                                  CallBack::create([after] { *after = true; })});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Probe::alive = 0;
    bool after = false, otherRan = false;
    Probe* holder = Probe::create();
    scene_->addChild(holder);
    Probe* self = Probe::create();
    holder->addChild(self);
    self->runAction(c.make(self, &after));
    self->runAction(Sequence::create({Delay::create(0.05), CallBack::create([&] { otherRan = true; })}));
    frames(2);
    EXPECT_EQ(2, Probe::alive);
    frames(1);  // the removal happens in this frame
    EXPECT_FALSE(after) << "nothing after the removal runs";
    EXPECT_FALSE(otherRan) << "the node's other action was cancelled";
    frames(10);
    EXPECT_FALSE(after);
    EXPECT_FALSE(otherRan);
    EXPECT_EQ(0u, Director::instance().actions().total());
    scene_->removeAllChildren();  // the holder, unless the case removed it
    ReleasePool::instance().drain();
    EXPECT_EQ(0, Probe::alive);
  }
}

TEST_F(OwnershipInFrames, NodeWhoseLastOwnerIsACallBackOfItsOwnAction) {
  // Removed from the scene, the node is held only by a call-back captured in
  // one of its actions; it is freed while the manager releases that action.
  Probe* n = Probe::create();
  scene_->addChild(n);
  {
    // The lambda takes its own copy of this Strong. The local one ends with the block, so only the
    // action's copy still holds the node beside the scene and the pool.
    Strong<Node> captured(n);
    n->runAction(RepeatForever::create(Sequence::create({Delay::create(1), CallBack::create([captured] {})})));
  }
  // Captures a plain pointer, so this action adds no owner. On frame 3 it drops the scene's
  // reference, while the one-second delay of the other action is still far from over.
  n->runAction(Sequence::create({Delay::create(0.05), CallBack::create([n] { n->removeFromParent(); })}));
  frames(2);
  EXPECT_EQ(1, Probe::alive);
  frames(1);
  EXPECT_EQ(0, Probe::alive) << "freed when the manager let go of the action that held it";
  EXPECT_EQ(0u, Director::instance().actions().total());
}
