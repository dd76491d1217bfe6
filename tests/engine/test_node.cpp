// The scene graph's node: geometry, child order, look cascades, lifecycle.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"

using namespace engine;

namespace {

constexpr float kTol = 1e-3f;

#define EXPECT_VEC_NEAR(expected, actual)              \
  do {                                                 \
    Vec2 e_ = (expected), a_ = (actual);               \
    EXPECT_NEAR(e_.x, a_.x, kTol) << "x of the point"; \
    EXPECT_NEAR(e_.y, a_.y, kTol) << "y of the point"; \
  } while (0)

#define EXPECT_RECT_NEAR(expected, actual)                         \
  do {                                                             \
    Rect e_ = (expected), a_ = (actual);                           \
    EXPECT_NEAR(e_.minX(), a_.minX(), kTol) << "left edge";        \
    EXPECT_NEAR(e_.minY(), a_.minY(), kTol) << "bottom edge";      \
    EXPECT_NEAR(e_.size.width, a_.size.width, kTol) << "width";    \
    EXPECT_NEAR(e_.size.height, a_.size.height, kTol) << "height"; \
  } while (0)

// The tests fill this by position, so the order of the fields matters: size, anchor, position, the
// two scales, rotation, ignoreAnchor. What a case leaves off the end keeps the default given here.
struct Shape {
  Size size;
  Vec2 anchor;
  Vec2 position;
  float scaleX = 1, scaleY = 1;
  float rotation = 0;
  bool ignoreAnchor = false;
};

// Sets all the properties held in Shape, so a case does not depend on what a new node starts with.
void shape(Node* n, const Shape& s) {
  n->setContentSize(s.size);
  n->setAnchor(s.anchor);
  n->setPosition(s.position);
  n->setScale(s.scaleX, s.scaleY);
  n->setRotation(s.rotation);
  n->setIgnoreAnchor(s.ignoreAnchor);
}

class NodeTest : public ::testing::Test {
protected:
  // Starts without a scene of its own; the tests that need running nodes create one and hand it to
  // the director.
  void SetUp() override {
    Director::instance().reset();
    Director::instance().setWindowSize({680, 1024});
  }
  void TearDown() override { Director::instance().reset(); }
  void frame() { Director::instance().frame(1.0 / 60); }
};

// ---- geometry ----

TEST_F(NodeTest, BoundsInParentFollowAnchorScaleAndRotation) {
  struct Case {
    const char* what;
    Shape shape;
    Rect expected;
  };
  const Size s(100, 50);
  const Case cases[] = {
      {"centred anchor", {s, {0.5f, 0.5f}, {200, 300}}, {150, 275, 100, 50}},
      {"uneven scale about the anchor", {s, {0.5f, 0.5f}, {200, 300}, 2, 0.5f}, {100, 287.5f, 200, 25}},
      {"lower-left anchor, scale 3", {s, {0, 0}, {10, 20}, 3, 3}, {10, 20, 300, 150}},
      {"upper-right anchor", {s, {1, 1}, {10, 20}}, {-90, -30, 100, 50}},
      {"90 degrees clockwise about the corner", {s, {0, 0}, {0, 0}, 1, 1, 90}, {0, -100, 50, 100}},
      {"90 degrees clockwise about the centre", {s, {0.5f, 0.5f}, {200, 300}, 1, 1, 90}, {175, 250, 50, 100}},
      {"scaled then turned", {s, {0, 0}, {0, 0}, 2, 1, 90}, {0, -200, 50, 200}},
      {"45 degrees: the box holds the diagonal",
       {{100, 100}, {0.5f, 0.5f}, {0, 0}, 1, 1, 45},
       {-70.7107f, -70.7107f, 141.4214f, 141.4214f}},
      {"mirrored", {s, {0, 0}, {0, 0}, -1, 1}, {-100, 0, 100, 50}},
      {"anchor ignored", {s, {0.5f, 0.5f}, {10, 20}, 1, 1, 0, true}, {10, 20, 100, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Strong<Node> n(Node::create());
    shape(n.get(), c.shape);
    EXPECT_RECT_NEAR(c.expected, n->boundsInParent());
  }
}

TEST_F(NodeTest, RotationTurnsClockwiseOnScreen) {
  struct Case {
    float rotation;
    Vec2 local, expected;
  };
  // A 100 x 50 node at the origin, anchored at its lower-left corner.
  const Case cases[] = {
      {90, {100, 0}, {0, -100}},  // right turns to down
      {90, {0, 50}, {50, 0}},     // up turns to right
      {90, {100, 50}, {50, -100}},     {180, {100, 0}, {-100, 0}},
      {-90, {100, 0}, {0, 100}},  // counter-clockwise: right turns to up
      {30, {100, 0}, {86.6025f, -50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rotation << " degrees, point " << c.local.x << "," << c.local.y);
    Strong<Node> n(Node::create());
    shape(n.get(), {{100, 50}, {0, 0}, {0, 0}, 1, 1, c.rotation});
    EXPECT_VEC_NEAR(c.expected, n->toWorld(c.local));
    EXPECT_VEC_NEAR(c.local, n->toLocal(c.expected));
  }
}

TEST_F(NodeTest, ScaleZeroGivesAnEmptyBoxAndNoLocalPoint) {
  struct Case {
    float sx, sy;
  };
  // One zero axis is enough to make the transform impossible to invert, whatever the other axis
  // holds, a negative scale included.
  const Case cases[] = {{0, 0}, {0, 1}, {1, 0}, {0, -2}};
  // Covers all ordinary coordinates, so a local point that falls outside it cannot hit a node of
  // any normal size.
  const Rect everything(-1e30f, -1e30f, 2e30f, 2e30f);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.sx << " x " << c.sy);
    Strong<Node> parent(Node::create());
    // The turn matters for the cases with one zero axis: at scale 1 x 0 the corners lie on a
    // slanted line, whose plain bounding box would have both width and height. The box must be
    // empty all the same.
    shape(parent.get(), {{100, 50}, {0.5f, 0.5f}, {200, 300}, c.sx, c.sy, 30});
    Node* child = Node::create();
    shape(child, {{10, 10}, {0, 0}, {5, 5}});
    parent->addChild(child);

    Rect box = parent->boundsInParent();
    EXPECT_TRUE(box.empty());
    for (Vec2 p : {Vec2(200, 300), box.origin, Vec2(201, 301)}) EXPECT_FALSE(box.contains(p));

    for (Vec2 world : {Vec2(200, 300), Vec2(0, 0), Vec2(-5, 1e6f)}) {
      // The child has a normal scale of its own, so its conversions fail purely because of the
      // parent; the failure has to pass down the tree.
      for (Vec2 local : {parent->toLocal(world), child->toLocal(world), child->worldToParent(world)}) {
        // Tested separately because comparisons with NaN are false, so a NaN point could pass the
        // contains() checks below unnoticed.
        EXPECT_FALSE(std::isnan(local.x) || std::isnan(local.y));
        EXPECT_FALSE(local.valid());
        EXPECT_FALSE(everything.contains(local));
        EXPECT_FALSE(child->boundsInParent().contains(local)) << "a hit test on the child must fail";
      }
    }
  }
}

TEST_F(NodeTest, WorldConversionsThroughScaledAndTurnedParents) {
  // Hand-computed: the parent doubles and turns 90 degrees clockwise, so a
  // parent-space point (x, y) lands at (100 + 2y, 100 - 2x).
  Strong<Node> parent(Node::create());
  shape(parent.get(), {{50, 50}, {0, 0}, {100, 100}, 2, 2, 90});
  Node* child = Node::create();
  shape(child, {{20, 10}, {0, 0}, {10, 0}});
  parent->addChild(child);
  // The child sits at (10, 0) in its parent, so its origin lands at (100 + 0, 100 - 20) = (100,
  // 80). Its point (20, 0) is (30, 0) in the parent and lands at (100, 40).
  EXPECT_VEC_NEAR(Vec2(100, 80), child->toWorld({0, 0}));
  EXPECT_VEC_NEAR(Vec2(100, 40), child->toWorld({20, 0}));
  EXPECT_VEC_NEAR(Vec2(120, 80), child->toWorld({0, 10}));
  EXPECT_VEC_NEAR(Vec2(0, 10), child->toLocal({120, 80}));
  // Stops one level short of toLocal: the result is in the parent's space, so it is the child's
  // position and not (0, 0).
  EXPECT_VEC_NEAR(Vec2(10, 0), child->worldToParent({100, 80}));
  EXPECT_VEC_NEAR(Vec2(100, 80), child->parentToWorld({10, 0}));
}

TEST_F(NodeTest, WorldConversionsRoundTripAndFollowAMovedAncestor) {
  Strong<Node> grand(Node::create());
  shape(grand.get(), {{200, 100}, {0.3f, 0.7f}, {300, 400}, 1.5f, 0.8f, 30});
  Node* parent = Node::create();
  // The mirrored x, uneven scales and turns at several levels combine into a sheared transform,
  // which cannot be undone by treating scale and rotation separately.
  shape(parent, {{60, 40}, {0.5f, 0.5f}, {20, -10}, -1, 2, -45});
  grand->addChild(parent);
  Node* child = Node::create();
  shape(child, {{10, 10}, {1, 0}, {5, 7}, 0.5f, 0.5f, 200});
  parent->addChild(child);

  const Vec2 points[] = {{0, 0}, {3, -4}, {1000, 250}, {-7.5f, 12}};
  for (Vec2 p : points) {
    SCOPED_TRACE(testing::Message() << "point " << p.x << "," << p.y);
    EXPECT_VEC_NEAR(p, child->toLocal(child->toWorld(p)));
    EXPECT_VEC_NEAR(p, child->toWorld(child->toLocal(p)));
    // The child's parent space is the parent's own local space, so both calls must agree.
    EXPECT_VEC_NEAR(parent->toWorld(p), child->parentToWorld(p));
    EXPECT_VEC_NEAR(p, child->worldToParent(child->parentToWorld(p)));
  }

  // Moving an ancestor moves every world point with it, even after the
  // transforms were computed once.
  const Vec2 before = child->toWorld({3, -4});
  // Moves from (300, 400) by (10, -20). This node has no parent, so the same offset reaches the
  // world point unscaled.
  grand->setPosition(310, 380);
  EXPECT_VEC_NEAR(before + Vec2(10, -20), child->toWorld({3, -4}));
}

// ---- children ----

TEST_F(NodeTest, ChildrenSortByZAndTiesKeepTheOrderOfAdding) {
  Strong<Node> parent(Node::create());
  // Each z value appears twice and out of order, so both the sorting and the ties are put to the
  // test.
  const std::pair<const char*, int> added[] = {{"a", 3}, {"b", -1}, {"c", 0}, {"d", 3}, {"e", -1}, {"f", 0}};
  for (auto& [name, z] : added) parent->addChild(Node::create(), z, name);
  auto names = [&] {
    std::string s;
    for (Node* c : parent->children()) s += c->name();
    return s;
  };
  // By z: b and e at -1, c and f at 0, a and d at 3, each pair in the order of adding.
  EXPECT_EQ("becfad", names());

  // A node moved to another z goes after the nodes already there.
  parent->childByName("a")->setLocalZOrder(-1);
  EXPECT_EQ("beacfd", names());
  // Setting the same z again changes nothing.
  parent->childByName("b")->setLocalZOrder(-1);
  // Treating this call as a move would put b behind a and give "eabcfd".
  EXPECT_EQ("beacfd", names());
}

TEST_F(NodeTest, AddingANodeThatCannotGoThereIsRefusedWithALogLine) {
  Strong<Node> first(Node::create());
  Strong<Node> second(Node::create());
  first->setName("first");
  second->setName("second");
  Node* child = Node::create();
  child->setName("child");
  first->addChild(child);
  Node* grandchild = Node::create();
  child->addChild(grandchild);

  struct Case {
    const char* what;
    Node* parent;
    Node* node;
    const char* logged;
  };
  // The second case needs a walk up the ancestors: first has no parent, so the check for an
  // existing parent would let it in. The third is the shortest such loop, a node as its own
  // parent.
  const Case cases[] = {
      {"already has a parent", second.get(), child, "already has a parent"},
      {"into its own subtree", grandchild, first.get(), "contain itself"},
      {"into itself", second.get(), second.get(), "contain itself"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    const std::size_t before = c.parent->childCount();
    c.parent->addChild(c.node);
    EXPECT_EQ(1, log.lines()) << log.text();
    EXPECT_TRUE(log.contains("NODE: ")) << log.text();
    EXPECT_TRUE(log.contains(c.logged)) << log.text();
    EXPECT_EQ(before, c.parent->childCount());
  }
  // After the refusals the old links still stand: the child stays with first, and neither root has
  // gained a parent.
  EXPECT_EQ(first.get(), child->parent());
  EXPECT_EQ(nullptr, first->parent());
  EXPECT_EQ(nullptr, second->parent());
}

// ---- look ----

TEST_F(NodeTest, DisplayedOpacityAndColourCascadeFromTheTopDown) {
  // Each node shows its own value times its parent's displayed value, when
  // the parent cascades, rounded down at every level as drawing does.
  struct Case {
    const char* what;
    bool grandCascades;
    uint8_t grandOpacity;
    bool parentCascades;
    uint8_t parentOpacity, childOpacity, expected;
  };
  // With one cascading parent, 128 x 128 / 255 = 64.25 is cut to 64. In the fourth case the
  // grandparent is fully transparent, but the parent does not cascade, so the child shows its own
  // 77.
  const Case cases[] = {
      {"no cascade", false, 100, false, 100, 200, 200},
      {"parent cascades", false, 100, true, 128, 128, 64},
      {"both cascade: 10 x (100 x 200 / 255 = 78) / 255", true, 200, true, 100, 10, 3},
      {"a non-cascading parent stops the grandparent", true, 0, false, 255, 77, 77},
      {"a transparent cascading parent", false, 255, true, 0, 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Strong<Node> grand(Node::create());
    Node* parent = Node::create();
    Node* child = Node::create();
    grand->addChild(parent);
    parent->addChild(child);
    // Flags and values are set after the tree is built, so the displayed value has to follow
    // changes made above a child that is already attached.
    grand->setCascadeOpacity(c.grandCascades);
    grand->setOpacity(c.grandOpacity);
    parent->setCascadeOpacity(c.parentCascades);
    parent->setOpacity(c.parentOpacity);
    child->setOpacity(c.childOpacity);
    EXPECT_EQ(c.expected, child->displayedOpacity());
    EXPECT_EQ(c.childOpacity, child->opacity()) << "the own value stays as set";
  }

  Strong<Node> grand(Node::create());
  Node* parent = Node::create();
  Node* child = Node::create();
  grand->addChild(parent);
  parent->addChild(child);
  // Black at the top but not cascading at first, so it has no effect until the last step turns its
  // cascade on.
  grand->setColor({0, 0, 0});
  parent->setColor({255, 128, 0});
  child->setColor({128, 255, 255});
  EXPECT_EQ(Color3B(128, 255, 255), child->displayedColor()) << "nothing cascades yet";
  parent->setCascadeColor(true);
  // Worked out per channel: 128 x 255 / 255 = 128, 255 x 128 / 255 = 128, and 255 x 0 / 255 = 0.
  EXPECT_EQ(Color3B(128, 128, 0), child->displayedColor());
  grand->setCascadeColor(true);
  EXPECT_EQ(Color3B(0, 0, 0), child->displayedColor());
}

// ---- lifecycle ----

struct Probe : Node {
  // Not owned, and written to on each enter and exit, so the vector must outlive the last of these
  // calls.
  std::vector<std::string>* log = nullptr;
  std::function<void()> whenEntering, whenExiting;
  static Probe* create(std::vector<std::string>* log, const std::string& name) {
    Probe* p = makeObject<Probe>();
    p->log = log;
    p->setName(name);
    return p;
  }
  void onEnter() override {
    // Logs and runs the hook before the base call, which takes the children along; so a parent's
    // name comes before its children's, and the hook can change the child list before that loop
    // starts.
    log->push_back(name() + ":enter");
    if (whenEntering) whenEntering();
    Node::onEnter();
  }
  void onExit() override {
    log->push_back(name() + ":exit");
    // Runs while the base class has not yet handled the exit, so the handler acts before the
    // children have left.
    if (whenExiting) whenExiting();
    Node::onExit();
  }
};

// Empties the list as it reads it, so each check sees just the events since the one before.
std::string join(std::vector<std::string>& events) {
  std::string out;
  for (const auto& e : events) out += (out.empty() ? "" : " ") + e;
  events.clear();
  return out;
}

TEST_F(NodeTest, EnterAndExitReachTheSubtreeWhenItJoinsOrLeavesTheRunningScene) {
  std::vector<std::string> log;
  Scene* scene = Scene::create();
  Director::instance().runScene(scene);
  Probe* p = Probe::create(&log, "p");
  Probe* c = Probe::create(&log, "c");
  p->addChild(c);
  EXPECT_EQ("", join(log)) << "nothing runs outside the scene";
  EXPECT_FALSE(c->running());

  scene->addChild(p);
  EXPECT_EQ("p:enter c:enter", join(log));
  EXPECT_TRUE(c->running());

  p->addChild(Probe::create(&log, "d"));
  EXPECT_EQ("d:enter", join(log)) << "a child added to a running parent enters at once";

  // Keeps p, and through it c and d, alive after the removal so that their state can still be
  // read.
  Strong<Node> keep(p);
  p->removeFromParent();
  EXPECT_EQ("p:exit c:exit d:exit", join(log));
  EXPECT_FALSE(p->running());
  EXPECT_FALSE(c->running());
}

TEST_F(NodeTest, EnterOrExitHandlerMayRemoveASiblingStillAheadInTheLoop) {
  std::vector<std::string> log;
  for (bool onEnter : {true, false}) {
    SCOPED_TRACE(onEnter ? "enter" : "exit");
    Director::instance().reset();
    log.clear();
    Scene* scene = Scene::create();
    Director::instance().runScene(scene);
    Strong<Node> holder(Node::create());
    Probe* a = Probe::create(&log, "a");
    Probe* b = Probe::create(&log, "b");
    holder->addChild(a);
    holder->addChild(b);
    // Shared by both rounds; holder is captured by reference and outlives its use, since the reset
    // ends each round before holder goes out of scope.
    auto removeB = [&holder, b] { holder->removeChild(b); };
    (onEnter ? a->whenEntering : a->whenExiting) = removeB;
    if (!onEnter) {
      scene->addChild(holder.get());
      // Called for its clearing alone: it throws away the enter events so that the exit check
      // starts empty.
      join(log);
    }
    ReleasePool::instance().drain();  // b is owned by its parent alone

    if (onEnter) {
      scene->addChild(holder.get());
      EXPECT_EQ("a:enter", join(log)) << "the removed sibling must not enter";
    } else {
      holder->removeFromParent();
      // b's exit comes from the removal inside a's handler. The loop that is taking the children
      // out must then leave b alone, or it would exit twice or be used after its end.
      EXPECT_EQ("a:exit b:exit", join(log)) << "b leaves once, when it is removed";
    }
    EXPECT_EQ(1u, holder->childCount());
    Director::instance().reset();  // while the probes can still write to the log
  }
}

// Counts its steps and never finishes.
struct Endless : Action {
  // Points at a counter in the test that several actions share; it must be set before the first
  // step, which uses it unchecked.
  int* steps = nullptr;
  bool init() { return true; }
  double step(double) override {
    ++*steps;
    return 0;
  }
  bool done() const override { return false; }
  double duration() const override { return -1; }
};

TEST_F(NodeTest, RemoveAllChildrenWithCleanUpStopsActionsAndTimersOfTheSubtree) {
  for (bool cleanup : {true, false}) {
    SCOPED_TRACE(cleanup ? "with clean-up" : "without clean-up");
    Director::instance().reset();
    Scene* scene = Scene::create();
    Director::instance().runScene(scene);
    Node* holder = Node::create();
    scene->addChild(holder);
    // Held here so that the subtree outlives its removal and can be inspected and put back; grand
    // lives through child.
    Strong<Node> child(Node::create());
    Node* grand = Node::create();
    holder->addChild(child.get());
    child->addChild(grand);

    int ticks = 0, steps = 0;
    for (Node* n : {child.get(), grand}) {
      n->schedule("tick", [&](float) { ++ticks; });
      Endless* a = makeObject<Endless>();
      a->steps = &steps;
      n->runAction(a);
    }
    frame();
    frame();
    const int ticksBefore = ticks, stepsBefore = steps;
    ASSERT_GT(ticksBefore, 0);
    // Two nodes with one action each, stepped in two frames, make 4. The timer is only required to
    // have run, as its exact number of calls is not the point here.
    ASSERT_EQ(4, stepsBefore);

    holder->removeAllChildren(cleanup);
    EXPECT_EQ(0u, holder->childCount());
    frame();
    EXPECT_EQ(ticksBefore, ticks) << "no timer runs once the subtree is out";
    EXPECT_EQ(stepsBefore, steps);
    for (Node* n : {child.get(), grand}) {
      // Without clean-up the action and the timer stay registered but stand still, so the counters
      // above stop in both rounds for different reasons.
      EXPECT_EQ(cleanup ? 0u : 1u, n->runningActionCount());
      EXPECT_EQ(!cleanup, n->isScheduled("tick"));
    }

    // Back in the scene, only what was not cleaned up goes on.
    holder->addChild(child.get());
    frame();
    // One more frame steps the two kept actions once each, hence 2 more; after a clean-up nothing
    // is left to step.
    EXPECT_EQ(cleanup ? stepsBefore : stepsBefore + 2, steps);
    if (cleanup) {
      EXPECT_EQ(ticksBefore, ticks);
    } else {
      EXPECT_GT(ticks, ticksBefore);
    }
  }
}

}  // namespace

namespace {

TEST_F(NodeTest, ExitHandlerChangingAZOrderWhileChildrenAreRemoved) {
  // An exit handler runs while its node (and, for removeAllChildren, its
  // later siblings) are already out of the parent's list but still point at
  // the parent; a z change then must not touch the list.
  struct Case {
    const char* what;
    bool removeAll;
    bool changeSelf;  // else the second child changes
  };
  const Case cases[] = {
      {"removeChild, own z", false, true},
      {"removeAllChildren, own z", true, true},
      {"removeAllChildren, later sibling's z", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Director::instance().reset();
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    Director::instance().runScene(scene);
    Node* holder = Node::create();
    scene->addChild(holder);
    // Strong references, because both probes are examined after they may have lost their parent.
    Strong<Probe> a(Probe::create(&log, "a"));
    Strong<Probe> b(Probe::create(&log, "b"));
    holder->addChild(a.get());
    holder->addChild(b.get());
    Probe* changed = c.changeSelf ? a.get() : b.get();
    // Set on a alone, which is the first child to leave, so in the removeAllChildren cases b is
    // still waiting for its own exit when its z changes.
    a->whenExiting = [changed] { changed->setLocalZOrder(5); };
    if (c.removeAll) {
      holder->removeAllChildren();
    } else {
      holder->removeChild(a.get());
    }
    // removeChild takes a alone and leaves b; removeAllChildren leaves none. A z change that put a
    // node back into the list would raise the count.
    EXPECT_EQ(c.removeAll ? 0u : 1u, holder->childCount());
    EXPECT_EQ(nullptr, a->parent());
    EXPECT_EQ(5, changed->localZOrder()) << "the z is kept for the next parent";
    for (Node* kid : holder->children()) EXPECT_NE(a.get(), kid) << "a removed child came back unowned";
    // In the removeChild case b is still in the scene and logs its exit now, so the reset must
    // come before log goes out of scope at the end of the iteration.
    Director::instance().reset();
  }
}

TEST_F(NodeTest, RefusedAddKeepsTheChildsTagAndName) {
  Strong<Node> home(Node::create());
  Strong<Node> other(Node::create());
  Node* child = Node::create();
  // The third argument is a number here and so becomes the tag; further down, a std::string in the
  // same place becomes the name.
  home->addChild(child, 0, 7);
  child->setName("kept");
  LogCapture log;
  other->addChild(child, 0, 99);
  other->addChild(child, 0, std::string("renamed"));
  home->addChild(child, 0, 42);  // already its parent: refused as well
  EXPECT_EQ(3, log.lines()) << log.text();
  EXPECT_EQ(7, child->tag()) << "a refused add must leave the tag alone";
  EXPECT_EQ("kept", child->name()) << "a refused add must leave the name alone";
  // The lookups confirm it from the parent's side: home still finds the child under its old tag
  // and name.
  EXPECT_EQ(child, home->childByTag(7));
  EXPECT_EQ(child, home->childByName("kept"));
}

}  // namespace
