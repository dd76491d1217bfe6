// The floating copy of a dragged thing: where it is made and how big, the
// shadows that go and come back with their tool, the two endings, the
// delayed shadow pass, and the copy never being left on the effect layer
// (a second drag during a fly-back, the layer emptied under a drag, the
// drag view leaving the scene).
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "KitFixture.h"
#include "engine/MotionStreak.h"
#include "engine/Sprite.h"
#include "framework/RuvoReaderManager.h"
#include "framework/RuvoScreenManager.h"
#include "framework/ScreenFit.h"
#include "kit/RuvoDropView.h"

using namespace engine;

namespace {

// A drag view over the tray scene; the ending is chosen by the test.
class DragView : public RuvoDropView {
public:
  // A create() built this way may yield a view whose tray did not load, so makeView() checks both
  // the view and its UI node before any test uses them.
  RUVO_CREATE_FUNC(DragView)
  void onRun() override {
    Node* ui = RuvoReaderManager::getNodeFromStudio("kit/tray.csb", ALIGN_LEFT_BOTTOM, SCALE_SMALL);
    // Without the tray no UI node is set, and makeView() stops on that rather than letting page()
    // look inside a null node.
    if (!ui) return;
    setUINode(ui);
    addChild(ui);
  }
  // The base view calls this from onDropEnd() while a copy is being dragged. Counting the calls
  // lets tests prove that an end without a copy skips it, and the flag then picks one of the two
  // endings.
  void onDropEndCallBack(Touch*) override {
    ++ends;
    if (flyBack) {
      onDropEndViewFlyEffect(true);
    } else {
      onRemoveDropView(true);
    }
  }
  // Looks two levels down, so page(4) is "tool" then "tool4". Nothing is checked for null on the
  // way, so the tray must be loaded and hold that page.
  Node* page(int n) const { return UINode->childByName("tool")->childByName("tool" + std::to_string(n)); }
  Node* tool(const std::string& name) const { return page(1)->childByName(name); }
  // The shadows on a page share the name "yingzi", so the tag tells them apart. On page 1 the
  // tests pair 11 with "shua", 12 with "bi" and 13 with "fen". Returns null when no child has both
  // the name and the tag.
  Node* shadow(int tag) const {
    for (Node* c : page(1)->children()) {
      if (c->name() == "yingzi" && c->tag() == tag) return c;
    }
    return nullptr;
  }

  // The screen's own rules, as a tray fills them in: which page children
  // keep their visibility, and what was called when.
  bool keepsOwnVisibility(const Node* child) const override { return frames.count(child->name()) > 0; }
  void onShadowsBack() override { ++shadowsBack; }
  void onDropRemoved(Node* source) override { removed.push_back(source->name() + (DropingView ? " with copy" : "")); }

  bool flyBack = true;
  int ends = 0;
  std::set<std::string> frames;
  int shadowsBack = 0;
  std::vector<std::string> removed;
};

// All three places are the same, so the touch carries no movement of its own. A drag is played as
// separate touches, one for each step, and the view has to follow the location alone.
Touch touchAt(Vec2 p) {
  Touch t;
  t.location = t.previousLocation = t.startLocation = p;
  return t;
}

class DropTest : public KitFixture {
protected:
  DragView* view = nullptr;
  RuvoEffectLayer* effects = nullptr;

  void makeView() {
    view = DragView::create();
    ASSERT_NE(nullptr, view);
    ASSERT_NE(nullptr, view->getUINode());
    screen->addChild(view);
    effects = RuvoEffectLayer::getInstance();
    frames(1);
  }
  void begin(const std::string& source, Vec2 at, bool keepSourceVisible = false, const char* image = "") {
    view->setDropNode(view->tool(source));
    Touch t = touchAt(at);
    view->onDropBegin(&t, image, keepSourceVisible, false);
  }
  void moveTo(Vec2 at) {
    Touch t = touchAt(at);
    view->onDropMove(&t);
  }
  void end(Vec2 at) {
    Touch t = touchAt(at);
    view->onDropEnd(&t);
  }
  // The tool's place in window points (the effect layer's space).
  Vec2 home(const std::string& source) const { return worldPosition(view->tool(source)); }
};

}  // namespace

TEST_F(DropTest, CopyIsSmallScaleTimesOnePointTwoEightUnderTheFingerAndFliesHome) {
  struct Case {
    float width, height;
    float small;
  };
  const Case cases[] = {{680, 1024, 1.0f}, {1020, 1536, 1.5f}, {1360, 1024, 1.0f}, {680, 2048, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    relaunch(c.width, c.height);
    makeView();
    ASSERT_FLOAT_EQ(c.small, ScreenFit::smallScale());
    view->tool("shua")->setScale(0.5f);
    begin("shua", Vec2(300, 500));

    Sprite* copy = view->getDropingView();
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(effects, copy->parent());
    EXPECT_EQ(10000, copy->tag());
    EXPECT_FLOAT_EQ(c.small * 1.28f, copy->scaleX()) << "whatever the source's scale";
    EXPECT_FLOAT_EQ(c.small * 1.28f, copy->scaleY());
    EXPECT_EQ(Vec2(300, 500), copy->position());
    EXPECT_EQ(static_cast<Sprite*>(view->tool("shua"))->texture(), copy->texture()) << "the source's own picture";
    EXPECT_FALSE(view->tool("shua")->visible());
    EXPECT_FALSE(view->shadow(11)->visible()) << "the tool's shadow goes with it";
    EXPECT_TRUE(view->shadow(12)->visible()) << "other tags are left alone";
    EXPECT_TRUE(view->shadow(13)->visible());

    moveTo(Vec2(400, 700));
    EXPECT_EQ(Vec2(400, 700), copy->position());
    end(Vec2(400, 700));
    EXPECT_EQ(1, view->ends);
    frames(15);
    Vec2 half = Vec2(400, 700) + (home("shua") - Vec2(400, 700)) * 0.5f;
    EXPECT_NEAR(half.x, copy->position().x, 0.01);
    EXPECT_NEAR(half.y, copy->position().y, 0.01);
    frames(14);
    EXPECT_EQ(1, copies());
    EXPECT_FALSE(view->tool("shua")->visible()) << "hidden until the copy lands";
    frames(1);
    EXPECT_EQ(0, copies());
    EXPECT_EQ(nullptr, view->getDropingView());
    EXPECT_EQ(nullptr, view->getDropNode());
    EXPECT_TRUE(view->tool("shua")->visible());
    EXPECT_TRUE(view->shadow(11)->visible());
  }
}

TEST_F(DropTest, KeepingTheSourceVisibleOrDraggingAPictureOfItsOwn) {
  struct Case {
    const char* what;
    bool keepSourceVisible;
    const char* image;
  };
  const Case cases[] = {
      {"source kept, own picture", true, "kit/float.png"},
      {"source kept, its picture", true, ""},
      {"source hidden, own picture", false, "kit/float.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    relaunch(680, 1024);
    makeView();
    // "bi" has shadow 12, and the two must agree: a source that stays visible keeps its shadow, a
    // hidden one loses it.
    begin("bi", Vec2(200, 600), c.keepSourceVisible, c.image);
    Sprite* copy = view->getDropingView();
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(std::string(c.image), copy->pictureFile());
    EXPECT_EQ(c.keepSourceVisible, view->tool("bi")->visible());
    EXPECT_EQ(c.keepSourceVisible, view->shadow(12)->visible());
    end(Vec2(200, 600));
    run(0.5);
    EXPECT_EQ(0, copies());
    EXPECT_TRUE(view->tool("bi")->visible()) << "the source always ends visible";
    EXPECT_TRUE(view->shadow(12)->visible());
  }
}

TEST_F(DropTest, ASourceThatIsNoSpriteNeedsAPicture) {
  makeView();
  // A whole page is a plain node with no texture to copy, so with no image given there is nothing
  // to drag.
  view->setDropNode(view->page(2));
  Touch t = touchAt(Vec2(100, 100));
  view->onDropBegin(&t, "", true, false);
  EXPECT_EQ(nullptr, view->getDropingView());
  EXPECT_EQ(0, copies());
  // Move and end must both cope with a drag that never got a copy, since the finger still sends
  // them.
  view->onDropMove(&t);
  view->onDropEnd(&t);
  EXPECT_EQ(0, view->ends) << "no copy, no ending";

  // The same kind of source works as soon as the caller names a picture, and the drag then ends in
  // the normal way.
  view->onDropBegin(&t, "kit/float.png", true, false);
  EXPECT_EQ(1, copies());
  view->onDropEnd(&t);
  EXPECT_EQ(1, view->ends);
  run(0.5);
  EXPECT_EQ(0, copies());
}

TEST_F(DropTest, DroppingOnTheSpotRemovesTheCopyAtOnce) {
  makeView();
  // This ending goes through onRemoveDropView(). No frame runs between end() and the checks, so
  // the copy, the source and the shadow must all be settled inside the call.
  view->flyBack = false;
  begin("fen", Vec2(500, 500));
  end(Vec2(520, 480));
  EXPECT_EQ(0, copies());
  EXPECT_TRUE(view->tool("fen")->visible());
  EXPECT_TRUE(view->shadow(13)->visible());
  EXPECT_EQ(nullptr, view->getDropNode());
}

TEST_F(DropTest, ASecondDragDuringAFlyBackLeavesOnlyItsOwnCopy) {
  struct Case {
    const char* what;
    const char* second;
  };
  const Case cases[] = {{"another tool", "bi"}, {"the same tool again", "shua"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    relaunch(680, 1024);
    makeView();
    begin("shua", Vec2(300, 600));
    end(Vec2(300, 600));
    // Half of the 0.5 s flight, so the second drag begins while the first copy is still in the
    // air.
    run(0.25);
    ASSERT_EQ(1, copies()) << "the first copy is on its way home";
    // Holding the first copy keeps its address from being reused by the second one, and lets its
    // parent be checked after the layer has dropped it.
    Strong<Sprite> first(view->getDropingView());

    begin(c.second, Vec2(400, 700));
    EXPECT_EQ(1, copies());
    EXPECT_NE(first.get(), view->getDropingView());
    EXPECT_EQ(nullptr, first->parent()) << "the returning copy is off the effect layer";
    // When the same tool is picked up again the new drag hides it at once, so its landing cannot
    // be seen here.
    if (std::string(c.second) != "shua") {
      EXPECT_TRUE(view->tool("shua")->visible()) << "the first tool lands at once";
      EXPECT_TRUE(view->shadow(11)->visible());
    }
    EXPECT_FALSE(view->tool(c.second)->visible());
    // The first flight had 0.25 s left. Waiting well past that shows its landing was cancelled;
    // had it run, it would have removed the new copy and cleared the drop node.
    run(1.0);
    EXPECT_EQ(1, copies()) << "the first fly-back's landing never runs on the new drag";
    EXPECT_EQ(view->tool(c.second), view->getDropNode());

    end(Vec2(400, 700));
    run(0.5);
    EXPECT_EQ(0, copies());
    for (const char* name : {"shua", "bi", "fen"}) EXPECT_TRUE(view->tool(name)->visible()) << name;
    for (int tag : {11, 12, 13}) EXPECT_TRUE(view->shadow(tag)->visible()) << tag;
  }
}

TEST_F(DropTest, TouchesReachTheScreenAsSoonAsTheFingerLetsGo) {
  makeView();
  Catcher* catcher = Catcher::create();
  screen->addChild(catcher);
  begin("shua", Vec2(300, 600));
  tap(Vec2(100, 900));
  EXPECT_EQ(0, catcher->touches) << "a second finger during the drag is held back";
  end(Vec2(300, 600));
  tap(Vec2(100, 900));
  EXPECT_EQ(1, catcher->touches) << "while the copy flies home the screen answers";
  EXPECT_EQ(1, copies()) << "the copy is still on its way";
  run(0.5);
  EXPECT_EQ(0, copies());
}

TEST_F(DropTest, EffectLayerEmptiedUnderADragEndsItWithoutTouchingTheFreedCopy) {
  struct Case {
    const char* what;
    bool flying;  // the finger already lifted: the copy is on its way home
  };
  const Case cases[] = {{"finger down", false}, {"flying home", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    relaunch(680, 1024);
    makeView();
    begin("shua", Vec2(300, 600));
    if (c.flying) end(Vec2(300, 600));
    // Three frames are far short of the 30 a flight needs, so in the flying case the copy is still
    // on the layer when the scene change begins.
    frames(3);
    // What a screen change does first.
    RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
    frames(2);  // the effect layer no longer holds the copy; only the view may
    EXPECT_EQ(0, copies());
    // The finger does not know the copy is gone. Both calls have to notice this before using the
    // copy, then put the tool and its shadow back without calling the ending.
    moveTo(Vec2(320, 650));
    end(Vec2(320, 650));
    // In the flying case the 1 comes from the end() before the scene change; the late end() adds
    // nothing in either case.
    EXPECT_EQ(c.flying ? 1 : 0, view->ends) << "a copy taken away ends no drag";
    EXPECT_EQ(nullptr, view->getDropingView());
    EXPECT_EQ(nullptr, view->getDropNode());
    EXPECT_TRUE(view->tool("shua")->visible());
    EXPECT_TRUE(view->shadow(11)->visible());
    run(1.2);
    EXPECT_EQ(SCENE_MAP, RuvoScreenManager::getInstance()->getCurrentScene());
    EXPECT_EQ(0, copies());
  }
}

TEST_F(DropTest, ADragViewLeavingTheSceneTakesItsCopyWithIt) {
  struct Case {
    const char* what;
    bool flying;
    bool keptAlive;  // someone still holds the view after it left
  };
  const Case cases[] = {
      {"during the drag, view destroyed", false, false},
      {"during the fly-back, view destroyed", true, false},
      {"during the drag, view kept", false, true},
      {"during the fly-back, view kept", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    relaunch(680, 1024);
    makeView();
    Catcher* catcher = Catcher::create();
    screen->addChild(catcher, -1);
    begin("shua", Vec2(300, 600));
    if (c.flying) end(Vec2(300, 600));
    ASSERT_EQ(1, copies());
    // With a holder the view outlives its removal and can be asked about its state; without one,
    // removal destroys it. Both ways must clear the copy, which hangs on the effect layer and not
    // under the view.
    Strong<DragView> kept(c.keptAlive ? view : nullptr);
    view->removeFromParent();
    EXPECT_EQ(0, copies());
    run(1.0);  // the fly-back's landing would run here
    tap(Vec2(100, 900));
    EXPECT_EQ(1, catcher->touches) << "the effect layer no longer swallows touches";
    if (kept) {
      EXPECT_EQ(nullptr, kept->getDropingView());
      EXPECT_TRUE(kept->tool("shua")->visible()) << "the drag landed when the view left";
      EXPECT_TRUE(kept->shadow(11)->visible());
    }
    // In the destroyed cases this pointer would be left dangling.
    view = nullptr;
  }
}

TEST_F(DropTest, ShadowPassShowsAllButTheToolsOwnShadow) {
  makeView();
  // Hidden beforehand, so that finding them visible proves the pass turned them on and did not
  // merely leave them alone.
  view->shadow(12)->setVisible(false);
  view->shadow(13)->setVisible(false);
  view->onYingzi(view->tool("shua"), false);
  EXPECT_FALSE(view->shadow(11)->visible());
  EXPECT_TRUE(view->shadow(12)->visible());
  EXPECT_TRUE(view->shadow(13)->visible());
  run(1.0);
  EXPECT_FALSE(view->shadow(11)->visible()) << "nothing is delayed";
}

TEST_F(DropTest, DelayedShadowPassShowsThePageAgainButTheFramesTheTrayKeeps) {
  for (bool caseShown : {true, false}) {
    SCOPED_TRACE(caseShown ? "box shown" : "box hidden");
    relaunch(680, 1024);
    makeView();
    view->frames = {"box_open", "box_closed"};
    Node* page = view->page(1);
    Node* openBox = Node::create();
    page->addChild(openBox, 0, "box_open");
    openBox->setVisible(caseShown);
    Node* closedBox = Node::create();
    page->addChild(closedBox, 0, "box_closed");
    closedBox->setVisible(false);
    view->tool("bi")->setVisible(false);
    view->shadow(13)->setVisible(false);

    view->onYingzi(view->tool("shua"), true);
    EXPECT_FALSE(view->shadow(11)->visible()) << "the tool's own shadow goes at once";
    frames(29);
    EXPECT_FALSE(view->tool("bi")->visible());
    EXPECT_FALSE(view->shadow(13)->visible());
    EXPECT_EQ(0, view->shadowsBack);
    frames(1);
    EXPECT_TRUE(view->tool("bi")->visible());
    EXPECT_TRUE(view->shadow(11)->visible()) << "after 0.5 s the whole page is back";
    EXPECT_TRUE(view->shadow(13)->visible());
    EXPECT_EQ(caseShown, openBox->visible()) << "box frames keep their state";
    EXPECT_FALSE(closedBox->visible());
    EXPECT_EQ(static_cast<int>(page->childCount()) - 2, view->shadowsBack)
        << "the tray hears of every child shown again";
  }
}

TEST_F(DropTest, EndingADragOnTheSpotTellsTheTrayBeforeTheCopyGoes) {
  makeView();
  view->flyBack = false;
  begin("shua", Vec2(300, 300));
  end(Vec2(300, 300));
  EXPECT_EQ(std::vector<std::string>{"shua with copy"}, view->removed);
  EXPECT_EQ(nullptr, view->getDropingView());
  view->onRemoveDropView(true);
  EXPECT_EQ(1u, view->removed.size()) << "no drag, nothing to tell";
}

TEST_F(DropTest, AStreakTrailsUnderTheCopyUntilTheDragEnds) {
  makeView();
  view->setDropNode(view->tool("shua"));
  Touch t = touchAt(Vec2(300, 300));
  view->onDropBegin(&t, "", false, true);
  EXPECT_TRUE(view->tool("shua")->visible()) << "with a streak the source's visibility is left alone";
  MotionStreak* streak = view->getStreak();
  ASSERT_NE(nullptr, streak);
  EXPECT_EQ(effects, streak->parent());
  // A negative order draws the streak beneath the copy, which is on the same layer.
  EXPECT_EQ(-1, streak->localZOrder());
  EXPECT_FLOAT_EQ(10.0f, streak->strokeWidth());
  t = touchAt(Vec2(350, 360));
  view->onDropMove(&t);
  EXPECT_EQ(Vec2(350, 360), streak->position());
  view->onDropEnd(&t);
  EXPECT_EQ(nullptr, view->getStreak());
  // A null getStreak() only shows that the view let go of it, so the layer's children are searched
  // as well.
  for (Node* c : effects->children()) EXPECT_EQ(nullptr, dynamic_cast<MotionStreak*>(c)) << "the streak is gone";
}
