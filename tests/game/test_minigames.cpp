// The two coin games in the running game: the map's entry and the chooser,
// the shared frame (clock, pause, result and award, "again", the bar), the
// whack-a-mole rules (hits, bombs, spawns) and the fruit-catching rules
// (catches, the basket).
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "GameFixture.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "framework/RuvoMainLayer.h"
#include "framework/RuvoScreenManager.h"
#include "framework/RuvoUiLayer.h"
#include "minigames/DaDiShuView.h"
#include "minigames/JieShuiGuoView.h"
#include "minigames/MiniGameView.h"
#include "minigames/SelectGameView.h"
#include "overlay/RuvoButtonLayer.h"
#include "screens/map/MapView.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {

constexpr int kSecond = 60;  // frames
// From a bomb's end of the game to its result dialog.
constexpr int kBombFrames = static_cast<int>(MiniGameBaseView::kBombResultDelay * kSecond + 0.5);

// The bursts of bombs going off under root.
int booms(Node* root) {
  int n = 0;
  auto* sprite = dynamic_cast<Sprite*>(root);
  if (sprite && sprite->pictureFile() == MiniGameBaseView::kBoomPicture) ++n;
  for (Node* child : root->children()) n += booms(child);
  return n;
}

class MiniGameTest : public GameFixture {
protected:
  void SetUp() override {
    GameFixture::SetUp();
    recordSound();
  }

  void showMap() { ASSERT_NE(nullptr, goTo<MapView>(SCENE_MAP)); }

  // The first node of that name in the running scene (depth first).
  static Node* find(const std::string& name) { return Director::instance().runningScene()->findDescendant(name); }
  template <class T>
  static T* findView(Node* root) {
    // The root itself is tested first, then each subtree in child order. The dynamic_cast also
    // accepts derived types, so searching for a base view finds the concrete one.
    if (auto* view = dynamic_cast<T*>(root)) return view;
    for (Node* child : root->children()) {
      if (T* view = findView<T>(child)) return view;
    }
    return nullptr;
  }
  template <class T>
  static T* findView() {
    return findView<T>(Director::instance().runningScene());
  }
  template <class T>
  static int countViews(Node* root) {
    // Unlike findView this does not stop at a match: it goes on below it, so a second dialog
    // raises the count wherever it hangs under root.
    int n = dynamic_cast<T*>(root) ? 1 : 0;
    for (Node* child : root->children()) n += countViews<T>(child);
    return n;
  }
  static Vec2 centreOf(Node* node) {
    Size s = node->contentSize();
    // The content size is in the node's own units and toWorld turns the point into window points.
    // A 100 x 40 node gives the local point (50, 20), which stays the centre while the node is
    // scaled or moved.
    return node->toWorld(Vec2(s.width * 0.5f, s.height * 0.5f));
  }
  void tapNode(Node* node) {
    // A node that was not found fails the test here instead of crashing. ASSERT leaves only this
    // helper, though, so the calling test runs on.
    ASSERT_NE(nullptr, node);
    tap(centreOf(node));
  }
  static std::string text(Node* label) {
    auto* l = dynamic_cast<Label*>(label);
    // The cast also yields null for a null argument, so a missing label shows up as a readable
    // mismatch in the comparison and not as a crash.
    return l ? l->text() : "<no label>";
  }
  static std::string part(Node* view, const char* name) {
    auto* base = dynamic_cast<RuvoBaseView*>(view);
    // Two different fallbacks tell the causes apart: "<no view>" when the view or its UI node is
    // missing, "<no label>" from text() when the named child is not a label.
    return base && base->getUINode() ? text(base->getUINode()->childByName(name)) : "<no view>";
  }
  int played(const std::string& file) const { return mixer->played(file); }
  static int coins() { return RuvoData::getInstance()->getCoinNum(); }

  // A game laid over the map as the chooser lays it.
  template <class T>
  T* openGame() {
    T* game = T::create();
    RuvoMainLayer::getInstance()->addChild(game);
    return game;
  }
};

// ---------------------------------------------------------------- entry and chooser

TEST_F(MiniGameTest, TheMapsEntryShowsTheBalanceWithinATenthOfASecond) {
  RuvoData::getInstance()->setCoinNum(4);
  showMap();
  Node* num = find("num");
  EXPECT_EQ("4", text(num));
  RuvoData::getInstance()->setCoinNum(31);
  frames(6);
  EXPECT_EQ("31", text(num)) << "coins earned or spent elsewhere show within 0.1 s";

  Node* button = find("minigame");
  ASSERT_NE(nullptr, button);
  // Both start outside the pulse's range, so the first sampled frame replaces them. Scales are
  // read once per frame and can just miss the turning points, hence the 0.01 tolerance below.
  float low = 10, high = 0;
  for (int i = 0; i < 2 * kSecond; ++i) {
    frames(1);
    low = std::min(low, button->scale());
    high = std::max(high, button->scale());
  }
  EXPECT_NEAR(0.8f, low, 0.01f) << "the button pulses between 0.8 and 1.2 of its size";
  EXPECT_NEAR(1.2f, high, 0.01f);
}

TEST_F(MiniGameTest, TheEntryTakesOnlyItsButtonAndTheChooserSwallowsEverything) {
  showMap();
  Node* spa = find("Spa");
  Node* button = find("minigame");
  // Taken before the tap and compared as a difference, so calls made during start-up do not
  // matter.
  const int ads = host->callCount("showChartBoostJNI");

  tapNode(button);
  auto* chooser = findView<SelectGameView>();
  ASSERT_NE(nullptr, chooser);
  EXPECT_EQ(RuvoMainLayer::getInstance()->getUINode(), chooser->parent()) << "laid on the map, the button's parent";
  EXPECT_EQ(ads + 1, host->callCount("showChartBoostJNI"));

  // Under the chooser the map's places do not react.
  tapNode(spa);
  // An open place changes the screen 0.2 s after its tap, so half a second is enough for a touch
  // that slipped through the chooser to show.
  step(0.5);
  EXPECT_EQ(SCENE_MAP, RuvoScreenManager::getInstance()->getCurrentScene());
  EXPECT_EQ(chooser, findView<SelectGameView>());

  tapNode(find("close"));
  frames(1);
  EXPECT_EQ(nullptr, findView<SelectGameView>());

  // Beside the button the entry declines the touch, so it reaches the map.
  auto* entry = findView<MiniGameView>();
  ASSERT_NE(nullptr, entry);
  // The handler is called directly because its return value is what counts: false passes the touch
  // on to the map. The first point lies 5 units left of the button's edge, in the button's own
  // coordinates, so it follows the pulse.
  Touch beside;
  beside.location = button->toWorld(Vec2(-5, button->contentSize().height * 0.5f));
  EXPECT_FALSE(entry->onTouchBegan(&beside));
  beside.location = centreOf(button);
  EXPECT_TRUE(entry->onTouchBegan(&beside));
  // Ends the touch the entry has just accepted without making it a choice, before the real tap on
  // the map's place.
  entry->onTouchCancelled(&beside);
  tapNode(spa);
  step(0.3);
  EXPECT_EQ(SCENE_MASK, RuvoScreenManager::getInstance()->getCurrentScene());
}

TEST_F(MiniGameTest, AChosenGameLiesOverTheScreenAndTheBarComesBackWhenItIsLeft) {
  struct Case {
    const char* card;
    std::function<MiniGameBaseView*()> find;
  };
  const Case cases[] = {
      {"dadishu", [] { return findView<DaDiShuView>(); }},
      {"jieshuiguo", [] { return findView<JieShuiGuoView>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    showMap();
    Node* map = RuvoMainLayer::getInstance()->getUINode();
    tapNode(find("minigame"));
    tapNode(find(c.card));
    frames(1);
    MiniGameBaseView* game = c.find();
    ASSERT_NE(nullptr, game);
    EXPECT_EQ(RuvoMainLayer::getInstance(), game->parent());
    EXPECT_EQ(map, RuvoMainLayer::getInstance()->getUINode()) << "the screen's view stays recorded";
    EXPECT_EQ(nullptr, findView<SelectGameView>());
    EXPECT_FALSE(RuvoButtonLayer::getInstance()->visible());
    EXPECT_EQ("minigame.mp3", mixer->musicFile()) << "the games have their own music";

    game->onLeave();
    frames(1);
    EXPECT_EQ(nullptr, c.find());
    EXPECT_TRUE(RuvoButtonLayer::getInstance()->visible());
    EXPECT_EQ(map, RuvoMainLayer::getInstance()->getUINode());
    EXPECT_EQ("activities.mp3", mixer->musicFile()) << "and the map's comes back";
  }
}

// Here the chooser hangs on the dialog layer and not on the map. The game must still land on the
// main layer, so its parent cannot simply be taken from the chooser's, and the home view must stay
// the recorded one.
TEST_F(MiniGameTest, AChooserOnTheDialogLayerOpensItsGameOverTheScreenBelow) {
  goTo(SCENE_HOME);
  Node* screen = RuvoMainLayer::getInstance()->getUINode();
  ASSERT_NE(nullptr, screen);
  RuvoUiLayer::getInstance()->addChild(SelectGameView::create());
  frames(1);
  tapNode(find("jieshuiguo"));
  frames(1);
  auto* game = findView<JieShuiGuoView>();
  ASSERT_NE(nullptr, game);
  EXPECT_EQ(RuvoMainLayer::getInstance(), game->parent());
  EXPECT_EQ(screen, RuvoMainLayer::getInstance()->getUINode());
  EXPECT_EQ(0u, RuvoUiLayer::getInstance()->childCount());
}

// ---------------------------------------------------------------- the shared frame, for both games

struct GameKind {
  // Also used as the suffix of the generated test names, where googletest accepts only letters,
  // digits and underscores.
  const char* name;
  std::function<MiniGameBaseView*()> create;
  const char* timeUp;
};
// googletest finds this overload by the argument's type and prints the game's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const GameKind& kind, std::ostream* os) { *os << kind.name; }

// Runs the rules common to both games through the base class. The concrete game comes from the
// parameter, so these tests must not rely on moles or fruit.
class BothGamesTest : public MiniGameTest, public ::testing::WithParamInterface<GameKind> {
protected:
  MiniGameBaseView* game = nullptr;

  void SetUp() override {
    MiniGameTest::SetUp();
    showMap();
    game = GetParam().create();
    ASSERT_NE(nullptr, game);
    // No frame runs after this in SetUp, so the tests count the clock's ticks from here. A frame
    // added to SetUp would shift every exact count below.
    RuvoMainLayer::getInstance()->addChild(game);
    // Nothing is caught by a hidden basket: no bomb ends the fruit game early.
    if (auto* fruit = dynamic_cast<JieShuiGuoView*>(game)) fruit->getBasket()->setVisible(false);
  }
  // Counting the base type covers the result dialogs of both games, since the cast in countViews
  // accepts derived classes.
  int dialogs() const { return countViews<MiniGameOverView>(game); }
  int pauses() const { return countViews<MiniGamePauseView>(game); }
  std::string clock() const { return text(game->getTimeLabel()); }
};

TEST_P(BothGamesTest, TheClockRunsAMinuteAndTheResultFollows61TicksAfterTheStart) {
  EXPECT_EQ("01:00", clock());
  frames(kSecond);
  EXPECT_EQ("00:59", clock());
  frames(59 * kSecond);
  EXPECT_EQ("00:00", clock()) << "the last second";
  EXPECT_FALSE(game->getIsGameOver());
  frames(kSecond - 1);
  EXPECT_FALSE(game->getIsGameOver());
  EXPECT_EQ(0, played(GetParam().timeUp));
  frames(1);
  EXPECT_TRUE(game->getIsGameOver()) << "the 61st tick ends the game";
  EXPECT_EQ(1, played(GetParam().timeUp));
  EXPECT_EQ("00:00", clock());
  EXPECT_EQ(0, dialogs());
  frames(7);
  EXPECT_EQ(1, dialogs()) << "the result 0.1 s later";
  EXPECT_EQ(0, booms(game)) << "no bomb went off";
  Node* bombPanel = find("ban_zhadan");
  ASSERT_NE(nullptr, bombPanel);
  EXPECT_FALSE(bombPanel->visible()) << "the clock ended it: the result says well done";
  EXPECT_TRUE(bombPanel->parent()->childByName("ban")->visible());
  frames(5 * kSecond);
  EXPECT_EQ(1, dialogs());
  EXPECT_EQ(1, played(GetParam().timeUp)) << "a game ends once";
}

TEST_P(BothGamesTest, PauseFreezesTheClockAndEverythingInPlayUntilGoOn) {
  frames(3 * kSecond);
  tapNode(game->getPauseButton());
  ASSERT_EQ(1, pauses());
  const std::string shown = clock();
  // Counted with the dialog already open, so whatever the dialog adds is in both numbers and only
  // a later addition makes them differ.
  const std::size_t children = game->getUINode()->childCount() + game->childCount();
  std::vector<std::pair<Node*, Vec2>> places;
  // A std::function, because the lambda has to call itself by name. It records positions relative
  // to each parent for the whole subtree; the raw pointers stay valid only as long as nothing is
  // removed during the pause.
  std::function<void(Node*)> collect = [&](Node* n) {
    places.emplace_back(n, n->position());
    for (Node* c : n->children()) collect(c);
  };
  collect(game);

  frames(5 * kSecond);
  EXPECT_EQ(shown, clock());
  EXPECT_EQ(children, game->getUINode()->childCount() + game->childCount()) << "no spawns while paused";
  for (auto& [node, at] : places) EXPECT_EQ(at, node->position()) << "everything stands still";

  tapNode(find("goon"));
  frames(1);
  EXPECT_EQ(0, pauses());
  frames(kSecond);
  EXPECT_NE(shown, clock()) << "the clock goes on from where it stopped";
  // Four ticks have run: three before the pause and one in the second after it. The five paused
  // seconds do not count.
  EXPECT_EQ(MiniGameBaseView::kGameSeconds - 4, game->getTimeLeft());
}

TEST_P(BothGamesTest, BackInThePauseDialogLeavesWithoutPayment) {
  tapNode(game->getPauseButton());
  tapNode(find("back"));
  frames(1);
  EXPECT_EQ(1u, RuvoMainLayer::getInstance()->childCount()) << "only the map is left";
  EXPECT_TRUE(RuvoButtonLayer::getInstance()->visible());
  EXPECT_EQ(0, coins());
}

TEST_P(BothGamesTest, PauseAfterTheEndDoesNothingAndTheAwardIsPaid) {
  game->setScore(3);
  game->onGameOver();
  // The end was called directly and no frame has run since, so this tap falls between the end of
  // the game and its result dialog.
  tapNode(game->getPauseButton());
  EXPECT_EQ(0, pauses());
  frames(7);
  ASSERT_EQ(1, dialogs());
  EXPECT_EQ(3, coins());
  // The default of -1 tells a balance that was never stored from a stored 0.
  EXPECT_EQ(3, Settings::instance().getInt("coin", -1));
}

TEST_P(BothGamesTest, AgainStartsAFreshGameInTheSamePlace) {
  // A type_info object lives until the program ends, so it can still be compared after "again" has
  // removed the game it was taken from.
  const std::type_info& kind = typeid(*game);
  game->setScore(2);
  // Ten used seconds and a score of 2 make the old game differ from a new one, so "01:00" and "0"
  // below can only come from a fresh game.
  frames(10 * kSecond);
  game->onGameOver();
  frames(7);
  tapNode(find("again"));
  frames(1);
  auto* main = RuvoMainLayer::getInstance();
  // The map and the new game; a third child would mean that the old game was left behind. The last
  // child is the one added last.
  ASSERT_EQ(2u, main->childCount());
  auto* fresh = dynamic_cast<MiniGameBaseView*>(main->children().back());
  ASSERT_NE(nullptr, fresh);
  EXPECT_EQ(kind, typeid(*fresh));
  EXPECT_EQ("01:00", text(fresh->getTimeLabel()));
  EXPECT_EQ("0", text(fresh->getScoreLabel()));
  EXPECT_FALSE(fresh->getIsGameOver());
  EXPECT_FALSE(RuvoButtonLayer::getInstance()->visible()) << "the bar stays hidden for the new game";
  EXPECT_EQ(2, coins()) << "the first game was paid once";
}

INSTANTIATE_TEST_SUITE_P(
    Games, BothGamesTest,
    ::testing::Values(GameKind{"WhackAMole", [] { return static_cast<MiniGameBaseView*>(DaDiShuView::create()); },
                               "minigame/dishu/guoguan.mp3"},
                      GameKind{"FruitCatching", [] { return static_cast<MiniGameBaseView*>(JieShuiGuoView::create()); },
                               "minigame/jieshuiguo/guoguan.mp3"}),
    [](const ::testing::TestParamInfo<GameKind>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------- whack-a-mole

class WhackAMoleTest : public MiniGameTest {
protected:
  DaDiShuView* game = nullptr;

  void SetUp() override {
    MiniGameTest::SetUp();
    showMap();
    game = openGame<DaDiShuView>();
  }
  // A new thing in a free hole, made a mole or a bomb as the test needs.
  DiShuView* spawn(bool bomb) {
    // Needs a free hole: with all holes taken nothing is added, the check fails and back() is an
    // older thing. The kind is set after the spawn, so it does not matter what came up.
    const std::size_t before = game->getLiveDiShu().size();
    game->onAddDiShu();
    EXPECT_EQ(before + 1, game->getLiveDiShu().size());
    DiShuView* mole = game->getLiveDiShu().back();
    mole->setIsZhaDan(bomb);
    return mole;
  }
  // Aims at the picture, wherever it is at this moment, not at the mole's node. Most callers
  // therefore wait 12 frames first, until it is up.
  void hit(DiShuView* mole) { tapNode(mole->getSprite()); }
  int dialogs() const { return countViews<DaDiShuGameOverView>(game); }
};

TEST_F(WhackAMoleTest, AMoleTappedTwiceScoresOnceThreeTenthsOfASecondLaterAndGoes) {
  DiShuView* mole = spawn(false);
  frames(12);  // up
  hit(mole);
  EXPECT_TRUE(mole->getIsDied());
  frames(6);
  // The second tap comes 6 frames after the first. The score is read 16, 19 and 31 frames after
  // the first tap; a point from the second tap would land at 24 and show in the last reading.
  hit(mole);
  frames(10);
  EXPECT_EQ(0, game->getScore()) << "the point lands 0.3 s after the tap";
  frames(3);
  EXPECT_EQ(1, game->getScore());
  EXPECT_EQ("1", text(game->getScoreLabel()));
  EXPECT_EQ(1, played("minigame/dishu/dadishu.mp3"));
  EXPECT_EQ(1, particlesOnEffectLayer("jida"));
  frames(12);
  EXPECT_EQ(1, game->getScore());
  // The mole is still read here after it has left the list, so the test relies on the node
  // outliving its removal. The loop below compares addresses only.
  EXPECT_EQ(0u, mole->childCount()) << "gone 0.5 s after the tap";
  for (DiShuView* live : game->getLiveDiShu()) EXPECT_NE(mole, live);
}

TEST_F(WhackAMoleTest, TheHammerStrikesEveryTapAndOnlyAMoleGetsAPointMark) {
  // Counts the sprites directly under the game's UI node whose picture path contains the given
  // name, so the folder in front of the file name does not matter.
  auto marks = [this](const char* picture) {
    int n = 0;
    for (Node* c : game->getUINode()->children()) {
      auto* s = dynamic_cast<Sprite*>(c);
      n += s && s->pictureFile().find(picture) != std::string::npos ? 1 : 0;
    }
    return n;
  };
  DiShuView* mole = spawn(false);
  DiShuView* bomb = spawn(true);
  frames(12);
  hit(mole);
  EXPECT_EQ(1, marks("plus.png"));
  EXPECT_EQ(1, marks("dadishu1.png"));
  hit(bomb);
  // No frame has run between the two taps, so the mole's own mark is still there: 1 means that the
  // bomb added none, while the hammer count rises to 2.
  EXPECT_EQ(1, marks("plus.png")) << "no point mark for a bomb";
  EXPECT_EQ(2, marks("dadishu1.png"));
  frames(19);
  EXPECT_EQ(0, marks("dadishu1.png")) << "the hammer is gone after its 0.3 s swing";
}

TEST_F(WhackAMoleTest, TwoBombsWithinTheirFuseGiveOneResultAndOneAward) {
  DiShuView* first = spawn(true);
  DiShuView* mole = spawn(false);
  DiShuView* second = spawn(true);
  frames(12);
  hit(first);
  frames(5);
  hit(mole);
  frames(5);
  hit(second);
  EXPECT_FALSE(game->getIsGameOver());
  frames(9);
  EXPECT_TRUE(game->getIsGameOver()) << "0.3 s after the first bomb";
  EXPECT_EQ(1, booms(game)) << "one bomb ended the game, one goes off";
  frames(kBombFrames - 3);
  EXPECT_EQ(0, dialogs()) << "the bomb is seen going off before the result";
  frames(5);
  EXPECT_EQ(1, dialogs());
  EXPECT_EQ(1, coins()) << "a mole tapped during the bomb's 0.3 s counts";
  frames(2 * kSecond);
  EXPECT_EQ(1, dialogs());
  EXPECT_EQ(1, coins());
  EXPECT_EQ(1, Settings::instance().getInt("coin", -1));
  EXPECT_EQ(2, played("minigame/dishu/zhadan.mp3"));
}

TEST_F(WhackAMoleTest, PauseDuringABombsFuseHoldsTheFuseToo) {
  DiShuView* mole = spawn(false);
  DiShuView* bomb = spawn(true);
  frames(12);
  hit(mole);
  hit(bomb);
  frames(6);
  tapNode(game->getPauseButton());
  frames(2 * kSecond);
  EXPECT_FALSE(game->getIsGameOver()) << "the game does not end behind the pause dialog";
  EXPECT_EQ(0, dialogs());
  EXPECT_EQ(0, played("minigame/dishu/zhadan.mp3"));
  tapNode(find("goon"));
  frames(11);
  EXPECT_FALSE(game->getIsGameOver());
  frames(2);
  EXPECT_TRUE(game->getIsGameOver()) << "the rest of the 0.3 s after going on";
  frames(kBombFrames + 2);
  EXPECT_EQ(1, dialogs());
  EXPECT_EQ(1, coins());
}

TEST_F(WhackAMoleTest, LeavingStopsEveryTimerAndPendingStep) {
  game->onLeave();
  frames(1);
  // The baseline is taken after leaving the game from SetUp, so it holds just the timers that run
  // without a game. The second game must bring the count back to exactly this number.
  const std::size_t timers = Director::instance().scheduler().timerCount();
  game = openGame<DaDiShuView>();
  DiShuView* mole = spawn(false);
  frames(12);
  hit(mole);
  tapNode(game->getPauseButton());
  tapNode(find("back"));
  frames(kSecond);
  EXPECT_EQ(timers, Director::instance().scheduler().timerCount());
  EXPECT_EQ(0, played("minigame/dishu/dadishu.mp3")) << "the pending hit went with the game";
  EXPECT_EQ(0, particlesOnEffectLayer("jida"));
  EXPECT_EQ(0, coins());
}

TEST_F(WhackAMoleTest, AHitInTheLastFifthOfASecondIsShownAndPaid) {
  // This is frame 3651 and the game ends at 3660. The loop below then frees a hole, because
  // spawn() needs one.
  frames(60 * kSecond + 51);  // 0.15 s before the end
  while (game->getLiveDiShu().size() >= DaDiShuView::kHoles) game->removeDiShu(game->getLiveDiShu().front());
  // Tapped without the usual 12 frames of rising, which would run past the end. The point is due
  // 18 frames later, at 3669, after the result has opened at about 3666, so the result must
  // already include it.
  hit(spawn(false));
  frames(9);
  ASSERT_TRUE(game->getIsGameOver());
  EXPECT_EQ(0, game->getScore()) << "the point is still on its way at the end";
  frames(7);
  ASSERT_EQ(1, dialogs());
  Node* result = findView<DaDiShuGameOverView>(game);
  EXPECT_EQ("1", part(result, "score"));
  EXPECT_EQ("1", part(result, "coin"));
  EXPECT_EQ(1, coins());
  frames(10);
  EXPECT_EQ(1, game->getScore()) << "the score on the playfield agrees with what was paid";
  EXPECT_EQ(1, coins());
}

TEST_F(WhackAMoleTest, TouchesAfterTheEndScoreNothing) {
  DiShuView* mole = spawn(false);
  frames(12);
  game->onGameOver();
  // The mole is fully up, so only the end of the game can keep this tap from counting.
  hit(mole);
  frames(kSecond);
  EXPECT_FALSE(mole->getIsDied());
  EXPECT_EQ(0, game->getScore());
  EXPECT_EQ(0, coins());
}

TEST_F(WhackAMoleTest, TenLiveThingsFillEveryHoleAndFurtherSpawnsWait) {
  while (game->getLiveDiShu().size() < DaDiShuView::kHoles) game->onAddDiShu();
  game->onAddDiShu();
  ASSERT_EQ(static_cast<std::size_t>(DaDiShuView::kHoles), game->getLiveDiShu().size());
  // One entry more than there are holes, so hole numbers that start at 1 fit as well.
  std::vector<bool> used(DaDiShuView::kHoles + 1, false);
  for (DiShuView* mole : game->getLiveDiShu()) {
    EXPECT_FALSE(used[mole->getDiShuPos()]) << "hole " << mole->getDiShuPos() << " twice";
    used[mole->getDiShuPos()] = true;
    EXPECT_EQ(game->getHole(mole->getDiShuPos()), mole->parent());
  }
}

// A game whose pause dialog has lost its scene file.
class BrokenPauseView : public MiniGamePauseView {
public:
  RUVO_CREATE_FUNC(BrokenPauseView)
  BrokenPauseView() : MiniGamePauseView("minigame/dishu/no-such-pause.csb") {}
};
class BrokenPauseGame : public DaDiShuView {
public:
  RUVO_CREATE_FUNC(BrokenPauseGame)

protected:
  // The game gets its pause dialog from this method, so the override swaps the dialog alone and
  // keeps the clock and pause rules of the real game.
  MiniGamePauseView* createPauseView() override { return BrokenPauseView::create(); }
};

TEST_F(WhackAMoleTest, APauseDialogWithoutItsSceneFileLetsAnyTapGoOn) {
  game->onLeave();
  auto* broken = openGame<BrokenPauseGame>();
  frames(2 * kSecond);
  // Capturing starts just before the tap, so the one expected line can only come from opening the
  // dialog.
  LogCapture log;
  tapNode(broken->getPauseButton());
  EXPECT_EQ(1, log.lines()) << log.text();
  EXPECT_TRUE(log.contains("no-such-pause.csb")) << log.text();
  ASSERT_EQ(1, countViews<MiniGamePauseView>(broken));
  frames(kSecond);
  EXPECT_EQ(MiniGameBaseView::kGameSeconds - 2, broken->getTimeLeft()) << "paused";
  // There is no "goon" button to look up without the scene file, so the tap goes to an arbitrary
  // point.
  tap(Vec2(10, 10));
  frames(1);
  EXPECT_EQ(0, countViews<MiniGamePauseView>(broken));
  frames(kSecond);
  EXPECT_EQ(MiniGameBaseView::kGameSeconds - 3, broken->getTimeLeft()) << "going on";
}

// Records when the spawns come.
class TimedDaDiShu : public DaDiShuView {
public:
  RUVO_CREATE_FUNC(TimedDaDiShu)
  void updateShow(float dt) override {
    // Noted before the base class runs, and noted even when no hole is free, so the list shows the
    // timer's rhythm and not the number of moles.
    calls.push_back(frame);
    DaDiShuView::updateShow(dt);
  }
  void tick() { ++frame; }
  std::vector<int> calls;
  int frame = 0;
};

TEST_F(WhackAMoleTest, SpawnsComeFasterBy005SecondsDownTo08Seconds) {
  game->onLeave();
  auto* timed = openGame<TimedDaDiShu>();
  // 55 s stays below the 61 s after which the game ends. The first call happens while the game is
  // opened, before any tick(), and is therefore recorded as frame 0.
  for (int i = 0; i < 55 * kSecond; ++i) {
    timed->tick();  // the frame about to run
    frames(1);
  }
  ASSERT_GT(timed->calls.size(), 40u);
  EXPECT_EQ(0, timed->calls[0]) << "the first spawn at once";
  for (std::size_t i = 1; i < timed->calls.size(); ++i) {
    // Each gap is 3 frames (0.05 s) shorter than the one before: gap 1 is 120, gap 2 is 117 and
    // gap 25 is 120 - 72 = 48, where it stays.
    const int want = std::max(120 - 3 * static_cast<int>(i - 1), 48);  // 2.0 s, 1.95 s, ... 0.8 s
    EXPECT_EQ(want, timed->calls[i] - timed->calls[i - 1]) << "gap " << i;
  }
}

// ---------------------------------------------------------------- fruit catching

class FruitTest : public MiniGameTest {
protected:
  JieShuiGuoView* game = nullptr;
  Node* basket = nullptr;

  void SetUp() override {
    MiniGameTest::SetUp();
    showMap();
    game = openGame<JieShuiGuoView>();
    basket = game->getBasket();
    ASSERT_NE(nullptr, basket);
  }
  // The basket's reference point in window points.
  Vec2 reference() const { return worldPosition(basket); }
  // A thing held still at an offset from the basket's reference point.
  ShuiGuoView* place(Vec2 offset, bool bomb = false) {
    game->onAddShuiGuo();
    ShuiGuoView* thing = game->getLiveShuiGuo().back();
    // Without this the thing would go on falling and leave the tested offset before the next
    // check. It is the newest in the list, so back() is the one just added.
    thing->stopAllActions();
    thing->setIsZhaDan(bomb);
    thing->setPosition(reference() + offset);
    return thing;
  }
  bool live(ShuiGuoView* thing) const {
    for (ShuiGuoView* t : game->getLiveShuiGuo()) {
      // Compares addresses and never looks into the thing, so it may be asked about one that has
      // already been caught.
      if (t == thing) return true;
    }
    return false;
  }
  // The fruit spawned at the start is still high up; keep further spawns out.
  void noMoreSpawns() { game->unschedule("updateShow"); }
};

TEST_F(FruitTest, OnlyAThingAboveTheReferencePointAndWithinTheBasketsWidthIsCaught) {
  noMoreSpawns();
  const Size box = basket->contentSize();  // scale 1 on a 680 x 1024 window
  // Offsets count from the reference point, so the basket reaches half to each side and top
  // upwards. The corner case lies one point inside both limits; the case from below touches the
  // basket but lies under the reference point.
  const float half = box.width * 0.5f, top = box.height * 0.5f;
  struct Case {
    const char* what;
    Vec2 offset;
    bool caught;
  };
  const Case cases[] = {
      {"in the basket", {0, 10}, true},
      {"at the rim's corner", {half - 1, top - 1}, true},
      {"touching from below", {0, -30}, false},
      {"touching from beside", {half + 10, 10}, false},
      {"above, not touching", {0, top + 60}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int score = game->getScore();
    ShuiGuoView* thing = place(c.offset);
    // The basket is checked every 0.1 s, so 6 frames hold one check.
    frames(6);
    EXPECT_EQ(c.caught, !live(thing));
    EXPECT_EQ(score + (c.caught ? 1 : 0), game->getScore());
    // Clears away a thing that was not caught before the next case. The live() test comes first
    // because a caught one must not be touched any more.
    if (live(thing)) thing->onDied();
  }
  EXPECT_EQ(2, played("minigame/jieshuiguo/jieshuiguo.mp3"));

  basket->setVisible(false);
  ShuiGuoView* thing = place({0, 10});
  frames(6);
  EXPECT_TRUE(live(thing)) << "a hidden basket catches nothing";
}

TEST_F(FruitTest, TwoThingsInTheBasketAreCaughtOnePerCheck) {
  noMoreSpawns();
  ShuiGuoView* a = place({0, 10});
  ShuiGuoView* b = place({20, 10});
  frames(6);
  EXPECT_EQ(1, game->getScore());
  EXPECT_FALSE(live(a)) << "the first in the list goes first";
  EXPECT_TRUE(live(b));
  frames(6);
  EXPECT_EQ(2, game->getScore());
  EXPECT_FALSE(live(b));
  EXPECT_EQ("2", text(game->getScoreLabel()));
}

TEST_F(FruitTest, ACaughtFruitDropsIntoTheBasketWithAPointMark) {
  noMoreSpawns();
  place({0, 10});
  frames(6);
  ASSERT_EQ(1u, basket->childCount());
  Node* copy = basket->children().front();
  EXPECT_EQ(-1, copy->localZOrder()) << "behind the basket's picture";
  frames(15);
  // The copy is a child of the basket, so its y is measured in the basket's own coordinates and
  // can be compared with the basket's height.
  EXPECT_GT(copy->position().y, basket->contentSize().height + 9) << "it sits up over the rim";
  EXPECT_EQ(1u, basket->childCount()) << "the only fruit in the basket stays";
}

TEST_F(FruitTest, ACaughtBombEndsTheGameAtOnceAndFreezesWhatFalls) {
  noMoreSpawns();
  ShuiGuoView* bomb = place({0, 10}, true);
  game->onAddShuiGuo();
  ShuiGuoView* falling = game->getLiveShuiGuo().back();
  falling->setIsZhaDan(false);
  frames(6);
  EXPECT_TRUE(game->getIsGameOver());
  EXPECT_FALSE(live(bomb));
  EXPECT_EQ(1, played("minigame/jieshuiguo/zhadan.mp3"));
  EXPECT_EQ(1, particlesOnEffectLayer("baozha"));
  EXPECT_EQ(1, booms(game)) << "the bomb goes off where it was caught";
  frames(kBombFrames - 3);
  EXPECT_EQ(0, countViews<JieShuiGuoGameOverView>(game)) << "a second to see the bomb go off";
  frames(5);
  ASSERT_EQ(1, countViews<JieShuiGuoGameOverView>(game));
  EXPECT_EQ(0, booms(game)) << "the burst has gone when the result comes";
  EXPECT_EQ(MiniGameEnding::Bomb, game->getEnding());
  Node* bombPanel = find("ban_zhadan");
  ASSERT_NE(nullptr, bombPanel);
  EXPECT_TRUE(bombPanel->visible()) << "the result says a bomb ended it";
  EXPECT_FALSE(bombPanel->parent()->childByName("ban")->visible());
  // Whatever still falls stands still and is never counted.
  falling->setPosition(reference() + Vec2(0, 10));
  frames(3 * kSecond);
  EXPECT_EQ(0, game->getScore());
  EXPECT_EQ(reference() + Vec2(0, 10), falling->position());
}

TEST_F(FruitTest, TheBasketMovesOnlySidewaysAndOnlyWhenTakenByIt) {
  Node* group = game->getBasketGroup();
  const Vec2 start = group->position();
  Input& in = Director::instance().input();
  // Beside the basket: nothing moves.
  in.touchDown(reference() + Vec2(basket->contentSize().width, 0));
  in.touchMove(reference() + Vec2(200, 300));
  in.touchUp(reference() + Vec2(200, 300));
  EXPECT_EQ(start, group->position());
  // On the basket: it follows the finger's x only.
  in.touchDown(reference());
  // reference() is worked out before the move is handled, so the 150 points count from where the
  // basket stood at touch-down. The finger's 200 points upwards must have no effect.
  in.touchMove(reference() + Vec2(-150, 200));
  EXPECT_FLOAT_EQ(start.x - 150, group->position().x);
  EXPECT_FLOAT_EQ(start.y, group->position().y);
  in.touchUp(reference());
}

TEST_F(FruitTest, FifteenCaughtFruitsAddFifteenCoinsThatSurviveARestart) {
  noMoreSpawns();
  RuvoData::getInstance()->setCoinNum(5);
  for (int i = 0; i < 15; ++i) {
    place({0, 10});
    frames(6);
  }
  EXPECT_EQ(15, game->getScore());
  game->onGameOver();
  frames(7);
  // The dialog shows the 15 coins earned in this game, while the balance is 5 + 15 = 20.
  EXPECT_EQ("15", part(findView<JieShuiGuoGameOverView>(game), "coin"));
  EXPECT_EQ(20, coins());
  EXPECT_EQ(20, Settings::instance().getInt("coin", -1));
  // Starts the game anew, so the balance below has to come from storage. The game and basket
  // pointers must not be used after this.
  launch(680, 1024);
  EXPECT_EQ(20, coins());
}

// However large the balance, a game's coins never overflow it: the balance
// stops at 999,999, and that is what is saved.
TEST_F(FruitTest, ABalanceNearTheTopStopsAtTheMostCoinsAndIsSavedSo) {
  noMoreSpawns();
  for (int i = 0; i < 3; ++i) {
    place({0, 10});
    frames(6);
  }
  ASSERT_EQ(3, game->getScore());
  struct Case {
    const char* balance;  // as a script's "set data" gives it
    int after;
  } cases[] = {{"2147483646", 999999}, {"999998", 999999}, {"999990", 999993}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    ASSERT_TRUE(RuvoData::getInstance()->assign("CoinNum", c.balance));
    auto* over = JieShuiGuoGameOverView::create();
    ASSERT_NE(nullptr, over);
    over->onChangeScore(3);
    EXPECT_EQ(c.after, coins());
    EXPECT_EQ(c.after, Settings::instance().getInt("coin", -1));
  }
}

// A balance outside 0 ... 999,999 in a stored record (an older build's
// overflow, an edited file) is read as the nearest bound, with one line; the
// counter never shows anything but a balance in that range.
TEST_F(MiniGameTest, AStoredBalanceOutOfRangeIsReadAsTheNearestBound) {
  struct Case {
    int stored;
    int read;
    int lines;
  } cases[] = {{-5, 0, 1}, {INT_MIN, 0, 1}, {1000000, 999999, 1}, {INT_MAX, 999999, 1}, {999999, 999999, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Settings::instance().setInt("coin", c.stored);
    engine::LogCapture log;
    launch(680, 1024);
    EXPECT_EQ(c.read, coins());
    EXPECT_EQ(c.lines, log.lines()) << log.text();
    if (c.lines) {
      EXPECT_TRUE(log.contains(std::to_string(c.stored))) << log.text();
    }
    showMap();
    EXPECT_EQ(std::to_string(c.read), text(find("num")));
  }
  ASSERT_TRUE(RuvoData::getInstance()->assign("CoinNum", "-5"));
  frames(7);
  EXPECT_EQ("0", text(find("num"))) << "no balance below nothing";
}

TEST_F(FruitTest, FallingThingsCrossTheWindowInThreeToSixSeconds) {
  noMoreSpawns();
  // With the basket hidden nothing is caught and no bomb ends the game, so things leave the list
  // only by reaching the bottom.
  basket->setVisible(false);
  for (int i = 0; i < 20; ++i) game->onAddShuiGuo();
  const std::size_t count = game->getLiveShuiGuo().size();
  const Size win = Director::instance().windowSize();
  int bombs = 0;
  for (ShuiGuoView* thing : game->getLiveShuiGuo()) {
    const float h = thing->contentSize().height * thing->scaleY();
    // No frame has run since the spawns, so all still stand at their start: in a 1024 high window
    // a thing 80 high at scale 1 has its centre at 1064.
    EXPECT_FLOAT_EQ(win.height + h * 0.5f, thing->position().y) << "just above the top edge";
    EXPECT_GE(thing->position().x, thing->contentSize().width * 0.5f * thing->scaleX() - 1);
    EXPECT_LE(thing->position().x, win.width);
    bombs += thing->getIsZhaDan() ? 1 : 0;
  }
  EXPECT_LT(bombs, 20);
  // 178 frames, just short of 3 s. The second wait brings the total to 362, two frames past the
  // 360 of the slowest fall.
  frames(3 * kSecond - 2);
  EXPECT_EQ(count, game->getLiveShuiGuo().size()) << "none is down before 3 s";
  frames(3 * kSecond + 4);
  EXPECT_EQ(0u, game->getLiveShuiGuo().size()) << "all are down after 6 s";
}

}  // namespace
