#include <algorithm>
#include <cmath>
#include <fstream>

#include "GameFixture.h"
#include "app/ScreenRows.h"
#include "engine/Actions.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/LoadingView.h"
#include "framework/RuvoBaseView.h"
#include "framework/RuvoBgLayer.h"
#include "framework/RuvoMainLayer.h"
#include "framework/RuvoReaderManager.h"
#include "framework/RuvoScreenManager.h"
#include "framework/RuvoUiLayer.h"
#include "framework/ScreenFit.h"
#include "host/RuvoSDKManager.h"
#include "overlay/RuvoButtonLayer.h"
#include "overlay/RuvoEffectLayer.h"
#include "screens/start/LogoView.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {
class ShellTest : public GameFixture {};

// A stand-in for the mother makeup view: counts its snapshots.
class FakeMakeUpView : public RuvoBaseView {
public:
  RUVO_CREATE_FUNC(FakeMakeUpView)
  void onLeave() override { ++saves; }
  static int saves;
};
int FakeMakeUpView::saves = 0;

// Lacks SaveFaceSource, so it stands for a current view that cannot give a snapshot. Elsewhere it
// is simply a concrete RuvoBaseView to call the helpers on.
class PlainView : public RuvoBaseView {
public:
  RUVO_CREATE_FUNC(PlainView)
};
}  // namespace

TEST_F(ShellTest, LaunchStacksFiveLayersAndShowsOnlyTheLogo) {
  Scene* scene = Director::instance().runningScene();
  ASSERT_NE(nullptr, scene);
  // The order matters as well as the members: later children lie above earlier ones, so the effect
  // layer, which holds the loading picture, covers the rest. The comparison fails on a missing,
  // extra or reordered layer.
  const std::vector<Node*> expected = {RuvoBgLayer::getInstance(), RuvoMainLayer::getInstance(),
                                       RuvoButtonLayer::getInstance(), RuvoUiLayer::getInstance(),
                                       RuvoEffectLayer::getInstance()};
  EXPECT_EQ(expected, scene->children());
  Node* main = RuvoMainLayer::getInstance();
  ASSERT_EQ(1u, main->childCount());
  EXPECT_NE(nullptr, dynamic_cast<LogoView*>(main->children()[0]));
  EXPECT_EQ(main->children()[0], RuvoMainLayer::getInstance()->getUINode());
  EXPECT_EQ(0u, RuvoEffectLayer::getInstance()->childCount()) << "no loading picture at launch";
  EXPECT_EQ(1, host->callCount("hideAdmobJNI"));
  EXPECT_EQ(0, host->callCount("showAdmobJNI")) << "no ads at launch";
  EXPECT_EQ(SCENE_LOGO, RuvoScreenManager::getInstance()->getCurrentScene());
}

TEST_F(ShellTest, FirstBackPressShowsCommonPageThenExitDialog) {
  Input& in = Director::instance().input();
  in.keyDown(Key::Back);
  in.keyUp(Key::Back);
  EXPECT_EQ(1, host->callCount("showCommon"));
  EXPECT_EQ(0, host->callCount("showExit"));
  RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
  // Lets the change to the map finish, so the next two presses reach a settled screen rather than
  // one still loading.
  run(1.2);
  for (int i = 0; i < 2; ++i) {
    in.keyDown(Key::Back);
    in.keyUp(Key::Back);
  }
  EXPECT_EQ(1, host->callCount("showCommon"));
  EXPECT_EQ(2, host->callCount("showExit"));
  // Covers the advert calls made for the map as well as the two back key pages. "()V" is the JNI
  // signature of a method that takes nothing and returns nothing.
  for (const HostCall& c : host->calls()) {
    EXPECT_EQ("com/ruvo/mombaby/AppHelper", c.className);
    EXPECT_EQ("()V", c.signature);
  }
}

TEST_F(ShellTest, BackKeyAnswersOncePerPressAfterTheLayerReturnsWithoutCleanUp) {
  // Leaving the scene without clean-up keeps the layer's key listener
  // (paused); coming back must not add a second one.
  Scene* scene = Director::instance().runningScene();
  RuvoBgLayer* bg = RuvoBgLayer::getInstance();
  // Passing false skips the clean-up. With a second listener, the single press below would be
  // answered twice, by the common page and then at once by the exit dialog.
  bg->removeFromParent(false);
  scene->addChild(bg);
  Input& in = Director::instance().input();
  in.keyDown(Key::Back);
  in.keyUp(Key::Back);
  EXPECT_EQ(1, host->callCount("showCommon"));
  EXPECT_EQ(0, host->callCount("showExit")) << "one press, one answer";
  in.keyDown(Key::Back);
  in.keyUp(Key::Back);
  EXPECT_EQ(1, host->callCount("showCommon"));
  EXPECT_EQ(1, host->callCount("showExit"));
}

TEST_F(ShellTest, PassingTheCurrentBackgroundAgainKeepsItAsItIs) {
  RuvoBgLayer* bg = RuvoBgLayer::getInstance();
  Node* first = Node::create();
  bg->setBgNode(first);
  Node* current = Node::create();
  current->runAction(RepeatForever::create(RotateBy::create(1.0, 360)));
  bg->setBgNode(current);
  frames(1);  // the pool is drained: the layer is the only owner of `current`
  ASSERT_EQ(1, current->referenceCount());
  // The risky case: the layer holds the only reference, so taking the node out before putting it
  // back would free it in between. The same node must be recognised before anything is released.
  bg->setBgNode(current);
  ASSERT_EQ(1u, bg->childCount());
  EXPECT_EQ(current, bg->children()[0]);
  EXPECT_EQ(bg, current->parent());
  // Guards against a removal with clean-up followed by a new add: the node would still be in
  // place, but its action would be gone.
  EXPECT_EQ(1u, current->runningActionCount()) << "its animation goes on";
  // A different node still replaces it.
  Node* next = Node::create();
  bg->setBgNode(next);
  ASSERT_EQ(1u, bg->childCount());
  EXPECT_EQ(next, bg->children()[0]);
}

TEST_F(ShellTest, LoadingSequenceRunsOnExactFrames) {
  RuvoScreenManager* screens = RuvoScreenManager::getInstance();
  screens->changeScene(SCENE_MAP);
  EXPECT_EQ(SCENE_MAP, screens->getCurrentScene()) << "the new screen counts at once";
  RuvoEffectLayer* effects = RuvoEffectLayer::getInstance();
  ASSERT_EQ(1u, effects->childCount());
  EXPECT_NE(nullptr, dynamic_cast<LoadingView*>(effects->children()[0]));

  // The steps add up in sixtieths of a second: 11 frames are 0.183 s, 12 are 0.2 s, 12 + 47 = 59
  // are 0.983 s, 60 are 1.0 s, 65 are 1.083 s and 66 are 1.1 s. Each boundary is checked one frame
  // before and on the frame itself.
  frames(11);
  EXPECT_EQ(1u, RuvoMainLayer::getInstance()->childCount()) << "old view still there at 0.183 s";
  frames(1);
  EXPECT_EQ(0u, RuvoMainLayer::getInstance()->childCount()) << "cleared at 0.2 s";
  EXPECT_EQ(nullptr, RuvoMainLayer::getInstance()->getUINode()) << "the removed view is forgotten";
  frames(47);
  // The advert call is made when the new screen is built, so its count tells the moment of
  // building without looking into the screen.
  EXPECT_EQ(0, host->callCount("showAdmobJNI")) << "nothing built before 1.0 s";
  frames(1);
  EXPECT_EQ(1, host->callCount("showAdmobJNI")) << "built at 1.0 s";
  EXPECT_EQ(1, host->callCount("showChartBoostJNI"));
  frames(5);
  EXPECT_EQ(1u, effects->childCount()) << "loading picture still up at 1.083 s";
  frames(1);
  EXPECT_EQ(0u, effects->childCount()) << "loading picture gone at 1.1 s";
}

TEST_F(ShellTest, SecondChangeDuringTheSequenceStartsOver) {
  RuvoScreenManager* screens = RuvoScreenManager::getInstance();
  screens->changeScene(SCENE_MAP);
  run(0.5);
  screens->changeScene(SCENE_MASK);
  ASSERT_EQ(1u, RuvoEffectLayer::getInstance()->childCount()) << "the first loading view went with its steps";
  run(0.9);
  EXPECT_EQ(0, host->callCount("showAdmobJNI"));
  run(0.1);
  EXPECT_EQ(1, host->callCount("showAdmobJNI")) << "built 1.0 s after the second call";
  EXPECT_EQ(1, host->callCount("showAdmobInterstitialAdJNI"));
  EXPECT_EQ(0, host->callCount("showChartBoostJNI")) << "the map was never built";
  run(1.0);
  EXPECT_EQ(1, host->callCount("showAdmobJNI"));
  // Only skin care's own first-visit hint may stand there now.
  for (engine::Node* child : RuvoEffectLayer::getInstance()->children())
    EXPECT_EQ(RuvoEffectLayer::getInstance()->getMoveHead(), child) << "a loading picture stayed";
}

TEST_F(ShellTest, SnapshotOnlyFromALiveViewOfTheExpectedClass) {
  RuvoScreenManager* screens = RuvoScreenManager::getInstance();
  FakeMakeUpView::saves = 0;
  // Reach the makeup screen, then put a makeup-like view up as its view.
  screens->changeScene(SCENE_MAKEUP);
  run(1.2);
  // Takes the place of the real makeup view while the current scene stays SCENE_MAKEUP. The
  // snapshot needs both: the scene being left and a view that offers SaveFaceSource.
  RuvoMainLayer::getInstance()->addUINode(FakeMakeUpView::create());
  screens->changeScene(SCENE_MAP);
  // No frame has run since the change, so the snapshot is taken inside changeScene itself, while
  // the old view is still there.
  EXPECT_EQ(1, FakeMakeUpView::saves) << "leaving makeup snapshots the face";

  // Back to makeup while a plain view is current: a second change inside
  // the sequence, before and after the old view is freed, takes nothing.
  run(1.2);
  RuvoMainLayer::getInstance()->addUINode(PlainView::create());
  screens->changeScene(SCENE_MAKEUP);
  // Stays short of the 0.2 s at which the old view is cleared. The scene already counts as makeup
  // although the view on show is still the plain one, so the next change leaves makeup with the
  // wrong class of view.
  run(0.1);
  screens->changeScene(SCENE_MAKEUP);  // the plain view is still alive here
  run(0.3);                            // now it is cleared and freed
  EXPECT_EQ(nullptr, RuvoMainLayer::getInstance()->getUINode());
  // Leaves makeup again, now with no view at all. A pointer kept to the freed plain view would be
  // used here.
  screens->changeScene(SCENE_HOME);
  run(1.2);
  EXPECT_EQ(1, FakeMakeUpView::saves);
}

TEST_F(ShellTest, UnknownScreenClearsAndBuildsNothing) {
  // The cast brings in a value with no screen behind it. The old view must still be cleared, and
  // the sequence must end without a build or an advert.
  RuvoScreenManager::getInstance()->changeScene(static_cast<CURRENTSCENE>(12));
  run(1.2);
  EXPECT_EQ(0u, RuvoMainLayer::getInstance()->childCount());
  EXPECT_EQ(0, host->callCount("showAdmobJNI"));
}

// What the loading sequence asks of the host for each screen, and whether
// the star shower runs once it is built.
namespace {
// Every real row, the logo's last: a change to the logo builds it at once
// and starts its own timer to the title.
std::vector<ScreenRow> rowsLogoLast() {
  std::vector<ScreenRow> rows = screenRows();
  std::stable_partition(rows.begin(), rows.end(), [](const ScreenRow& r) { return r.screen != SCENE_LOGO; });
  return rows;
}

std::string fileName(const char* path) {
  std::string p = path;
  return p.substr(p.rfind('/') + 1);
}
}  // namespace

TEST_F(ShellTest, EachScreenAsksForWhatItsRowSaysAndRunsItsStars) {
  run(2.0);  // the logo's change to the title, built once already: every later visit has its interstitial
  RuvoEffectLayer* effects = RuvoEffectLayer::getInstance();
  const std::vector<ScreenRow> rows = rowsLogoLast();
  ASSERT_FALSE(rows.empty());
  for (const ScreenRow& row : rows) {
    SCOPED_TRACE("screen " + std::to_string(row.screen));
    effects->setIsScreenStar(!row.stars);  // the change must set it either way
    host->clearCalls();
    RuvoScreenManager::getInstance()->changeScene(row.screen);
    if (row.screen != SCENE_LOGO) run(1.0);  // the logo is built at once
    EXPECT_EQ(row.banner ? 1 : 0, host->callCount("showAdmobJNI"));
    EXPECT_EQ(row.interstitial == Interstitial::ChartBoost ? 1 : 0, host->callCount("showChartBoostJNI"));
    EXPECT_EQ(row.interstitial == Interstitial::AdMob ? 1 : 0, host->callCount("showAdmobInterstitialAdJNI"));
    EXPECT_EQ(row.stars, effects->getIsScreenStar());
  }
}

TEST_F(ShellTest, EachScreenPlaysItsPieceAndOnlyTheFirstTitleGoesWithoutAnInterstitial) {
  recordSound();
  run(2.0);  // logo, then the first title at 1.5 s
  ASSERT_EQ(SCENE_HOME, RuvoScreenManager::getInstance()->getCurrentScene());
  EXPECT_EQ("bg.mp3", mixer->musicFile());
  EXPECT_EQ(0, host->callCount("showChartBoostJNI")) << "no interstitial on the first title";
  EXPECT_TRUE(RuvoData::getInstance()->getFirstHome());

  // Twice round every screen but the logo: a piece that is already playing
  // goes on from one screen to the next instead of starting over, and a
  // screen with a piece of its own brings it back.
  std::vector<ScreenRow> rows = rowsLogoLast();
  rows.pop_back();
  ASSERT_EQ(SCENE_HOME, rows.front().screen);
  std::string playing = mixer->musicFile();
  int starts = mixer->count("music loop");
  for (int round = 0; round < 2; ++round) {
    for (const ScreenRow& row : rows) {
      SCOPED_TRACE("round " + std::to_string(round) + ", screen " + std::to_string(row.screen));
      host->clearCalls();
      RuvoScreenManager::getInstance()->changeScene(row.screen);
      run(1.2);
      if (row.music && fileName(row.music) != playing) {
        playing = fileName(row.music);
        ++starts;
      }
      EXPECT_EQ(playing, mixer->musicFile());
      EXPECT_EQ(starts, mixer->count("music loop"));
      EXPECT_EQ(MusicState::Playing, mixer->music);
      if (row.screen == SCENE_HOME) {
        EXPECT_EQ(1, host->callCount("showChartBoostJNI")) << "a later title has one";
      }
    }
  }
  EXPECT_GE(starts, 3) << "the title's piece and the activities' took turns";
}

TEST_F(ShellTest, ARelaunchForgetsWhatTheDialogLayerRemembered) {
  RuvoSDKManager::showBanner();
  Node* dialog = Node::create();
  RuvoUiLayer::getInstance()->addHideBannerUI(dialog);  // remembers a shown banner
  launch(680, 1024);
  EXPECT_EQ(0u, RuvoUiLayer::getInstance()->childCount());
  Node* next = Node::create();
  RuvoUiLayer::getInstance()->addChild(next);
  // This node was added with plain addChild, so nothing was remembered for it in this run. A
  // banner could come back here only from the state saved before the relaunch.
  RuvoUiLayer::getInstance()->removeHideBannerUI(next);
  EXPECT_EQ(0, host->callCount("showAdmobJNI")) << "the banner of the earlier run is not brought back";
}

TEST_F(ShellTest, BackgroundStopsOnlyTheFrameLoop) {
  AppDelegate app;
  app.onBackground();
  double before = Director::instance().time();
  // Far longer than the 0.5 s the logo waits, so a loop that still ran would have moved on to the
  // title.
  run(2.0);
  EXPECT_EQ(before, Director::instance().time());
  EXPECT_EQ(SCENE_LOGO, RuvoScreenManager::getInstance()->getCurrentScene()) << "the logo's 0.5 s did not run";
  app.onForeground();
  // The waiting time starts where it stopped: 0.6 s passes the logo's 0.5 s, and the title counts
  // as the current scene as soon as the change begins, before it is built.
  run(0.6);
  EXPECT_EQ(SCENE_HOME, RuvoScreenManager::getInstance()->getCurrentScene());
}

// ---- scale factors and fitting ----

struct FitCase {
  float W, H;
  int align, scale;
  float scaleX, scaleY, x, y;
};

TEST_F(ShellTest, ScaleFactorsAndFitPositions) {
  Director::instance().setWindowSize({1080, 1920});
  EXPECT_NEAR(1.5882353f, ScreenFit::fullScaleX(), 1e-5);
  EXPECT_FLOAT_EQ(1.875f, ScreenFit::fullScaleY());
  EXPECT_FLOAT_EQ(1.875f, ScreenFit::bigScale());
  EXPECT_NEAR(1.5882353f, ScreenFit::smallScale(), 1e-5);
  EXPECT_TRUE(ScreenFit::offsetMoveUp());
  Director::instance().setWindowSize({1536, 2048});
  EXPECT_NEAR(2.2588235f, ScreenFit::bigScale(), 1e-5);
  EXPECT_FLOAT_EQ(2.0f, ScreenFit::smallScale());
  EXPECT_FALSE(ScreenFit::offsetMoveUp());

  const float small1080 = 1080.0f / 680.0f;
  const FitCase cases[] = {
      {1080, 1920, ALIGN_CENTER, SCALE_BIG, 1.875f, 1.875f, -97.5f, 0},
      {1080, 1920, ALIGN_BOTTOM_CENTER, SCALE_SMALL, small1080, small1080, 0, 0},
      {1080, 1920, ALIGN_CENTER, SCALE_SMALL, small1080, small1080, 0, (1920 - 1024 * small1080) * 0.5f},
      {1080, 1920, ALIGN_RIGHT_TOP, SCALE_FULL, small1080, 1.875f, 0, 0},
      {1536, 2048, ALIGN_RIGHT_TOP, SCALE_FULL, 1536 / 680.0f, 2.0f, 0, 0},
      {1080, 1920, 0, SCALE_BIG, 1.875f, 1.875f, 0, 0},
      {1080, 1920, 1, SCALE_BIG, 1.875f, 1.875f, 0, 0},
      {1080, 1920, ALIGN_CENTER, 0, 0.5f, 0.5f, (1080 - 340) * 0.5f, (1920 - 512) * 0.5f},
      {1080, 1920, ALIGN_CENTER, 1, 0.5f, 0.5f, (1080 - 340) * 0.5f, (1920 - 512) * 0.5f},
      {1080, 1920, ALIGN_CENTER, 7, 0.5f, 0.5f, (1080 - 340) * 0.5f, (1920 - 512) * 0.5f},
      {1536, 2048, ALIGN_LEFT_TOP, SCALE_SMALL, 2, 2, 0, 0},
      {1536, 2048, ALIGN_RIGHT_CENTER, SCALE_FULL_Y, 2, 2, 1536 - 1360, 0},
      {1536, 2048, ALIGN_TOP_CENTER, SCALE_FULL_X, 1536 / 680.0f, 1536 / 680.0f, 0, 2048 - 1024 * 1536 / 680.0f},
  };
  for (const FitCase& c : cases) {
    Director::instance().setWindowSize({c.W, c.H});
    Strong<Node> root(Node::create());
    root->setContentSize({680, 1024});
    root->setScale(0.5f);  // as loaded from the file
    RuvoReaderManager::fitNode(root.get(), c.align, c.scale);
    SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " align " << c.align << " scale " << c.scale);
    EXPECT_NEAR(c.scaleX, root->scaleX(), 1e-4);
    EXPECT_NEAR(c.scaleY, root->scaleY(), 1e-4);
    EXPECT_NEAR(c.x, root->position().x, 1e-3);
    EXPECT_NEAR(c.y, root->position().y, 1e-3);
  }
  // Free height above bottom-centred content on the tall phone.
  EXPECT_NEAR(293.6f, 1920 - 1024 * small1080, 0.05);
}

TEST_F(ShellTest, NodeScaleProductAndAncestorVisibility) {
  Strong<Node> a(Node::create());
  Node* b = Node::create();
  Node* c = Node::create();
  a->addChild(b);
  b->addChild(c);
  a->setScale(2, 3);
  b->setScale(0.5f, 2);
  c->setScale(3, 1);
  EXPECT_FLOAT_EQ(3.0f, ScreenFit::nodeScaleX(c));
  EXPECT_FLOAT_EQ(6.0f, ScreenFit::nodeScaleY(c));
  c->setVisible(false);
  EXPECT_TRUE(ScreenFit::nodeVisible(c)) << "the node itself does not count";
  a->setVisible(false);
  EXPECT_FALSE(ScreenFit::nodeVisible(c));
}

// ---- hit tests ----

TEST_F(ShellTest, HitTestsRespectVisibilityOpacityAndEdges) {
  Strong<RuvoBaseView> view(PlainView::create());
  Node* parent = Node::create();
  view->addChild(parent);
  parent->setPosition(100, 100);
  Node* button = Node::create();
  parent->addChild(button);
  button->setContentSize({50, 40});
  button->setAnchor({0.5f, 0.5f});
  button->setPosition(0, 0);  // box (75..125, 80..120) in world space

  struct Case {
    const char* what;
    bool visible, parentVisible;
    int opacity;
    Vec2 point;
    bool hit;
  };
  const Case cases[] = {
      {"inside", true, true, 255, {100, 100}, true},           {"right edge", true, true, 255, {125, 100}, true},
      {"top-left corner", true, true, 255, {75, 120}, true},   {"just outside", true, true, 255, {125.5f, 100}, false},
      {"hidden", false, true, 255, {100, 100}, false},         {"transparent", true, true, 0, {100, 100}, false},
      {"almost transparent", true, true, 1, {100, 100}, true}, {"hidden parent", true, false, 255, {100, 100}, false},
  };
  for (const Case& c : cases) {
    button->setVisible(c.visible);
    parent->setVisible(c.parentVisible);
    button->setOpacity(static_cast<uint8_t>(c.opacity));
    EXPECT_EQ(c.hit, view->getIsClickNode(button, c.point)) << c.what;
  }
  button->setVisible(true);
  parent->setVisible(true);
  button->setOpacity(255);
  EXPECT_FALSE(view->getIsClickNode(nullptr, {100, 100}));
  EXPECT_TRUE(view->getIsClickNodeRect(button, {145, 100}, 40)) << "box edge 20 points away";
  EXPECT_FALSE(view->getIsClickNodeRect(button, {145.5f, 100}, 40));
  button->setScale(0);
  EXPECT_FALSE(view->getIsClickNode(button, {100, 100})) << "a node scaled to 0 is never hit";
  EXPECT_FALSE(view->getIsClickNodeRect(button, {100, 100}, 40));
}

TEST_F(ShellTest, DecliningViewLetsTheTouchReachTheViewBelow) {
  struct Counting : RuvoBaseView {
    RUVO_CREATE_FUNC(Counting)
    bool take = false;
    int began = 0, ended = 0;
    // The answer decides the rest of the touch: true claims it, keeps it from the views below and
    // brings onTouchEnded; false passes it on and ends this view's part in it.
    bool onTouchBegan(Touch*) override {
      ++began;
      return take;
    }
    void onTouchEnded(Touch*) override { ++ended; }
  };
  Counting* below = Counting::create();
  Counting* above = Counting::create();
  below->take = true;
  RuvoUiLayer::getInstance()->addChild(below);
  // Added last, so it lies on top and is asked first.
  RuvoUiLayer::getInstance()->addChild(above);
  tap({10, 10});
  EXPECT_EQ(1, above->began);
  EXPECT_EQ(0, above->ended) << "a declined touch brings no end";
  EXPECT_EQ(1, below->began);
  EXPECT_EQ(1, below->ended);
  above->take = true;
  tap({10, 10});
  EXPECT_EQ(1, below->began) << "swallowed by the view above";
}

TEST_F(ShellTest, AMissingRequiredPartIsLoggedOnceAndAnOptionalOneQuietly) {
  Strong<RuvoBaseView> view(PlainView::create());
  // The three texts are used only to word the log line: the tag, the file and what goes on without
  // the missing node.
  view->setPartSource({"TEST", "thing.csb", "the thing"});
  // Capturing starts before the first lookup, so the later check for 0 lines also covers the
  // required part asked for while there was no UI node.
  LogCapture log;
  EXPECT_EQ(nullptr, view->part("a", true)) << "no UI node: nothing to find, nothing to report";
  Node* ui = Node::create();
  Node* a = Node::create();
  a->setName("a");
  ui->addChild(a);
  view->setUINode(ui);
  view->addChild(ui);
  Node* c = Node::create();
  c->setName("c");
  a->addChild(c);
  EXPECT_EQ(a, view->part("a", true));
  EXPECT_EQ(c, view->part("a/c", true)) << "a path of names walks down from the UI node";
  EXPECT_EQ(nullptr, view->part("c")) << "a bare name is a child of the UI node only";
  EXPECT_EQ(nullptr, view->part("a/b"));
  EXPECT_EQ(nullptr, view->part("")) << "an empty name is not the UI node";
  EXPECT_EQ(nullptr, view->part("b"));
  EXPECT_EQ(0, log.lines());
  // The same missing name gave no line just above. Only the required flag makes the difference,
  // and the result is still null, so callers have to check it in both cases.
  EXPECT_EQ(nullptr, view->part("b", true));
  EXPECT_EQ(1, log.lines());
  EXPECT_TRUE(log.contains("TEST: \"thing.csb\": no node \"b\"; the thing goes on without it")) << log.text();
}

TEST_F(ShellTest, OverlayHelpers) {
  Strong<RuvoBaseView> view(PlainView::create());
  view->RemoveLayerColor();  // nothing to remove: no effect
  view->LayerColor(view.get());
  ASSERT_EQ(1u, view->childCount());
  Size win = Director::instance().windowSize();
  // The width is a thousand windows, so the expected size follows from the current window and not
  // from the design size.
  EXPECT_EQ(Size(1000 * win.width, win.height), view->children()[0]->contentSize());
  EXPECT_EQ(204, view->children()[0]->opacity());
  view->RemoveLayerColor();
  view->RemoveLayerColor();
  EXPECT_EQ(0u, view->childCount());

  Node* tool = Node::create();
  tool->addChild(Node::create());
  view->addChild(tool);
  RuvoUiLayer::getInstance()->addChild(view.get());  // actions run in the scene
  // Turns the tool and its children grey at once and leaves an action that brings the colour back
  // to white within 0.5 s. Outside the running scene that action would not advance.
  view->changeGRAYNodeToWhite(tool);
  EXPECT_EQ(Color3B(166, 166, 166), tool->color());
  EXPECT_EQ(Color3B(166, 166, 166), tool->children()[0]->color());
  run(0.5);
  EXPECT_EQ(Color3B::white(), tool->color());
}

TEST_F(ShellTest, AViewThatComesBackWithoutCleanUpHearsEachTouchOnce) {
  struct Counting : RuvoBaseView {
    RUVO_CREATE_FUNC(Counting)
    int began = 0;
    bool onTouchBegan(Touch*) override {
      ++began;
      return false;  // declined: a second listener of the view would be asked too
    }
  };
  Counting* view = Counting::create();
  // Removing the view gives up the layer's reference, so this one keeps it alive while it is out
  // of the tree.
  Strong<Node> keep(view);
  RuvoUiLayer::getInstance()->addChild(view);
  view->removeFromParent(false);
  RuvoUiLayer::getInstance()->addChild(view);
  tap({10, 10});
  // Since the view declines the touch, a listener registered twice would be asked twice, and the
  // count would be 2.
  EXPECT_EQ(1, view->began);
  view->removeFromParent(true);  // clean-up drops the listener
  RuvoUiLayer::getInstance()->addChild(view);
  tap({10, 10});
  EXPECT_EQ(2, view->began) << "a cleaned-up view registers again when it returns";
}

TEST_F(ShellTest, OneShotActionNodeRemovesItselfWhenItsTimelineEnds) {
  const std::string file = settingsDir + "/wave.csb";
  // The dot moves 90 points in 90 frames, so its x equals the frame number, and the timeline lasts
  // 1.5 s at 60 frames a second.
  std::ofstream(file) << R"({"format": "scene", "version": 1, "design": [680, 1024],
    "root": {"type": "node", "name": "root", "size": [680, 1024], "anchor": [0, 0],
             "children": [{"type": "node", "name": "dot", "size": [10, 10]}]},
    "timeline": {"duration": 90, "tracks": [{"node": "dot", "property": "position",
      "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 90, "value": [90, 0]}]}]}})";
  // The last argument chooses between playing once and looping. Both nodes come from the same
  // file, so the flag alone explains why one leaves and the other stays.
  Node* once = RuvoReaderManager::getActionNodeFromStudio(file, ALIGN_LEFT_BOTTOM, SCALE_NONE, false);
  Node* looping = RuvoReaderManager::getActionNodeFromStudio(file, ALIGN_LEFT_BOTTOM, SCALE_NONE, true);
  ASSERT_NE(nullptr, once);
  ASSERT_NE(nullptr, looping);
  // Once the node removes itself the layer no longer holds it. This reference lets the test still
  // ask for its parent afterwards.
  Strong<Node> watch(once);
  RuvoUiLayer::getInstance()->addChild(once);
  RuvoUiLayer::getInstance()->addChild(looping);
  frames(89);
  EXPECT_EQ(RuvoUiLayer::getInstance(), once->parent()) << "still there at frame 89";
  EXPECT_NEAR(89.0f, once->childByName("dot")->position().x, 1e-3);
  frames(1);
  EXPECT_EQ(nullptr, once->parent()) << "gone at 1.5 s";
  // Two more full rounds of the 1.5 s timeline, so that a looping node which left at the end of a
  // later round would be noticed.
  run(3.0);
  EXPECT_EQ(RuvoUiLayer::getInstance(), looping->parent()) << "a looping node stays until its owner removes it";
}

TEST_F(ShellTest, ClickHintReplacesARunningMoveHint) {
  Strong<RuvoBaseView> view(PlainView::create());
  RuvoUiLayer::getInstance()->addChild(view.get());
  Sprite* hand = Sprite::create("common/tishi1_gongju.png");
  view->addChild(hand);
  hand->setPosition(10, 10);
  view->MoveHint(hand, Vec2(10, 10), Vec2(110, 10));
  run(0.25);
  // From x = 10 towards 110, half way is 60. The hand is clearly in motion here, so the check that
  // it stops has something to stop.
  EXPECT_NEAR(60.0f, hand->position().x, 1.0f) << "half way to the target";
  view->ClickHint(hand);
  // Read after ClickHint and before time runs on, so the exact comparison below fails on the
  // smallest further movement.
  float x = hand->position().x;
  run(0.5);
  EXPECT_EQ(x, hand->position().x) << "the move stopped";
  EXPECT_TRUE(hand->visible());
  // A count of 1 means the move was stopped and not merely joined by the tapping; two hints
  // running together would give more.
  EXPECT_EQ(1u, hand->runningActionCount()) << "only the tapping animation runs";
  run(5.0);
  EXPECT_EQ(1u, hand->runningActionCount()) << "it taps forever";
}
