// Touch and key dispatch: order, claiming, swallowing, skipping, and changes
// made by the hooks themselves while a dispatch is running.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Node.h"

using namespace engine;

namespace {

// A node that counts how many of its kind are alive, so a test can tell when
// the scene graph has really let go of one.
struct Counted : Node {
  // One counter for the whole test program, so nodes left over from one test would skew the next;
  // SetUp zeroes it.
  static int alive;
  Counted() { ++alive; }
  ~Counted() override { --alive; }
  static Counted* create() { return makeObject<Counted>(); }
};
int Counted::alive = 0;

// Runs a function on its first step, then is done.
struct RunOnce : Action {
  // Must be set before the first step, since calling an empty std::function throws.
  std::function<void()> fn;
  bool finished = false;
  bool init() { return true; }
  double step(double dt) override {
    // The flag goes up before fn runs, so a step or a done() call made from inside fn already sees
    // the action as finished, and fn cannot run twice.
    if (!finished) {
      finished = true;
      fn();
    }
    return dt;
  }
  bool done() const override { return finished; }
  double duration() const override { return 0; }
};

// Puts one space between events and gives "" for an empty list, so a test can compare with "" to
// prove that no hook ran. The list itself stays as it was; take() does the clearing.
std::string join(const std::vector<std::string>& events) {
  std::string out;
  for (const auto& e : events) out += (out.empty() ? "" : " ") + e;
  return out;
}

class InputTest : public ::testing::Test {
protected:
  void SetUp() override {
    Director::instance().reset();
    Director::instance().setWindowSize({680, 1024});
    // The scene goes to the director before the pool is drained, because the raw pointer kept here
    // owns nothing and the tests use it through their whole body.
    scene = Scene::create();
    Director::instance().runScene(scene);
    ReleasePool::instance().drain();
    // Zeroed last: nodes of an earlier test may still die in the reset or the drain above, and
    // their decrements would push an already zeroed count below zero.
    Counted::alive = 0;
  }
  void TearDown() override { Director::instance().reset(); }

  Input& input() { return Director::instance().input(); }

  // Returns a plain pointer that owns nothing. The node lives through its parent and, until the
  // next drain, through the release pool, so a test that wants a removal to destroy the node must
  // drain first.
  Node* addNode(Node* parent, const std::string& name, int z = 0) {
    Node* n = Counted::create();
    parent->addChild(n, z, name);
    return n;
  }

  // A listener that writes "<name>:<hook>" for every call and claims the
  // touch when `claims` says so.
  TouchListener* recorder(const std::string& name, bool claims, bool swallow = true) {
    // The hooks copy name and claims but reach events through this, so they work after recorder()
    // returns but need the test object. The listener is not registered yet; callers may replace
    // single hooks before or after adding it.
    TouchListener* l = TouchListener::create();
    l->swallow = swallow;
    l->onBegan = [this, name, claims](Touch&) {
      events.push_back(name + ":began");
      return claims;
    };
    l->onMoved = [this, name](Touch&) { events.push_back(name + ":moved"); };
    l->onEnded = [this, name](Touch&) { events.push_back(name + ":ended"); };
    l->onCancelled = [this, name](Touch&) { events.push_back(name + ":cancelled"); };
    return l;
  }
  TouchListener* listenOn(Node* node, bool claims, bool swallow = true) {
    // The label is read from the node's name at this moment, so the node needs its name before it
    // gets a listener.
    TouchListener* l = recorder(node->name(), claims, swallow);
    input().addTouchListener(l, node);
    return l;
  }
  TouchListener* listenAt(int priority, bool claims, bool swallow = true) {
    // Priority -2 gives the label "fixed-2". Two listeners at one priority would write the same
    // label, so a second one needs its own name through recorder().
    TouchListener* l = recorder("fixed" + std::to_string(priority), claims, swallow);
    input().addTouchListener(l, priority);
    return l;
  }
  void tap(Vec2 p = {10, 10}) {
    // Uses three different points: the default tap goes down at (10, 10), moves to (11, 11) and
    // lifts at (12, 12).
    input().touchDown(p);
    input().touchMove(p + Vec2(1, 1));
    input().touchUp(p + Vec2(2, 2));
  }
  std::string take() {
    // The text is built before the list is cleared, so the next take() reports just what happened
    // since this one.
    std::string s = join(events);
    events.clear();
    return s;
  }

  Scene* scene = nullptr;
  std::vector<std::string> events;
};

// ---- order ----

TEST_F(InputTest, FixedPrioritiesWrapTheSceneGraphWhichIsAskedTopmostFirst) {
  // Drawing order of this tree: low, bottom, under, top, over0, over1.
  Node* bottom = addNode(scene, "bottom");
  Node* top = addNode(scene, "top");
  Node* under = addNode(top, "under", -1);  // a child drawn below its parent
  Node* over1 = addNode(top, "over1", 2);
  Node* over0 = addNode(top, "over0", 1);  // added later, but lower z
  Node* low = addNode(scene, "low", -1);   // added last, drawn first
  for (Node* n : {bottom, under, top, over1, over0, low}) listenOn(n, false);
  listenAt(5, false);
  listenAt(-1, false);
  listenAt(-3, false);
  listenAt(1, false);
  listenAt(-2, false);
  TouchListener* secondMinus2 = recorder("fixed-2b", false);
  input().addTouchListener(secondMinus2, -2);

  input().touchDown({1, 1});
  input().touchUp({1, 1});
  EXPECT_EQ(
      "fixed-3:began fixed-2:began fixed-2b:began fixed-1:began "
      "over1:began over0:began top:began under:began bottom:began low:began "
      "fixed1:began fixed5:began",
      take());

  // The order is taken from the tree at every touch-down.
  bottom->setLocalZOrder(10);
  input().touchDown({1, 1});
  input().touchUp({1, 1});
  EXPECT_EQ(
      "fixed-3:began fixed-2:began fixed-2b:began fixed-1:began "
      "bottom:began over1:began over0:began top:began under:began low:began "
      "fixed1:began fixed5:began",
      take());
}

TEST_F(InputTest, SeveralListenersOnOneNodeKeepTheOrderOfAdding) {
  Node* a = addNode(scene, "a");
  // Tree position cannot decide between these two. Sibling nodes of equal z are asked latest
  // first, but listeners on one node are asked oldest first.
  input().addTouchListener(recorder("first", false), a);
  input().addTouchListener(recorder("second", false), a);
  input().touchDown({1, 1});
  EXPECT_EQ("first:began second:began", take());
}

// ---- claiming and swallowing ----

TEST_F(InputTest, ClaimingAndSwallowingDecideWhoIsAskedAndWhoFollowsTheTouch) {
  struct Case {
    const char* what;
    // Swallowing varies for top alone; the fixed listener and bottom use the default and swallow
    // whatever they claim.
    bool fixedClaims, topClaims, topSwallows, bottomClaims;
    const char* expected;
  };
  const Case cases[] = {
      {"a swallowing fixed listener hides the scene", true, true, true, true,
       "fixed-2:began fixed-2:moved fixed-2:ended"},
      {"a declining listener lets the touch fall through", false, true, true, true,
       "fixed-2:began top:began top:moved top:ended"},
      {"a claim without swallowing lets the next one claim too", false, true, false, true,
       "fixed-2:began top:began bottom:began top:moved bottom:moved top:ended bottom:ended"},
      {"top declines, bottom claims", false, false, true, true,
       "fixed-2:began top:began bottom:began bottom:moved bottom:ended"},
      {"nobody claims: asked once, no moves or ends", false, false, true, false,
       "fixed-2:began top:began bottom:began"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases reuse the same names, so a listener left from the case before would write events
    // that look like this case's own.
    input().clear();
    scene->removeAllChildren();
    // Added first at the same z, so top is drawn over it and is asked before it.
    Node* bottom = addNode(scene, "bottom");
    Node* top = addNode(scene, "top");
    listenAt(-2, c.fixedClaims);
    listenOn(top, c.topClaims, c.topSwallows);
    listenOn(bottom, c.bottomClaims);
    tap();
    EXPECT_EQ(c.expected, take());
  }
}

TEST_F(InputTest, TouchCarriesStartPreviousAndCurrentLocation) {
  Node* n = addNode(scene, "n");
  // Holds copies, because the hooks get the touch by reference and the test compares its state at
  // each call after the touch is over.
  std::vector<Touch> seen;
  TouchListener* l = TouchListener::create();
  l->onBegan = [&](Touch& t) {
    seen.push_back(t);
    return true;
  };
  l->onMoved = [&](Touch& t) { seen.push_back(t); };
  l->onEnded = [&](Touch& t) { seen.push_back(t); };
  input().addTouchListener(l, n);

  input().touchDown({10, 20});
  input().touchMove({30, 40});
  input().touchMove({50, 60});
  input().touchUp({70, 80});
  ASSERT_EQ(4u, seen.size());
  struct Expect {
    Vec2 location, previous;
  };
  // At the down, previous equals the location. Later it is the location of the event before: the
  // move to (50, 60) reports (30, 40), not the start (10, 20).
  const Expect expected[] = {{{10, 20}, {10, 20}}, {{30, 40}, {10, 20}}, {{50, 60}, {30, 40}}, {{70, 80}, {50, 60}}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(expected[i].location, seen[i].location);
    EXPECT_EQ(expected[i].previous, seen[i].previousLocation);
    EXPECT_EQ(Vec2(10, 20), seen[i].startLocation);
    EXPECT_EQ(seen[0].id, seen[i].id);
  }
  EXPECT_FALSE(input().touchActive());

  // Taken out before the clear below, which destroys the recorded touches.
  const int firstId = seen[0].id;
  seen.clear();
  input().touchDown({1, 1});
  ASSERT_EQ(1u, seen.size());
  EXPECT_NE(firstId, seen[0].id);
  EXPECT_EQ(Vec2(1, 1), seen[0].startLocation) << "a new touch starts afresh";
}

TEST_F(InputTest, SecondFingerIsIgnoredWhileOneIsDown) {
  Node* n = addNode(scene, "n");
  std::vector<Vec2> starts;
  TouchListener* l = recorder("n", true);
  // Replaces the recorder's move hook to keep the start point too; the event name alone could not
  // show which finger the touch belongs to.
  l->onMoved = [&](Touch& t) {
    events.push_back("n:moved");
    starts.push_back(t.startLocation);
  };
  input().addTouchListener(l, n);

  input().touchDown({10, 10});
  input().touchDown({500, 500});  // second finger
  input().touchMove({12, 12});
  EXPECT_EQ("n:began n:moved", take());
  ASSERT_EQ(1u, starts.size());
  EXPECT_EQ(Vec2(10, 10), starts[0]) << "the second finger must not replace the first";
  input().touchUp({12, 12});
  EXPECT_EQ("n:ended", take());

  // Without a touch down, moves and ups go nowhere; the next down is a new touch.
  input().touchMove({1, 1});
  input().touchUp({1, 1});
  input().touchCancel();
  EXPECT_EQ("", take());
  input().touchDown({3, 3});
  EXPECT_EQ("n:began", take());
}

// ---- who is skipped ----

TEST_F(InputTest, ListenersOfNodesOutsideTheSceneOrPausedOrDisabledAreSkipped) {
  Node* shown = addNode(scene, "shown");
  listenOn(shown, false);

  Strong<Node> detached(Node::create());  // never in a scene
  detached->setName("detached");
  listenOn(detached.get(), true);

  Strong<Scene> other(Scene::create());  // running, but not the running scene
  // Entering by hand sets this scene running without the director, so a test of the running state
  // alone would let elsewhere through. The onExit at the end is its counterpart.
  other->onEnter();
  Node* elsewhere = addNode(other.get(), "elsewhere");
  listenOn(elsewhere, true);

  Node* paused = addNode(scene, "paused");
  listenOn(paused, true);
  paused->pause();

  Node* disabled = addNode(scene, "disabled");
  // The switch is on the listener while its node keeps running, the reverse of the paused case
  // above.
  listenOn(disabled, true)->enabled = false;

  tap();
  // The four skipped listeners would claim, so one asked by mistake would also log a move and an
  // end, not just its began.
  EXPECT_EQ("shown:began", take());

  paused->resume();
  tap();
  // The paused node was added after shown and lies above it; once resumed it is asked first and
  // swallows, so shown no longer appears.
  EXPECT_EQ("paused:began paused:moved paused:ended", take());
  other->onExit();
}

TEST_F(InputTest, LeavingTheScenePausesAListenerAndCleanUpDropsIt) {
  // The strong reference keeps the card alive outside the scene, so what happens to its listener
  // depends on the clean-up flag and not on the node's destruction.
  Strong<Node> card(addNode(scene, "card"));
  listenOn(card.get(), true);
  const std::size_t before = input().touchListenerCount();

  card->removeFromParent(false);  // leaves, keeps its listener
  tap();
  EXPECT_EQ("", take());
  // The registration outlasts the removal; the listener is merely passed over while its node is
  // out of the scene.
  EXPECT_EQ(before, input().touchListenerCount());

  scene->addChild(card.get());  // back: resumed
  tap();
  EXPECT_EQ("card:began card:moved card:ended", take());

  card->removeFromParent(true);  // cleaned up: gone for good
  // Exactly one registration goes with the clean-up. Adding the card back afterwards does not
  // bring it back, so the last tap reaches nobody.
  EXPECT_EQ(before - 1, input().touchListenerCount());
  scene->addChild(card.get());
  tap();
  EXPECT_EQ("", take());
}

TEST_F(InputTest, DestroyedNodeTakesItsListenerAlong) {
  Node* gone = addNode(scene, "gone");
  TouchListener* l = listenOn(gone, true);
  // Keeps the listener alive after the input lets it go, so that registered() and node() can still
  // be read.
  Strong<TouchListener> keep(l);
  ReleasePool::instance().drain();  // from here on only the scene owns the node
  scene->removeChild(gone, false);  // no clean-up: the destructor must do it
  EXPECT_EQ(0, Counted::alive);
  EXPECT_FALSE(l->registered());
  EXPECT_EQ(nullptr, l->node()) << "a listener must not point at a dead node";
  tap();
  EXPECT_EQ("", take());
}

// ---- changes made during dispatch ----

TEST_F(InputTest, DialogRemovingItselfOnTouchEndIsNotUsedAfterwards) {
  Node* screen = addNode(scene, "screen");
  listenOn(screen, true);
  Node* dialog = addNode(scene, "dialog");
  TouchListener* l = listenOn(dialog, true);
  // Replaces the recorder's end hook. It captures dialog as a bare pointer, so reading the name
  // after the removal relies on the running dispatch holding the node.
  l->onEnded = [this, dialog](Touch&) {
    events.push_back("dialog:ended");
    dialog->removeFromParent(true);
    // Still alive until the dispatch is over.
    events.push_back("still " + dialog->name());
  };
  // Drops the pool's references. Otherwise the dialog would outlive its removal and the count
  // after the tap would still be 2.
  ReleasePool::instance().drain();
  ASSERT_EQ(2, Counted::alive);

  tap();
  EXPECT_EQ("dialog:began dialog:moved dialog:ended still dialog", take());
  EXPECT_EQ(1, Counted::alive) << "the dialog goes once the dispatch lets it go";
  tap();
  EXPECT_EQ("screen:began screen:moved screen:ended", take());
}

TEST_F(InputTest, ActionRemovingTheNodeThatHoldsTheTouchEndsItsPartInTheTouch) {
  Node* dialog = addNode(scene, "dialog");
  // Claims without swallowing, so the screen beneath claims the same touch and can show that the
  // touch goes on once the dialog is gone.
  listenOn(dialog, true, false);
  Node* screen = addNode(scene, "screen", -1);
  listenOn(screen, true);
  RunOnce* close = makeObject<RunOnce>();
  close->fn = [dialog] { dialog->removeFromParent(true); };

  input().touchDown({5, 5});
  dialog->runAction(close);
  // Here the node goes between two touch events, when the frame steps the action, and not inside a
  // touch hook. The count of 1 also needs the frame to empty the pool, as nothing drains it here.
  Director::instance().frame(1.0 / 60);
  EXPECT_EQ(1, Counted::alive) << "only the screen is left";
  input().touchMove({6, 6});
  input().touchUp({7, 7});
  EXPECT_EQ("dialog:began screen:began screen:moved screen:ended", take());
}

TEST_F(InputTest, ListenerAddedByAHookTakesPartFromTheNextTouch) {
  Node* below = addNode(scene, "below");
  Node* above = addNode(scene, "above");
  listenOn(below, false);
  TouchListener* l = listenOn(above, false);
  // Limits the adding to the first touch; the second would otherwise add another pair.
  bool added = false;
  l->onBegan = [&, below](Touch&) {
    events.push_back("above:began");
    if (!added) {
      added = true;
      input().addTouchListener(recorder("newFixed", false), -1);
      input().addTouchListener(recorder("newOnBelow", false), below);
    }
    return false;
  };
  input().touchDown({1, 1});
  input().touchUp({1, 1});
  // newOnBelow belongs just behind below, a place the first dispatch had not reached when it was
  // added, and still it is not asked: who takes part is settled when the touch goes down.
  EXPECT_EQ("above:began below:began", take());
  input().touchDown({1, 1});
  EXPECT_EQ("newFixed:began above:began below:began newOnBelow:began", take());
}

TEST_F(InputTest, ListenerOrNodeRemovedByAnEarlierHookIsNotAsked) {
  struct Case {
    const char* what;
    std::function<void(Node* next, TouchListener* nextListener)> change;
  };
  const Case cases[] = {
      {"listener removed", [this](Node*, TouchListener* nl) { input().removeTouchListener(nl); }},
      {"node removed and destroyed", [](Node* next, TouchListener*) { next->removeFromParent(true); }},
      {"node removed without clean-up", [](Node* next, TouchListener*) { next->removeFromParent(false); }},
      {"node paused", [](Node* next, TouchListener*) { next->pause(); }},
      {"listener disabled", [](Node*, TouchListener* nl) { nl->enabled = false; }},
      {"listener removed and added back",
       [this](Node* next, TouchListener* nl) {
         // The removal may drop the last reference to the listener, so one is held here for adding
         // it back.
         Strong<TouchListener> keep(nl);
         input().removeTouchListener(nl);
         // Back on the same node, it still counts as newly added and has to wait for the next
         // touch.
         input().addTouchListener(nl, next);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    input().clear();
    scene->removeAllChildren();
    ReleasePool::instance().drain();
    // Added in reverse of the asking order: first is topmost, then next, then last.
    Node* last = addNode(scene, "last");
    Node* next = addNode(scene, "next");
    Node* first = addNode(scene, "first");
    listenOn(last, false);
    // Would claim and swallow, so asking it by mistake shows twice: "next:began" appears and
    // "last:began" is missing.
    TouchListener* nl = listenOn(next, true);
    TouchListener* fl = listenOn(first, false);
    // Captures the loop's variables by reference, which holds because tap() runs within the same
    // iteration and the next one starts by clearing the listeners.
    fl->onBegan = [&](Touch&) {
      events.push_back("first:began");
      c.change(next, nl);
      return false;
    };
    tap();
    EXPECT_EQ("first:began last:began", take());
  }
}

TEST_F(InputTest, ClaimantRemovedByAnotherClaimantGetsNoMoveOrEnd) {
  struct Case {
    const char* what;
    bool removeOnMove;  // else on end
    const char* expected;
  };
  // Moves and ends follow the asking order, so top runs before bottom. Removed on move, bottom
  // gets neither; removed on end, it has already had its move.
  const Case cases[] = {
      {"removed on move", true, "top:began bottom:began top:moved top:ended"},
      {"removed on end", false, "top:began bottom:began top:moved bottom:moved top:ended"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    input().clear();
    scene->removeAllChildren();
    ReleasePool::instance().drain();
    Node* bottom = addNode(scene, "bottom");
    Node* top = addNode(scene, "top");
    listenOn(bottom, true);
    TouchListener* tl = listenOn(top, true, false);
    // Logs before it removes. The hooks below take a copy of this lambda, so it does not matter
    // that the local one ends with the iteration.
    auto removeBottom = [this, bottom](const char* hook) {
      events.push_back(std::string("top:") + hook);
      bottom->removeFromParent(true);
    };
    if (c.removeOnMove) {
      tl->onMoved = [=](Touch&) { removeBottom("moved"); };
    } else {
      tl->onEnded = [=](Touch&) { removeBottom("ended"); };
    }
    ReleasePool::instance().drain();
    tap();
    EXPECT_EQ(c.expected, take());
    EXPECT_EQ(1, Counted::alive);
  }
}

TEST_F(InputTest, HookMayReplaceItsOwnFunctionAndEndTheTouchFromInside) {
  Node* n = addNode(scene, "n");
  TouchListener* l = listenOn(n, true, false);
  Node* below = addNode(scene, "below", -1);
  listenOn(below, true);
  // Replacing the running std::function frees its captures; the call must
  // not be running out of them.
  std::string big(200, 'x');
  l->onMoved = [this, l, big](Touch&) {
    l->onMoved = nullptr;
    events.push_back("n:moved " + std::to_string(big.size()));
    // This cancel runs inside the dispatch of the move: n and below are told before it returns.
    // The outer loop must then notice that the touch is over, or below would get a move after its
    // cancel.
    input().touchCancel();
  };
  input().touchDown({1, 1});
  input().touchMove({2, 2});
  EXPECT_FALSE(input().touchActive());
  input().touchMove({3, 3});
  input().touchUp({3, 3});
  EXPECT_EQ("n:began below:began n:moved 200 n:cancelled below:cancelled", take())
      << "the cancel reaches every claimant once, and the rest of the move goes nowhere";
}

// ---- cancel ----

TEST_F(InputTest, CancelGoesToClaimantsThatHaveACancelHookAndEndsTheTouch) {
  Node* quiet = addNode(scene, "quiet");
  Node* loud = addNode(scene, "loud");
  TouchListener* q = recorder("quiet", true);
  q->onCancelled = nullptr;
  input().addTouchListener(q, quiet);
  // Lies above quiet and lets the touch through, so both become claimants and the cancel has to
  // pass over the one without a hook.
  listenOn(loud, true, false);

  input().touchDown({1, 1});
  input().touchCancel();
  EXPECT_FALSE(input().touchActive());
  input().touchUp({1, 1});
  EXPECT_EQ("loud:began quiet:began loud:cancelled", take()) << "no end in place of a missing cancel";
  input().touchDown({1, 1});
  EXPECT_EQ("loud:began quiet:began", take());
}

// ---- forwarding listeners ----

// An owner whose hooks take the touch by pointer and are virtual: the
// forwarding listener must reach the override, with the touch itself.
struct PointerHooks {
  // Borrowed from the test. It must be set before the first hook call, because the hooks use it
  // unchecked.
  std::vector<std::string>* events = nullptr;
  bool claim = true;
  virtual ~PointerHooks() = default;
  // The word "base" differs from the override's "derived", so the log tells which version ran.
  virtual bool began(Touch* t) {
    events->push_back("base began " + std::to_string(t->id));
    return claim;
  }
  // The cast makes the text "moved 11"; std::to_string on the float itself would give "11.000000".
  virtual void moved(Touch* t) { events->push_back("moved " + std::to_string(int(t->location.x))); }
  virtual void ended(Touch*) { events->push_back("ended"); }
  virtual void cancelled(Touch*) { events->push_back("cancelled"); }
};
struct DerivedHooks : PointerHooks {
  bool began(Touch* t) override {
    events->push_back("derived began " + std::to_string(t->id));
    return claim;
  }
};

TEST_F(InputTest, ForwardingListenerCallsTheOwnersHooksAndSwallows) {
  DerivedHooks owner;
  owner.events = &events;
  // The pointers name the base class's functions, but calling a virtual function through a member
  // pointer picks the object's override, hence "derived began" in the log.
  Strong<TouchListener> l(makeForwardingListener(&owner, &PointerHooks::began, &PointerHooks::moved,
                                                 &PointerHooks::ended, &PointerHooks::cancelled));
  ASSERT_TRUE(l);
  EXPECT_TRUE(l->swallow);
  input().addTouchListener(l.get(), -1);
  listenAt(1, true);  // asked after it: never reached while it claims

  tap({10, 10});
  input().touchDown({5, 5});
  input().touchCancel();
  // The numbers after "began" are touch ids: 1 for the tap, 2 for the cancelled touch. "moved 11"
  // is the 10 passed in plus the 1 that tap() adds.
  EXPECT_EQ("derived began 1 moved 11 ended derived began 2 cancelled", take());

  owner.claim = false;
  tap({10, 10});
  EXPECT_EQ("derived began 3 fixed1:began fixed1:moved fixed1:ended", take()) << "a declined touch goes on";
}

// ---- refusals ----

TEST_F(InputTest, BadRegistrationsAreRefusedWithALogLineAndChangeNothing) {
  Node* n = addNode(scene, "n");
  TouchListener* l = listenOn(n, true);
  // Taken after the one valid registration, so each refused call can be checked against it.
  const std::size_t count = input().touchListenerCount();
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* logged;
  };
  const Case cases[] = {
      {"fixed priority 0", [&] { input().addTouchListener(recorder("zero", true), 0); }, "priority 0"},
      {"twice on a node", [&] { input().addTouchListener(l, n); }, "already registered"},
      {"registered one at a fixed priority", [&] { input().addTouchListener(l, -1); }, "already registered"},
      {"null node", [&] { input().addTouchListener(recorder("x", true), static_cast<Node*>(nullptr)); }, "null"},
      {"null listener", [&] { input().addTouchListener(nullptr, n); }, "null"},
      {"null key listener", [&] { input().addKeyListener(nullptr, n); }, "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each case, so that the single line expected below must come from this
    // refusal.
    LogCapture log;
    c.call();
    EXPECT_EQ(1, log.lines());
    EXPECT_TRUE(log.contains("INPUT: ")) << log.text();
    EXPECT_TRUE(log.contains(c.logged)) << log.text();
    EXPECT_EQ(count, input().touchListenerCount());
  }
  tap();
  EXPECT_EQ("n:began n:moved n:ended", take()) << "the listener still sits once on its node";
}

// ---- keys ----

TEST_F(InputTest, KeysGoToListenersOfNodesInTheRunningSceneInOrderOfAdding) {
  Node* bg = addNode(scene, "bg");
  Node* other = addNode(scene, "other");
  Strong<Node> detached(Node::create());
  auto keys = [this](const std::string& name) {
    KeyListener* k = KeyListener::create();
    k->onPressed = [this, name](Key key) {
      events.push_back(name + (key == Key::Back ? ":back" : ":other") + "-down");
    };
    k->onReleased = [this, name](Key key) { events.push_back(name + (key == Key::Back ? ":back" : ":other") + "-up"); };
    return k;
  };
  input().addKeyListener(keys("other"), other);
  input().addKeyListener(keys("bg"), bg);
  input().addKeyListener(keys("detached"), detached.get());

  input().keyDown(Key::Back);
  input().keyUp(Key::Back);
  EXPECT_EQ("other:back-down bg:back-down other:back-up bg:back-up", take());

  other->removeFromParent(true);
  input().keyUp(Key::Menu);
  EXPECT_EQ("bg:other-up", take());
}

TEST_F(InputTest, KeyHookRemovingItsNodeAndTheNextListenerIsSafe) {
  Node* a = addNode(scene, "a");
  Node* b = addNode(scene, "b");
  KeyListener* first = KeyListener::create();
  // Removing a drops the listener whose hook is running, yet b is read from the same captures
  // right after, so the dispatch must keep the function alive until it returns.
  first->onReleased = [this, a, b](Key) {
    events.push_back("a");
    a->removeFromParent(true);
    b->removeFromParent(true);
  };
  KeyListener* second = KeyListener::create();
  second->onReleased = [this](Key) { events.push_back("b"); };
  input().addKeyListener(first, a);
  input().addKeyListener(second, b);
  // Leaves the nodes to the scene alone, so the hook's removals can bring the count to 0.
  ReleasePool::instance().drain();
  input().keyUp(Key::Back);
  EXPECT_EQ("a", take());
  EXPECT_EQ(0, Counted::alive);
  EXPECT_EQ(0u, input().keyListenerCount());
}

}  // namespace
