#include <gtest/gtest.h>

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
}  // namespace

TEST(Ownership, CreatedObjectDiesAtDrainUnlessOwned) {
  Probe* loose = Probe::create();
  Probe* kept = Probe::create();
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
  ReleasePool::instance().drain();
  EXPECT_EQ(1, Probe::alive);
  parent->removeChild(a);
  EXPECT_EQ(0, Probe::alive);
}
