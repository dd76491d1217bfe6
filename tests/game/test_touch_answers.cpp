// Every tap answered, in the running game with the generated content: the
// figures of the title, both makeup screens and the show screen giggle,
// bounce and blink when touched; the map points where to go and a locked
// place shakes; the back key in an activity goes to the map; the show
// screen keeps a dragged figure on the screen and takes the picture from its
// own camera.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "GameFixture.h"
#include "engine/Input.h"
#include "engine/Sprite.h"
#include "framework/RuvoMainLayer.h"
#include "framework/RuvoScreenManager.h"
#include "minigames/JieShuiGuoView.h"
#include "overlay/RuvoButtonLayer.h"
#include "screens/common/FigureTouch.h"
#include "screens/map/MapView.h"
#include "screens/show/ShowStage.h"
#include "screens/show/ShowView.h"
#include "screenshot/PrintScreenView.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {

class TouchAnswerTest : public GameFixture {
protected:
  void SetUp() override {
    GameFixture::SetUp();
    recordSound();
  }
  int played(const std::string& file) const { return mixer->played(file); }
  static Node* ui() {
    auto* view = dynamic_cast<RuvoBaseView*>(RuvoMainLayer::getInstance()->getUINode());
    return view ? view->getUINode() : nullptr;
  }
  // A path "a/b" below the current screen's UI node.
  static Node* below(const std::string& path) {
    Node* n = ui();
    std::size_t from = 0;
    while (n && from <= path.size()) {
      std::size_t slash = path.find('/', from);
      n = n->childByName(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
      if (slash == std::string::npos) break;
      from = slash + 1;
    }
    return n;
  }
  static Rect windowBox(const Node* n) {
    return n->worldTransform().applyToRect(Rect(0, 0, n->contentSize().width, n->contentSize().height));
  }
  static Vec2 centreOf(const Node* n) {
    Rect r = windowBox(n);
    return Vec2(r.midX(), r.midY());
  }
  void back() {
    Input& in = Director::instance().input();
    in.keyDown(Key::Back);
    in.keyUp(Key::Back);
  }
  void drag(Vec2 from, Vec2 to) {
    Input& in = Director::instance().input();
    in.touchDown(from);
    for (int i = 1; i <= 20; ++i) in.touchMove(from + (to - from) * (i / 20.0f));
    in.touchUp(to);
  }
};

// ---------------------------------------------------------------- figures

struct FigureCase {
  const char* name;
  CURRENTSCENE screen;
  const char* body;  // below the UI node
  const char* open;  // eyes, or null
  const char* closed;
  const char* sound;
  bool turns;  // a tap also mirrors it (the show screen)
};

void PrintTo(const FigureCase& c, std::ostream* os) { *os << c.name; }

class FigureAnswerTest : public TouchAnswerTest, public ::testing::WithParamInterface<FigureCase> {};

TEST_P(FigureAnswerTest, ATouchedFigureGigglesBouncesAndBlinks) {
  const FigureCase& c = GetParam();
  goTo(c.screen);
  step(2.5);  // the title's buttons and the show's balloons are in place
  Node* body = below(c.body);
  ASSERT_NE(nullptr, body) << c.body;
  const float restX = body->scaleX(), restY = body->scaleY();
  Node* open = c.open ? below(c.open) : nullptr;
  Node* closed = c.closed ? below(c.closed) : nullptr;
  if (c.closed) {
    ASSERT_NE(nullptr, closed);
  }
  if (closed && closed->visible()) step(0.15);  // the title's own blink
  ASSERT_TRUE(!closed || !closed->visible());

  const int before = played(c.sound);
  tap(centreOf(body));
  EXPECT_EQ(before + 1, played(c.sound)) << "the giggle";
  if (closed) {
    EXPECT_TRUE(closed->visible()) << "the eyes close at once";
    EXPECT_TRUE(!open || !open->visible());
  }
  frames(4);
  EXPECT_GT(std::fabs(body->scaleX()), std::fabs(restX) * 1.02f) << "the figure squashes";
  EXPECT_LT(std::fabs(body->scaleY()), std::fabs(restY) * 0.98f);
  EXPECT_EQ(c.turns ? -1 : 1, body->scaleX() * restX > 0 ? 1 : -1);
  step(FigureTouch::kBounceSeconds + 0.05);
  EXPECT_FLOAT_EQ(c.turns ? -restX : restX, body->scaleX()) << "back to its own scale";
  EXPECT_FLOAT_EQ(restY, body->scaleY());
  if (closed && c.screen != SCENE_HOME) {  // the title blinks on its own too
    EXPECT_FALSE(closed->visible()) << "the eyes open again";
    EXPECT_TRUE(!open || open->visible());
  }
  EXPECT_EQ(c.screen, RuvoScreenManager::getInstance()->getCurrentScene()) << "a touch on a figure leads nowhere";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FigureAnswerTest,
    ::testing::Values(
        FigureCase{"TitleMother", SCENE_HOME, "mama", "yanjing1", "biyan1", kMotherGiggle, false},
        FigureCase{"TitleBaby", SCENE_HOME, "baobao", "yanjing2", "biyan2", kBabyGiggle, false},
        FigureCase{"MotherMakeUp", SCENE_MAKEUP, "face", "face/yanjing", "face/biyan", kMotherGiggle, false},
        FigureCase{"BabyMakeUp", SCENE_BABY_MAKEUP, "face", "face/yanjing", "face/biyan", kBabyGiggle, false},
        FigureCase{"ShowMother", SCENE_SHOW, "Mom", nullptr, nullptr, kMotherGiggle, true},
        FigureCase{"ShowBaby", SCENE_SHOW, "xiaohai", nullptr, nullptr, kBabyGiggle, true}),
    [](const ::testing::TestParamInfo<FigureCase>& param) { return std::string(param.param.name); });

TEST_F(TouchAnswerTest, QuickTapsMirrorExactlyAndNeverLetTheScaleDrift) {
  goTo(SCENE_SHOW);
  Node* baby = below("xiaohai");
  ASSERT_NE(nullptr, baby);
  const float rest = baby->scaleX();
  // Taps 2 frames apart: each cuts the last bounce short at its rest scale.
  for (int i = 1; i <= 5; ++i) {
    tap(centreOf(baby));
    frames(2);
  }
  step(FigureTouch::kBounceSeconds + 0.05);
  EXPECT_FLOAT_EQ(-rest, baby->scaleX()) << "five turns: mirrored, at its own size";
}

// ---------------------------------------------------------------- map

TEST_F(TouchAnswerTest, TheMapPointsWhereToBeginAndALockedPlaceShakesAndPointsToItsOpener) {
  auto* map = goTo<MapView>(SCENE_MAP);
  ASSERT_NE(nullptr, map);
  Node* spa = below("Spa");
  ASSERT_NE(nullptr, map->getPointHand()) << "a fresh game shows where to begin";
  EXPECT_NEAR(centreOf(spa).x, worldPosition(map->getPointHand()).x, 1.0f);

  Node* dress = below("DressUp");
  Node* lock = below("dressup_suo");
  const int bonks = played("pengzhuang.mp3");
  tap(centreOf(dress));
  frames(3);
  EXPECT_NE(0.0f, dress->rotation()) << "the locked place shakes";
  EXPECT_NE(0.0f, lock->rotation()) << "and its lock with it";
  EXPECT_EQ(bonks + 1, played("pengzhuang.mp3"));
  step(0.5);
  EXPECT_EQ(0.0f, dress->rotation());
  EXPECT_EQ(SCENE_MAP, RuvoScreenManager::getInstance()->getCurrentScene());
  EXPECT_NEAR(centreOf(spa).x, worldPosition(map->getPointHand()).x, 1.0f)
      << "every place before it is locked: the hand points at skin care";

  // Skin care done: Play opens with its celebration, then the hand moves to it.
  RuvoData* data = RuvoData::getInstance();
  data->setMapMask(true);
  data->setMapMaskFirst(true);
  map = goTo<MapView>(SCENE_MAP);
  ASSERT_NE(nullptr, map);
  frames(2);
  EXPECT_EQ(nullptr, map->getPointHand()) << "not while the lock shrinks away";
  step(MapView::kUnlockSeconds);
  ASSERT_NE(nullptr, map->getPointHand());
  Node* play = below("Play");
  EXPECT_NEAR(centreOf(play).x, worldPosition(map->getPointHand()).x, 1.0f);

  // Baby makeup is opened by mother makeup, itself locked: the hand points
  // at the place that leads there, Play.
  Node* spaHand = map->getPointHand();
  tap(centreOf(below("BabyMakeUp")));
  frames(1);
  EXPECT_NE(spaHand, map->getPointHand()) << "a new hand";
  EXPECT_NEAR(centreOf(play).x, worldPosition(map->getPointHand()).x, 1.0f);
  EXPECT_EQ(1u, std::count_if(map->children().begin(), map->children().end(),
                              [](Node* n) {
                                return dynamic_cast<Sprite*>(n) &&
                                       static_cast<Sprite*>(n)->pictureFile().find("head1.png") != std::string::npos;
                              }))
      << "one hand at a time";
}

// ---------------------------------------------------------------- back key

class BackKeyTest : public TouchAnswerTest, public ::testing::WithParamInterface<CURRENTSCENE> {};

TEST_P(BackKeyTest, TheBackKeyInAnActivityGoesToTheMap) {
  goTo(GetParam());
  RuvoButtonLayer::getInstance()->onSetOn();  // the column open, as a child may leave it
  step(0.5);
  back();
  step(1.2);
  EXPECT_EQ(SCENE_MAP, RuvoScreenManager::getInstance()->getCurrentScene());
  EXPECT_EQ(0, host->callCount("showCommon")) << "no host page from an activity";
  EXPECT_EQ(0, host->callCount("showExit"));
  EXPECT_FALSE(RuvoButtonLayer::getInstance()->setOffButton->visible()) << "folded, as the map button folds it";
  // On the map the key is the host's again.
  back();
  EXPECT_EQ(1, host->callCount("showCommon"));
}

INSTANTIATE_TEST_SUITE_P(Activities, BackKeyTest,
                         ::testing::Values(SCENE_MASK, SCENE_PLAY, SCENE_MAKEUP, SCENE_BABY_MAKEUP, SCENE_DRESS,
                                           SCENE_SHOW),
                         [](const ::testing::TestParamInfo<CURRENTSCENE>& param) {
                           return "Screen" + std::to_string(static_cast<int>(param.param));
                         });

TEST_F(TouchAnswerTest, TheBackKeyOnTheTitleAndTheMapKeepsTheHostsPageAndExitDialog) {
  goTo(SCENE_HOME);
  back();
  EXPECT_EQ(1, host->callCount("showCommon"));
  EXPECT_EQ(SCENE_HOME, RuvoScreenManager::getInstance()->getCurrentScene());
  goTo(SCENE_MAP);
  back();
  step(1.2);
  EXPECT_EQ(1, host->callCount("showExit"));
  EXPECT_EQ(SCENE_MAP, RuvoScreenManager::getInstance()->getCurrentScene());
}

TEST_F(TouchAnswerTest, TheBackKeyInAMiniGameLeavesItForTheScreenBelow) {
  struct Case {
    CURRENTSCENE under;
    bool paused;
  };
  for (const Case& c : {Case{SCENE_MAP, false}, Case{SCENE_MAP, true}, Case{SCENE_DRESS, false}}) {
    SCOPED_TRACE(testing::Message() << "over screen " << c.under << (c.paused ? ", paused" : ""));
    goTo(c.under);
    MiniGameBaseView* game = JieShuiGuoView::create();
    ASSERT_NE(nullptr, game);
    RuvoMainLayer::getInstance()->addChild(game);
    frames(2);
    if (c.paused) game->onPause();
    const int coins = RuvoData::getInstance()->getCoinNum();
    back();
    step(1.2);
    for (Node* child : RuvoMainLayer::getInstance()->children()) {
      EXPECT_EQ(nullptr, dynamic_cast<MiniGameBaseView*>(child)) << "the game is gone";
    }
    EXPECT_EQ(c.under, RuvoScreenManager::getInstance()->getCurrentScene()) << "one step back, no further";
    EXPECT_TRUE(RuvoButtonLayer::getInstance()->visible()) << "the bar is back";
    EXPECT_EQ(coins, RuvoData::getInstance()->getCoinNum());
    EXPECT_EQ(0, host->callCount("showCommon"));
    EXPECT_EQ(0, host->callCount("showExit"));
  }
}

// ---------------------------------------------------------------- show screen

TEST_F(TouchAnswerTest, ADraggedFigureStaysMostlyOnTheScreen) {
  launch(540, 816);
  goTo(SCENE_SHOW);
  const Size win = Director::instance().windowSize();
  // The camera lies over the figures' top-right corner: out of the way here.
  Director::instance().runningScene()->findDescendant("xiangji")->setVisible(false);
  struct Push {
    const char* figure;
    Vec2 by;
  };
  const Push pushes[] = {
      {"Mom", {-2000, 0}}, {"Mom", {2000, 0}}, {"Mom", {0, 2000}}, {"xiaohai", {0, -2000}}, {"xiaohai", {-2000, 2000}}};
  for (const Push& p : pushes) {
    SCOPED_TRACE(testing::Message() << p.figure << " by " << p.by.x << "," << p.by.y);
    Node* figure = below(p.figure);
    ASSERT_NE(nullptr, figure);
    // The other figure out of the way: where they overlap the mother is taken.
    figure->setVisible(true);
    below(std::string(p.figure) == "Mom" ? "xiaohai" : "Mom")->setVisible(false);
    Vec2 grab = centreOf(figure);
    drag(grab, grab + p.by);
    Rect box = windowBox(figure);
    float insideW = std::min(box.maxX(), win.width) - std::max(box.minX(), 0.0f);
    float insideH = std::min(box.maxY(), win.height) - std::max(box.minY(), 0.0f);
    EXPECT_GE(insideW + 0.5f, std::min(box.size.width * kFigureKeptInside, win.width));
    EXPECT_GE(insideH + 0.5f, std::min(box.size.height * kFigureKeptInside, win.height));
    // Pushed against an edge, it comes straight back with the finger.
    Vec2 at = worldPosition(figure);
    Vec2 from = centreOf(figure);
    Vec2 inward((win.width * 0.5f - from.x) * 0.2f, (win.height * 0.5f - from.y) * 0.2f);
    drag(from, from + inward);
    EXPECT_NEAR(at.x + inward.x, worldPosition(figure).x, 0.5f);
    EXPECT_NEAR(at.y + inward.y, worldPosition(figure).y, 0.5f);
  }
}

TEST_F(TouchAnswerTest, TheShowScreensCameraOpensTheScreenshotDialogAndComesBackAfterIt) {
  goTo(SCENE_SHOW);
  Node* camera = Director::instance().runningScene()->findDescendant("xiangji");
  ASSERT_NE(nullptr, camera);
  EXPECT_TRUE(camera->visibleInTree());
  auto dialogs = [] {
    int n = 0;
    for (Node* child : RuvoEffectLayer::getInstance()->children()) n += dynamic_cast<PrintScreenView*>(child) ? 1 : 0;
    return n;
  };
  tap(centreOf(camera));
  EXPECT_EQ(1, dialogs()) << "the same dialog as the bar's save button";
  EXPECT_FALSE(camera->visible()) << "not in the picture, not under the dialog";
  step(0.5);
  Node* close = RuvoEffectLayer::getInstance()->findDescendant("close");
  ASSERT_NE(nullptr, close);
  tap(centreOf(close));
  EXPECT_EQ(0, dialogs()) << "closed";
  step(0.5);
  EXPECT_TRUE(camera->visible()) << "back once the dialog has gone";
  tap(centreOf(camera));
  EXPECT_EQ(1, dialogs()) << "and it works again";
}

}  // namespace
