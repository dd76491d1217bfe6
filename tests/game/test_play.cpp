// The play screen on the generated content, played through touches: the
// kiss, the necklace of seven places and the wand in the mother's hand.
// The window is the design canvas (680 x 1024), so scene points are window
// points.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "audio/RuvoSoundManager.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "framework/RuvoScreenManager.h"
#include "overlay/RuvoButtonLayer.h"
#include "screens/play/PlayToolView.h"
#include "screens/play/PlayView.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {

class PlayTest : public GameFixture {
protected:
  // Snapshots need something to draw with (only the test that takes one
  // opens it: drawing every frame is slow).
  std::unique_ptr<Platform> platform;
  void openOutput() {
    platform = openHeadlessOutput(680, 1024);
    ASSERT_TRUE(platform) << "headless output must open";
  }

  void SetUp() override {
    GameFixture::SetUp();
    step(0.5);
    view = goTo<PlayView>(SCENE_PLAY);
    ASSERT_NE(nullptr, view);
  }

  void TearDown() override {
    platform.reset();
    GameFixture::TearDown();
  }

  Node* at(const char* path) const {
    Node* n = view->part(path);
    EXPECT_NE(nullptr, n) << path;
    return n;
  }
  static Vec2 centre(const Node* n) {
    Size s = n->contentSize();
    return n->toWorld(Vec2(s.width * 0.5f, s.height * 0.5f));
  }

  // Down at `from`, a move a frame along the way (through `via`, when
  // given), up at `to` (or cancelled).
  void drag(Vec2 from, Vec2 to, int moves = 12, bool cancel = false, const Vec2* via = nullptr) {
    Input& in = Director::instance().input();
    in.touchDown(from);
    frames(1);
    for (const auto& [a, b] : via ? std::vector<std::pair<Vec2, Vec2>>{{from, *via}, {*via, to}}
                                  : std::vector<std::pair<Vec2, Vec2>>{{from, to}}) {
      for (int i = 1; i <= moves; ++i) {
        in.touchMove(a + (b - a) * (static_cast<float>(i) / moves));
        frames(1);
      }
    }
    if (cancel)
      in.touchCancel();
    else
      in.touchUp(to);
    frames(1);
  }

  // From the baby's entrance to the open shell with the tray in.
  void kissAndOpenShell() {
    step(2.5);  // the swim and the bubble
    Node* baby = at("qinwen/xiaohai/xiaoren");
    Node* area = at("qinqin_pengzhuang");
    // The kiss is felt at the top of the held baby: aim the finger below
    // the area by half the baby's height.
    drag(centre(baby), centre(area) - Vec2(0, baby->contentSize().height * 0.5f));
    step(3.6);
    tap(centre(at("tishi")));
    frames(1);
    tap(centre(at("tishi2")));
    frames(1);
    step(1.0);  // the tray slides in
    ASSERT_NE(nullptr, view->getToolView());
  }

  Node* piece(int tag) const {
    return view->getToolView()->getUINode()->childByName("tool")->childByName("tool1")->childByTag(tag);
  }
  Node* place(int tag) const { return view->part("xianglian/tishi")->childByTag(tag); }
  void placePiece(int piece_, int place_) {
    drag(centre(piece(piece_)), centre(place(place_)));
    step(0.3);
  }
  Node* doneButton() const { return view->getToolView()->getUINode()->childByName("tool")->childByName("annniu"); }

  PlayView* view = nullptr;
};

TEST_F(PlayTest, EnteringMarksTheActivityReachedAndParksTheWandOutOfSight) {
  RuvoData* data = RuvoData::getInstance();
  EXPECT_TRUE(data->getMapPlay());
  EXPECT_TRUE(data->getMapPlayFirst());
  // The free wand waits hidden until the shell closes: a wide window would
  // show it beside the scene otherwise.
  EXPECT_FALSE(at("mofabang")->visible());
  EXPECT_EQ(1, at("xianglian_")->opacity());
  EXPECT_EQ(0, at("xianglian_")->scaleX());
  step(2.5);
  EXPECT_EQ(view->getBabyHome(), at("qinwen/xiaohai/xiaoren")->position()) << "the baby swam home";
  EXPECT_NEAR(0.5f, at("xiangfa")->scaleX(), 0.06f);
}

TEST_F(PlayTest, ABabyLetGoAnywhereButTheKissSwimsHomeAndCanBeTakenAgain) {
  step(2.5);
  Node* baby = at("qinwen/xiaohai/xiaoren");
  Node* held = at("qinwen/xiaohai/xiaoren_");
  for (bool cancelled : {false, true}) {
    SCOPED_TRACE(cancelled ? "cancelled by the system" : "let go");
    // Over the mother's hand: only the wand reacts to it. (Down first, then
    // across below her face: the baby is not to kiss her on its way.)
    const Vec2 hand = centre(at("qinwen/daren/daren_gebo/mofabang")), below(centre(baby).x, hand.y);
    drag(centre(baby), hand, 12, cancelled, &below);
    EXPECT_FALSE(baby->visible());
    step(0.6);
    EXPECT_TRUE(baby->visible()) << "home again";
    EXPECT_FALSE(held->visible());
    EXPECT_EQ(nullptr, view->getClickNode()) << "the next touch is free";
  }
  // The kiss, once the top of the held baby reaches the kiss area.
  recordSound();
  drag(centre(baby), centre(at("qinqin_pengzhuang")) - Vec2(0, baby->contentSize().height * 0.5f));
  EXPECT_EQ(at("qinqin_pos")->position(), held->position());
  EXPECT_EQ(1u, at("qinqin_plist")->children().size()) << "hearts";
  step(1.1);
  EXPECT_EQ(1, mixer->played("qinwen.mp3"));
  step(2.5);
  EXPECT_FALSE(held->visible());
  EXPECT_EQ(255, at("xianglian/xiaoren")->opacity());
  EXPECT_FALSE(baby->visible()) << "the kiss happens once per visit";
}

// A kiss while the baby is still swimming in: after the kiss the baby swims
// on from where it kissed (no jump) to where it would have rested, not to
// where it was caught mid-swim.
TEST_F(PlayTest, AKissDuringTheEntranceSendsTheBabyWhereItWillRest) {
  Node* baby = at("qinwen/xiaohai/xiaoren");
  ASSERT_NE(view->getBabyHome(), baby->position()) << "still swimming";
  Node* area = at("qinqin_pengzhuang");
  drag(centre(baby), centre(area) - Vec2(0, baby->contentSize().height * 0.5f), 4);
  ASSERT_FALSE(at("qinwen/xiaohai/xiaoren_")->visible() && view->getClickNode()) << "the kiss was taken";
  ASSERT_EQ(1u, at("qinqin_plist")->children().size()) << "hearts";
  Node* held = at("qinwen/xiaohai/xiaoren_");
  const Vec2 kissedAt = worldPosition(held);
  Node* figure = at("xianglian/xiaoren");
  for (int i = 0; i < 4 * 60 && figure->opacity() != 255; ++i) frames(1);
  EXPECT_FALSE(held->visible());
  EXPECT_EQ(255, figure->opacity()) << "the baby by the shell takes over";
  EXPECT_LT((worldPosition(figure) - kissedAt).length(), 8.f) << "from where the held baby kissed: no jump";
  step(1.0);
  EXPECT_NEAR(view->getBabyHome().x, figure->position().x, 0.01f);
  EXPECT_NEAR(view->getBabyHome().y, figure->position().y, 0.01f);
}

TEST_F(PlayTest, PiecesGoIntoAnyPlaceAndThePlacesCountOnce) {
  kissAndOpenShell();
  PlayToolView* tray = view->getToolView();
  // A miss flies back; the piece never leaves the tray.
  drag(centre(piece(1)), Vec2(600, 900));
  step(0.6);
  EXPECT_TRUE(piece(1)->visible());
  EXPECT_EQ(std::vector<bool>({true, false, false, false, false, false, false, false}), tray->getSlotFilled());
  EXPECT_EQ(nullptr, tray->getDropingView()) << "the picture flew back and went";

  placePiece(3, 5);
  placePiece(6, 5);
  auto* shellFive = dynamic_cast<Sprite*>(view->part("xianglian/beike")->childByTag(5));
  auto* smallFive = dynamic_cast<Sprite*>(view->part("xianglian_")->childByTag(5));
  ASSERT_NE(nullptr, shellFive);
  ASSERT_NE(nullptr, smallFive);
  EXPECT_NE(std::string::npos, shellFive->texture()->path().find("2/xianglian6.png"));
  EXPECT_NE(std::string::npos, smallFive->texture()->path().find("2/xianglianxiao6.png"));
  EXPECT_FLOAT_EQ(0.6f, shellFive->scaleX()) << "the squash bounce ends at 0.6";
  EXPECT_EQ(nullptr, tray->getDropingView()) << "a good drop leaves no drag behind";
  EXPECT_EQ(nullptr, tray->getDropNode());

  for (int i = 0; i < 6; ++i) placePiece(1 + i % 7, 5);
  EXPECT_FALSE(doneButton()->visible()) << "one place filled seven times is not a necklace";
  for (int k : {1, 2, 3, 4, 6}) placePiece(k, k);
  EXPECT_FALSE(doneButton()->visible());
  placePiece(7, 7);
  EXPECT_TRUE(doneButton()->visible()) << "all seven places hold a piece";
}

TEST_F(PlayTest, TheDoneButtonWorksOnceAndTheWandMakesTheMagic) {
  kissAndOpenShell();
  for (int k = 1; k <= 7; ++k) placePiece(k, k);
  ASSERT_TRUE(doneButton()->visible());
  RuvoButtonLayer* bar = RuvoButtonLayer::getInstance();
  ASSERT_NE(nullptr, bar->nextButton);
  EXPECT_FALSE(bar->nextButton->visible());

  const Vec2 button = centre(doneButton());
  tap(button);
  frames(1);
  EXPECT_TRUE(view->getToolView()->getIsFinished());
  step(1.2);
  Node* wand = at("mofabang");
  EXPECT_TRUE(wand->visible());
  EXPECT_EQ(view->getWandHome(), wand->position()) << "the wand flew in";
  EXPECT_FLOAT_EQ(1, at("xianglian_")->scaleX()) << "the finished necklace shows";
  EXPECT_EQ(255, at("xianglian_")->opacity());

  // The faded button takes no second press (it would start the wand's
  // flight again, or act on a wand already in the hand).
  tap(button);
  frames(1);
  EXPECT_EQ(0u, wand->runningActionCount());

  recordSound();
  drag(centre(wand), centre(at("qinwen/daren/daren_gebo/mofabang")));
  EXPECT_EQ(nullptr, view->part("mofabang")) << "the free wand went into the hand";
  EXPECT_EQ(255, at("qinwen/daren/daren_gebo/mofabang")->opacity());
  EXPECT_TRUE(bar->nextButton->visible()) << "the activity is done";
  ASSERT_EQ(1u, RuvoSoundManager::getInstance()->getLoopEffects().size());
  tap(button);  // nothing left to fly
  frames(1);
  step(3.1);
  EXPECT_TRUE(RuvoSoundManager::getInstance()->getLoopEffects().empty()) << "the sparkle's sound stops after 3 s";
  EXPECT_TRUE(at("qinwen/daren/daren_gebo/mofabang")->children().empty());
  // Nothing vanishes with the magic, and nothing of the tray stays behind.
  Node* baby = at("xianglian/xiaoren");
  EXPECT_TRUE(baby->visible() && baby->opacity() == 255) << "the baby watches the magic";
  for (const char* name : {"tool", "bg"}) {
    Node* n = view->getToolView()->getUINode()->childByName(name);
    ASSERT_NE(nullptr, n) << name;
    EXPECT_GE(1, n->opacity()) << name << " faded with the tray";
  }
}

TEST_F(PlayTest, LeavingStopsTheWandAndForgetsTheViewsAndAHalfNecklaceIsNotSaved) {
  kissAndOpenShell();
  for (int k = 1; k <= 7; ++k) placePiece(k, k);
  tap(centre(doneButton()));
  frames(1);
  step(1.2);
  drag(centre(at("mofabang")), centre(at("qinwen/daren/daren_gebo/mofabang")));
  ASSERT_EQ(1u, RuvoSoundManager::getInstance()->getLoopEffects().size());
  openOutput();
  RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
  step(1.0);
  EXPECT_TRUE(RuvoSoundManager::getInstance()->getLoopEffects().empty()) << "the wand's loop stops with the tray";
  EXPECT_EQ(nullptr, dynamic_cast<PlayView*>(RuvoMainLayer::getInstance()->getUINode()));
  RenderTexture* necklace = RuvoData::getInstance()->getSaveXiangLian();
  ASSERT_NE(nullptr, necklace) << "the finished necklace is kept";
  EXPECT_GT(necklace->contentSize().width, 0);

  // A second visit left before the necklace is finished: it is still shrunk
  // to nothing, and the necklace made before is what later screens show.
  RuvoScreenManager::getInstance()->changeScene(SCENE_PLAY);
  step(1.5);
  RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
  step(1.0);
  EXPECT_EQ(necklace, RuvoData::getInstance()->getSaveXiangLian());
}

}  // namespace
