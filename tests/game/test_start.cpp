// The title screen in the running game: its entrance, the blinking, and the
// touch rules of start, common and moregame.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/Input.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneFile.h"
#include "framework/RuvoMainLayer.h"
#include "framework/RuvoScreenManager.h"
#include "overlay/RuvoEffectLayer.h"
#include "screens/start/HomeView.h"

using namespace engine;

namespace {

// Each test starts at the moment the title is built, so times inside a test count from there,
// while the director's clock already stands at about 1.5 s. The home pointer is taken once in
// SetUp, so a test that changes the screen has to ask RuvoMainLayer for the current view again.
class TitleTest : public GameFixture {
protected:
  HomeView* home = nullptr;

  // Launch, the logo's 0.5 s and the 1.0 s loading sequence: the title has
  // just been built when this returns.
  void SetUp() override {
    GameFixture::SetUp();
    run(1.5);
    // A fatal failure in SetUp keeps the test body from running, which is why the bodies use home
    // and its UI node without null checks.
    ASSERT_EQ(SCENE_HOME, RuvoScreenManager::getInstance()->getCurrentScene());
    home = dynamic_cast<HomeView*>(RuvoMainLayer::getInstance()->getUINode());
    ASSERT_NE(nullptr, home);
    ASSERT_NE(nullptr, home->getUINode());
  }
  Node* part(const char* name) { return home->getUINode()->childByName(name); }
  Vec2 centreOf(const char* name) { return worldPosition(part(name)); }
};

TEST_F(TitleTest, StartDeclinesTouchesForItsFirstTwoSeconds) {
  const Vec2 start = centreOf("start");
  Input& in = Director::instance().input();
  for (double at : {0.0, 1.0, 1.95}) {
    SCOPED_TRACE("at " + std::to_string(at) + " s");
    // Runs only what is left up to the wanted moment after the title was built. With at = 1.95 and
    // the clock at 2.5, 1.0 s has passed, so 0.95 s more is run.
    run(at - (Director::instance().time() - 1.5));
    in.touchDown(start);
    EXPECT_EQ(nullptr, home->getClickNode()) << "the button is scaled to nothing and cannot be hit";
    in.touchUp(start);
    EXPECT_EQ(0, particlesOnEffectLayer("xiaoxing"));
  }
  run(0.5);  // 2.45 s: the pulse has popped the button up
  tap(start);
  EXPECT_EQ(part("start"), home->getClickNode());
  EXPECT_EQ(1, particlesOnEffectLayer("xiaoxing")) << "little stars on the button";
  EXPECT_FLOAT_EQ(home->getStartScale(), part("start")->scaleX()) << "the pulse stopped at the file's scale";
  // The steps of 0.15 s and 0.05 s bracket the 0.2 s pop: still the title at the first check, the
  // map at the second.
  run(0.15);
  EXPECT_EQ(SCENE_HOME, RuvoScreenManager::getInstance()->getCurrentScene());
  run(0.05);
  EXPECT_EQ(SCENE_MAP, RuvoScreenManager::getInstance()->getCurrentScene()) << "the map after the 0.2 s pop";
}

// The same fault as on the map (monkey seed 1): a change made while start
// bounced was overridden by start's own change to the map.
TEST_F(TitleTest, AChangeMadeWhileStartBouncesWins) {
  run(2.6);
  tap(centreOf("start"));
  // Halfway through the 0.2 s pop, so start's own change to the map is still pending when the
  // other change is made. The 1.5 s run afterwards leaves ample time for a late change to show.
  run(0.1);
  RuvoScreenManager::getInstance()->changeScene(SCENE_HOME);
  run(1.5);
  EXPECT_EQ(SCENE_HOME, RuvoScreenManager::getInstance()->getCurrentScene());
  EXPECT_NE(nullptr, dynamic_cast<HomeView*>(RuvoMainLayer::getInstance()->getUINode()));
}

TEST_F(TitleTest, AfterStartEveryTouchIsDeclined) {
  run(2.6);
  tap(centreOf("start"));
  ASSERT_EQ(part("start"), home->getClickNode());
  // A touch that was accepted would move the record to common or moregame, so a record still on
  // start shows that it was declined. The loop itself does not advance the clock, which keeps the
  // map from replacing the title meanwhile.
  for (const char* name : {"start", "common", "moregame"}) {
    SCOPED_TRACE(name);
    Director::instance().input().touchDown(centreOf(name));
    EXPECT_EQ(part("start"), home->getClickNode()) << "the record stays on start";
    Director::instance().input().touchUp(centreOf(name));
  }
  EXPECT_EQ(0, host->callCount("onCommon"));
  EXPECT_EQ(0, host->callCount("onMore"));
  EXPECT_EQ(1, particlesOnEffectLayer("xiaoxing")) << "start did not fire twice";
}

TEST_F(TitleTest, HostPagesOpenOnReleaseWhereverTheFingerEnds) {
  run(2.6);  // common has grown in by 2.5 s
  Input& in = Director::instance().input();
  in.touchDown(centreOf("common"));
  in.touchMove(Vec2(5, 5));
  in.touchUp(Vec2(5, 5));  // released far from the button
  EXPECT_EQ(0, host->callCount("onCommon")) << "a page outside the game waits for a grown-up";
  ASSERT_TRUE(answerGate());
  EXPECT_EQ(1, host->callCount("onCommon"));
  tap(centreOf("moregame"));
  ASSERT_TRUE(answerGate());
  EXPECT_EQ(1, host->callCount("onMore"));
  EXPECT_EQ(1, host->callCount("onCommon"));
  tap(Vec2(340, 700));  // nothing there
  EXPECT_EQ(nullptr, home->getClickNode()) << "a miss clears the old record";
  EXPECT_EQ(SCENE_HOME, RuvoScreenManager::getInstance()->getCurrentScene());
}

TEST_F(TitleTest, TitleDropsInAndButtonsGrow) {
  // A second copy of the layout gives the resting position, because the entrance has already moved
  // the live title away from it.
  Strong<Node> file(SceneFile::load("kaichang.csb"));
  ASSERT_NE(nullptr, file.get());
  const Vec2 placed = file->childByName("title")->position();
  Node* title = part("title");
  EXPECT_FLOAT_EQ(placed.y + 300, title->position().y) << "starts 300 points up";
  run(0.5);
  EXPECT_NEAR(placed.y, title->position().y, 1e-3);
  // At 0.6 s the landed title is squashed, wider and lower than normal. By 0.8 s it is back at its
  // own scale.
  run(0.1);
  EXPECT_NEAR(1.1f, title->scaleX(), 1e-4);
  EXPECT_NEAR(0.8f, title->scaleY(), 1e-4);
  run(0.2);
  EXPECT_FLOAT_EQ(1.0f, title->scaleX());
  EXPECT_FLOAT_EQ(1.0f, title->scaleY());

  EXPECT_FLOAT_EQ(0.0f, part("common")->scaleX()) << "common waits 2 s";
  // 0.8 s has passed so far, so this reaches 2.5 s: the 2 s wait of common plus 0.5 s of growing.
  run(1.2 + 0.5);
  EXPECT_FLOAT_EQ(1.0f, part("common")->scaleX());
  EXPECT_GT(part("start")->scaleX(), 0.0f) << "start pops up from 2 s";
}

TEST_F(TitleTest, ACancelledTouchOnStartPressesNothingAndTheNextTouchWorks) {
  run(2.6);
  Input& in = Director::instance().input();
  in.touchDown(centreOf("start"));
  in.touchCancel();  // the system took the finger before it was lifted
  run(0.5);
  EXPECT_EQ(SCENE_HOME, RuvoScreenManager::getInstance()->getCurrentScene());
  EXPECT_EQ(0, particlesOnEffectLayer("xiaoxing")) << "start was not pressed";
  tap(centreOf("moregame"));
  EXPECT_NE(nullptr, GrownUpGate::current()) << "the title screen still takes touches";
  ASSERT_NE(nullptr, GrownUpGate::current());
  tapNode(GrownUpGate::current()->closeButton());
  tap(centreOf("start"));
  run(0.2);
  EXPECT_EQ(SCENE_MAP, RuvoScreenManager::getInstance()->getCurrentScene());
}

TEST_F(TitleTest, SecondCharacterBlinksOneSecondBehindTheFirst) {
  // Record the frames on which each character's eyes close and open.
  std::vector<int> close1, open1, close2;
  // Starting from the real state keeps the first frame from counting as a change. Closings and
  // openings are found by comparing each frame with the one before.
  bool shut1 = part("biyan1")->visible(), shut2 = part("biyan2")->visible();
  for (int f = 1; f <= 360; ++f) {
    frames(1);
    bool now1 = part("biyan1")->visible(), now2 = part("biyan2")->visible();
    if (now1 && !shut1) close1.push_back(f);
    if (!now1 && shut1) open1.push_back(f);
    if (now2 && !shut2) close2.push_back(f);
    EXPECT_NE(now1, part("yanjing1")->visible()) << "open and closed eyes never show together, frame " << f;
    EXPECT_NE(now2, part("yanjing2")->visible()) << "frame " << f;
    shut1 = now1;
    shut2 = now2;
  }
  // The checks below index the second closing of each character, so a blink that stopped early
  // must end the test here. At 60 frames a second, 126 frames make 2.1 s and 60 frames make 1.0 s.
  ASSERT_GE(close1.size(), 2u);
  ASSERT_GE(close2.size(), 2u);
  EXPECT_EQ(126, close1[1] - close1[0]) << "a cycle is 2.1 s";
  EXPECT_EQ(60, close2[0] - close1[0]) << "the second character 1.0 s later";
  EXPECT_EQ(close1[1] - close1[0], close2[1] - close2[0]);
  ASSERT_FALSE(open1.empty());
  EXPECT_EQ(6, open1[0] - close1[0]) << "eyes closed for 0.1 s";
}

}  // namespace
