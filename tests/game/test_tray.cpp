// The paged tool tray: tap versus drag, the order in which tools are hit,
// tool homes, the sound rate limit, paging by swipe, page dots, sliding the
// tray out and in, and cancelled touches.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KitFixture.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "framework/RuvoReaderManager.h"
#include "framework/ScreenFit.h"
#include "kit/MoveToolView.h"

using namespace engine;

namespace {

// A tray as the screens build theirs: an accepted drag floats a copy of the
// tool that flies home on release.
class TestTray : public MoveToolView {
public:
  explicit TestTray(int pageCount) : pages(pageCount) {}
  static TestTray* create(int pages) { return makeObject<TestTray>(pages); }

  void onRun() override {
    Node* ui = RuvoReaderManager::getNodeFromStudio("kit/tray.csb", ALIGN_LEFT_BOTTOM, SCALE_SMALL);
    if (!ui) return;
    setUINode(ui);
    addChild(ui);
    setMaxPage(pages);
    onInitPage(false);
  }
  bool onToolDropBegan(Touch* touch) override {
    events.push_back("offer " + getClickNode()->name());
    if (!acceptDrag) return false;
    setDropNode(getClickNode());
    onDropBegin(touch, "", false, false);
    return true;
  }
  void onToolDropMoved(Touch* touch) override {
    events.push_back("moved");
    onDropMove(touch);
  }
  void onToolDropEnded(Touch* touch) override {
    events.push_back("ended");
    onDropEnd(touch);
  }
  void onToolClick(Touch*) override { events.push_back("click " + getClickNode()->name()); }
  // The nodes beside the pages, declared as dress-up's tray declares its
  // own: two switches, the fixed tools, and a switch that keeps the pages.
  std::vector<Node*> getSwitches() const override { return {find("baby"), find("mom")}; }
  Node* getFixedTools() const override { return find("tool3"); }
  bool keepsPages(const Node* tapped) const override {
    return tapped->name() == "baby" || MoveToolView::keepsPages(tapped);
  }
  void onDropEndCallBack(Touch*) override { onDropEndViewFlyEffect(true); }
  void onDecodePage() override { events.push_back("page " + std::to_string(getCurrentPage())); }

  Node* find(const std::string& path) const {
    Node* n = UINode;
    std::size_t start = 0;
    while (n && start <= path.size()) {
      std::size_t slash = path.find('/', start);
      n = n->childByName(path.substr(start, slash - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return n;
  }
  Node* shadow(int tag) const {
    for (Node* page : find("tool")->children()) {
      for (Node* c : page->children()) {
        if (c->name() == "yingzi" && c->tag() == tag) return c;
      }
    }
    return nullptr;
  }
  int count(const std::string& prefix) const {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
  }

  int pages;
  bool acceptDrag = true;
  std::vector<std::string> events;
};

class TrayTest : public KitFixture {
protected:
  TestTray* tray = nullptr;
  Catcher* below = nullptr;

  // The tray on the test screen above a catcher, after its 0.7 s slide-in.
  void makeTray(int pages) {
    below = Catcher::create();
    screen->addChild(below);
    tray = TestTray::create(pages);
    ASSERT_NE(nullptr, tray);
    ASSERT_NE(nullptr, tray->getUINode());
    screen->addChild(tray);
    run(0.8);
    tray->events.clear();
  }
  float small() const { return ScreenFit::smallScale(); }
  // Design point -> window (the tray's root is scaled by the small scale at
  // the lower-left corner).
  Vec2 at(float x, float y) const { return Vec2(x * small(), y * small()); }
};

}  // namespace

// The pull is compared with 60 times the small scale, so 60 at scale 1 and 90 at scale 1.5. Each
// case pulls up, moves back and lifts, which separates the offer, decided by the pull, from the
// tap, decided by where the finger ends.
TEST_F(TrayTest, VerticalPullOfSixtyTimesTheSmallScaleOffersADrag) {
  struct Case {
    const char* what;
    float width, height;  // window
    float pull;           // window points upward
    float back;           // where the finger ends, window points above the start
    bool accept;
    bool offered, clicked, dragged;
  };
  const Case cases[] = {
      {"59 at scale 1, back within 50: tap", 680, 1024, 59, 10, true, false, true, false},
      {"60 at scale 1: offered and dragged", 680, 1024, 60, 60, true, true, false, true},
      {"60 refused, lifted there: no tap", 680, 1024, 60, 60, false, true, false, false},
      {"60 refused, back within 50: still a tap", 680, 1024, 60, 10, false, true, true, false},
      {"89.9 at scale 1.5 (truncated below 90): tap", 1020, 1536, 89.9f, 10, true, false, true, false},
      {"90 at scale 1.5: offered", 1020, 1536, 90, 90, true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    relaunch(c.width, c.height);
    makeTray(4);
    tray->acceptDrag = c.accept;
    Vec2 start = at(150, 100);  // on "shua"
    down(start);
    slide(start, start + Vec2(0, c.pull));
    slide(start + Vec2(0, c.pull), start + Vec2(0, c.back));
    // Checked while the finger is still down, because after the release the copy is on its way
    // home.
    EXPECT_EQ(c.dragged ? 1 : 0, copies()) << "a dragged tool floats on the effect layer";
    up(start + Vec2(0, c.back));
    // Any number of offers will do, as a refused pull may be offered again on later moves.
    EXPECT_EQ(c.offered, tray->count("offer shua") > 0);
    EXPECT_EQ(c.clicked ? 1 : 0, tray->count("click"));
    EXPECT_EQ(c.dragged ? 1 : 0, tray->count("ended"));
    if (c.dragged) {
      EXPECT_GT(tray->count("moved"), 0) << "moves after the drag began go to the drag hook";
      EXPECT_FALSE(tray->find("tool/tool1/shua")->visible()) << "the tool is away while its copy flies";
      run(0.5);
      EXPECT_EQ(0, copies());
      EXPECT_TRUE(tray->find("tool/tool1/shua")->visible());
    }
  }
}

TEST_F(TrayTest, ATapEndsWithinFiftyUnscaledPointsOfItsStart) {
  struct Case {
    float width, height;
    Vec2 end;  // window points from the start
    bool tap;
  };
  const Case cases[] = {
      {680, 1024, {50, 0}, true},    {680, 1024, {50.9f, 0}, true}, {680, 1024, {51, 0}, false},
      {680, 1024, {-50, -50}, true}, {680, 1024, {0, -51}, false},  {1020, 1536, {50, 50}, true},
      {1020, 1536, {51, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " end " << c.end.x << "," << c.end.y);
    relaunch(c.width, c.height);
    makeTray(4);
    Vec2 start = at(400, 100);  // on "fen"
    down(start);
    slide(start, start + c.end);
    up(start + c.end);
    EXPECT_EQ(0, tray->count("offer")) << "no pull reached 60 x the small scale";
    EXPECT_EQ(c.tap ? 1 : 0, tray->count("click fen"));
  }
}

TEST_F(TrayTest, SidewaysMovesNeverOfferADrag) {
  makeTray(4);
  Vec2 start = at(150, 100);
  down(start);
  // 20 points up stays below the 60 for a drag, and 80 sideways stays below the seventh of the
  // window, about 97, that turns a page.
  slide(start, start + Vec2(80, 20));
  up(start + Vec2(80, 20));
  EXPECT_EQ(0, tray->count("offer"));
  EXPECT_EQ(0, tray->count("click")) << "80 points away is no tap";
}

TEST_F(TrayTest, TouchesHitTheTrayInItsFixedOrder) {
  struct Case {
    const char* what;
    Vec2 point;            // design points
    const char* expected;  // click node, or "" when the touch falls through
    std::function<void(TestTray*)> setup;
  };
  const Case cases[] = {
      {"next first", {620, 960}, "next", nullptr},
      {"the later of two overlapping tools", {175, 100}, "bi", nullptr},
      {"a tool", {150, 100}, "shua", nullptr},
      {"a hidden tool is not hit: the background is",
       {150, 100},
       "bg",
       [](TestTray* t) { t->find("tool/tool1/shua")->setVisible(false); }},
      {"noclick is never a tool", {540, 100}, "bg", nullptr},
      {"a shadow is never a tool", {150, 30}, "bg", nullptr},
      {"the plate is never a tool", {600, 150}, "bg", nullptr},
      {"baby at full opacity", {80, 960}, "baby", nullptr},
      {"baby not fully opaque falls through", {80, 960}, "", [](TestTray* t) { t->find("baby")->setOpacity(254); }},
      {"mom", {180, 960}, "mom", nullptr},
      {"a fixed tool", {620, 400}, "fix1", nullptr},
      {"a page with a size of its own",
       {340, 600},
       "tool1",
       [](TestTray* t) { t->find("tool/tool1")->setContentSize(Size(680, 1024)); }},
      {"nothing there", {340, 600}, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    relaunch(680, 1024);
    makeTray(4);
    if (c.setup) c.setup(tray);
    down(at(c.point.x, c.point.y));
    std::string expected = c.expected;
    if (expected.empty()) {
      EXPECT_EQ(1, below->touches) << "the touch reaches the view below";
    } else {
      EXPECT_EQ(0, below->touches);
      ASSERT_NE(nullptr, tray->getClickNode());
      EXPECT_EQ(expected, tray->getClickNode()->name());
    }
    up(at(c.point.x, c.point.y));
    if (expected == "bg") {
      EXPECT_EQ(0, tray->count("click")) << "the background is never tapped";
    } else if (!expected.empty()) {
      EXPECT_EQ(1, tray->count("click " + expected));
    }
  }
}

TEST_F(TrayTest, StopJumpToolPutsToolsBackAndShowsTheirShadows) {
  makeTray(4);
  Node* shua = tray->find("tool/tool1/shua");
  Node* fixed = tray->find("tool3/fix1");
  // A tool on a page that is not showing is included, since its hint has to be stopped as well.
  Node* page2 = tray->find("tool/tool2/tool_p2");
  for (Node* n : {shua, fixed, page2})
    n->runAction(RepeatForever::create(JumpTo::create(0.6, n->position() + Vec2(100, 50), 30, 2)));
  // Hidden beforehand, so that finding the shadows visible afterwards proves the call showed them.
  tray->shadow(11)->setVisible(false);
  tray->shadow(22)->setVisible(false);
  run(0.3);
  ASSERT_NE(Vec2(150, 100), shua->position()) << "the hint moved the tool";

  tray->onStopJumpTool();
  EXPECT_EQ(Vec2(150, 100), shua->position());
  EXPECT_EQ(Vec2(620, 400), fixed->position()) << "fixed tools go home too";
  EXPECT_EQ(Vec2(340, 100), page2->position());
  // The counts are unsigned, so a sum of zero means that none of the three still has an action
  // running.
  EXPECT_EQ(0u, shua->runningActionCount() + fixed->runningActionCount() + page2->runningActionCount());
  EXPECT_TRUE(tray->shadow(11)->visible());
  EXPECT_TRUE(tray->shadow(22)->visible());
  run(0.5);
  EXPECT_EQ(Vec2(150, 100), shua->position()) << "the hint stays stopped";
}

TEST_F(TrayTest, ToolSoundPlaysAtMostEveryTenTicks) {
  recordSound();
  std::ofstream(kitDir + "/shua.mp3") << "not decoded by the recording mixer";
  Files::instance().purge();
  struct Case {
    double gap;
    int sounds;
  };
  // Ten ticks of 0.05 s make 0.5 s: a gap of 0.45 s is nine ticks and stays silent, while exactly
  // 0.5 s sounds again.
  const Case cases[] = {{0.1, 1}, {0.45, 1}, {0.5, 2}, {0.55, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    // A new tray for each gap, so the time since the last sound starts afresh. Its first call
    // comes after only 0.2 s, or four ticks, and still has to sound.
    TestTray* t = TestTray::create(4);
    screen->addChild(t);
    run(0.2);
    mixer->calls.clear();
    t->onPlayEffect("shua.mp3");
    EXPECT_EQ(1, mixer->count("effect")) << "the first call always sounds";
    run(c.gap);
    t->onPlayEffect("shua.mp3");
    EXPECT_EQ(c.sounds, mixer->count("effect"));
    t->removeFromParent();
    Audio::instance().stopAllEffects();
  }
}

TEST_F(TrayTest, SwipesPageByASeventhOfTheWindowWithinTheFirstAndLastPage) {
  struct Case {
    int startPage;
    float dx;  // window points, positive to the right
    int page;
    bool decoded;
  };
  const float seventh = 680.0f / 7;
  const Case cases[] = {
      {1, -(seventh + 1), 2, true}, {1, -seventh, 1, false},   {1, 200, 1, false},
      {4, -200, 4, false},          {3, seventh + 1, 2, true}, {2, -300, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.startPage << " dx " << c.dx);
    relaunch(680, 1024);
    makeTray(4);
    tray->setCurrentPage(c.startPage);
    tray->onInitPage(true);
    run(0.3);
    tray->events.clear();
    Node* tool = tray->find("tool");
    ASSERT_EQ((1 - c.startPage) * 680.0f, tool->position().x);

    Vec2 start(340, 150);  // on bg
    down(start);
    slide(start, start + Vec2(c.dx * 0.5f, 0));
    EXPECT_FLOAT_EQ(c.dx * 0.5f - (c.startPage - 1) * 680.0f, tool->position().x) << "the tray follows the finger";
    slide(start + Vec2(c.dx * 0.5f, 0), start + Vec2(c.dx, 0));
    up(start + Vec2(c.dx, 0));
    EXPECT_EQ(c.page, tray->getCurrentPage());
    EXPECT_EQ(c.decoded ? 1 : 0, tray->count("page " + std::to_string(c.page)));
    EXPECT_EQ(c.decoded ? 1 : 0, tray->count("page"));
    frames(11);
    EXPECT_NE((1 - c.page) * 680.0f, tool->position().x) << "the snap takes 0.2 s";
    frames(1);
    EXPECT_EQ(Vec2((1 - c.page) * 680.0f, 0), tool->position());
  }
}

TEST_F(TrayTest, OpeningSlidesFromTheFarEndAndLaysOutOneDotPerPage) {
  for (int pages : {0, 2, 4}) {
    SCOPED_TRACE(pages);
    relaunch(680, 1024);
    TestTray* t = TestTray::create(pages);
    screen->addChild(t);
    Node* tool = t->find("tool");
    // With four pages the tray starts at -2040 and with two at -680. With none the formula gives
    // +680, so it comes in from the right.
    EXPECT_EQ((1 - pages) * 680.0f, tool->position().x) << "starts at the far end";
    run(0.35);
    EXPECT_FLOAT_EQ((1 - pages) * 680.0f * 0.5f, tool->position().x) << "halfway after 0.35 s";
    run(0.35);
    EXPECT_EQ(Vec2(0, 0), tool->position());

    Node* dots = t->getPageDots();
    ASSERT_NE(nullptr, dots);
    ASSERT_EQ(static_cast<std::size_t>(pages), dots->childCount());
    // 20-point dots at scale 1: spacing 30, row centred on the window.
    for (int i = 1; i <= pages; ++i) {
      auto* dot = dynamic_cast<Sprite*>(dots->children()[i - 1]);
      ASSERT_NE(nullptr, dot);
      // With four pages the row starts at (680 - 120) / 2 = 280 and goes on to 310, 340 and 370.
      // With no pages the loop does not run and only the empty row is checked.
      EXPECT_EQ(Vec2((680 - 30.0f * pages) * 0.5f + (i - 1) * 30.0f, 15), dot->position());
      EXPECT_EQ(i == 1 ? "common/page_c.png" : "common/page_n.png", dot->pictureFile());
    }
  }
}

TEST_F(TrayTest, DotsScaleWithTheSmallScale) {
  relaunch(1020, 1536);
  makeTray(2);
  Node* dots = tray->getPageDots();
  ASSERT_EQ(2u, dots->childCount());
  // Spacing 20 x 1.5 x 1.5 = 45; y = 20 x 0.75 x 1.5.
  EXPECT_EQ(Vec2((1020 - 90) * 0.5f, 22.5f), dots->children()[0]->position());
  // The two dots stand at x = 465 and x = 510.
  EXPECT_EQ(Vec2((1020 - 90) * 0.5f + 45, 22.5f), dots->children()[1]->position());
}

TEST_F(TrayTest, AMissingDotPictureEndsTheRowAndSkipsThePageHook) {
  makeTray(4);
  // Only the picture for the other pages goes. On page 1 the first dot uses the current page's
  // picture and is made, and the second ends the row. On page 2 the very first dot needs the
  // missing picture, so the row stays empty.
  ASSERT_EQ(0, std::remove((kitDir + "/common/page_n.png").c_str()));
  // The content pack has its own dots: look only in the kit's folder.
  Files::instance().setRoot(kitDir);
  Files::instance().purge();
  TestTray* t = TestTray::create(4);
  screen->addChild(t);
  run(0.8);
  EXPECT_EQ(1u, t->getPageDots()->childCount()) << "the current page's dot, then the row stops";
  t->events.clear();
  t->setCurrentPage(2);
  t->onInitPage(true);
  EXPECT_EQ(0u, t->getPageDots()->childCount());
  EXPECT_EQ(0, t->count("page"));
  // The last page is not moved on to 2 either, because the row ended before that step.
  EXPECT_EQ(1, t->getLastPage());
  t->setCurrentPage(1);
  t->onInitPage(true);
  EXPECT_EQ(1u, t->getPageDots()->childCount());
}

TEST_F(TrayTest, BabyAndFixedToolsHideTheDotsAndMomBringsThemBack) {
  makeTray(4);
  ASSERT_EQ(4u, tray->getPageDots()->childCount());
  tap(at(80, 960));
  EXPECT_EQ(1, tray->count("click baby"));
  // The dots are removed here and not just hidden, so the child count is checked. The slide
  // buttons instead hide the dots' node as a whole.
  EXPECT_EQ(0u, tray->getPageDots()->childCount());
  tap(at(180, 960));
  EXPECT_EQ(4u, tray->getPageDots()->childCount());
  tap(at(620, 400));
  EXPECT_EQ(1, tray->count("click fix1"));
  EXPECT_EQ(0u, tray->getPageDots()->childCount());
}

TEST_F(TrayTest, SlideButtonsMoveTheTrayOutAndBackAndLetTheTouchThrough) {
  makeTray(4);
  Node* tool = tray->find("tool");
  Node* bg = tray->find("bg");
  Node* on = tray->find("toolon");
  Node* off = tray->find("tooloff");
  Node* dots = tray->getPageDots();

  tap(at(40, 260));
  EXPECT_EQ(1, below->touches) << "the slide buttons never keep the touch";
  EXPECT_FALSE(off->visible());
  EXPECT_FALSE(dots->visible());
  EXPECT_FALSE(on->visible());
  // The slide lasts 30 frames, or 0.5 s. Neither button shows until it ends, and then toolon
  // appears where tooloff was, so the same point is tapped for the way back.
  frames(29);
  EXPECT_FALSE(on->visible());
  frames(1);
  EXPECT_TRUE(on->visible());
  EXPECT_EQ(Vec2(0, -180), tool->position());
  // Both nodes end at y = -180 although they rest at different heights, 0 and 89.5, so each
  // travels its own distance and has to return to its own place.
  EXPECT_EQ(Vec2(340, -180), bg->position());

  tap(at(40, 260));
  EXPECT_EQ(2, below->touches);
  EXPECT_FALSE(on->visible());
  run(0.5);
  EXPECT_TRUE(off->visible());
  EXPECT_TRUE(dots->visible());
  EXPECT_EQ(Vec2(0, 0), tool->position());
  EXPECT_EQ(Vec2(340, 89.5f), bg->position());
}

TEST_F(TrayTest, CancelledTouchEndsADragAsAReleaseAndIsNeverATap) {
  struct Case {
    const char* what;
    Vec2 start;  // design points
    Vec2 pull;
    bool dragged;
  };
  // Lifted normally, each of these would have had an effect: 80 up is beyond the 60 for a drag, 10
  // up is within the 50 for a tap, and 200 sideways is beyond the seventh, about 97, for a page.
  const Case cases[] = {
      {"a drag", {150, 100}, {0, 80}, true},
      {"a touch that would have been a tap", {150, 100}, {0, 10}, false},
      {"a swipe", {340, 150}, {-200, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    relaunch(680, 1024);
    makeTray(4);
    Vec2 start = at(c.start.x, c.start.y);
    down(start);
    slide(start, start + c.pull);
    input().touchCancel();
    EXPECT_EQ(0, tray->count("click"));
    EXPECT_EQ(c.dragged ? 1 : 0, tray->count("ended")) << "a cancelled drag ends as a release";
    EXPECT_EQ(1, tray->getCurrentPage()) << "a cancelled swipe never pages";
    // Gives both the copy's flight home and the tray's snap back time to end. The checks after it
    // are the same for every case, since the tray must be at rest whichever touch was cancelled.
    run(0.5);
    EXPECT_EQ(0, copies()) << "no copy is left to swallow later touches";
    EXPECT_EQ(Vec2(0, 0), tray->find("tool")->position());
    EXPECT_TRUE(tray->find("tool/tool1/shua")->visible());
    EXPECT_TRUE(tray->shadow(11)->visible());
    tap(at(620, 960));
    EXPECT_EQ(1, tray->count("click next")) << "the next touch reaches the tray";
  }
}

TEST_F(TrayTest, ATouchOnTheTrayFoldsAnOpenSettingsMenu) {
  makeTray(4);
  RuvoButtonLayer* bar = RuvoButtonLayer::getInstance();
  // Opened directly and not by a touch, so the tap below is the first touch of the test. Each 0.4
  // s run lets the menu finish opening or folding before its buttons are checked.
  bar->onSetOn();
  run(0.4);
  ASSERT_TRUE(bar->setOffButton->visible());
  tap(at(150, 100));
  EXPECT_EQ(1, tray->count("click shua")) << "the touch goes on to the tool";
  run(0.4);
  EXPECT_FALSE(bar->setOffButton->visible());
  EXPECT_TRUE(bar->setOnButton->visible());
}
