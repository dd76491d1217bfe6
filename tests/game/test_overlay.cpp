// The button bar and the effect layer over the running game: which buttons
// each screen shows, the column's fold and unfold, the music switch, the
// skin-care balloons, the drag-copy touch rule, particles and hint hands.
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "GameFixture.h"
#include "audio/RuvoSoundManager.h"
#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "framework/RuvoMainLayer.h"
#include "framework/RuvoScreenManager.h"
#include "framework/ScreenFit.h"
#include "overlay/RuvoButtonLayer.h"
#include "overlay/RuvoEffectLayer.h"

using namespace engine;

namespace {

class OverlayTest : public GameFixture {
protected:
  RuvoButtonLayer* bar = nullptr;
  RuvoEffectLayer* effects = nullptr;

  void SetUp() override {
    // The base fixture goes first because the layers are taken from the game it sets up. Recording
    // starts before a test can tap, so played() can be compared before and after a press.
    GameFixture::SetUp();
    recordSound();
    bar = RuvoButtonLayer::getInstance();
    effects = RuvoEffectLayer::getInstance();
  }
  int played(const std::string& file) const { return mixer->played(file); }
  static Vec2 centreOf(Node* node) {
    // Content size is in the node's own units. The centre is taken there and toWorld applies the
    // parents' scales and offsets, so the tap lands correctly inside scaled menus too.
    Size s = node->contentSize();
    return node->toWorld(Vec2(s.width * 0.5f, s.height * 0.5f));
  }
  void tapNode(Node* node) { tap(centreOf(node)); }
  static Node* findNodeNamed(const std::string& name) {
    return Director::instance().runningScene()->findDescendant(name);
  }

  // The column as the player sees it.
  void expectFolded(const char* when) {
    SCOPED_TRACE(when);
    EXPECT_TRUE(bar->setOnButton->visible());
    EXPECT_FALSE(bar->setOffButton->visible());
    for (Node* b : {static_cast<Node*>(bar->homeButton), static_cast<Node*>(bar->musicOnButton),
                    static_cast<Node*>(bar->musicOffButton), static_cast<Node*>(bar->soundOnButton),
                    static_cast<Node*>(bar->soundOffButton), static_cast<Node*>(bar->saveButton),
                    static_cast<Node*>(bar->commonButton)}) {
      EXPECT_FALSE(b->visible());
      expectAt(Vec2(0, 0), b->position());
    }
    EXPECT_TRUE(bar->moreButton->visible());
    expectAt(slot(1), bar->moreButton->position(), "more");
    expectAt(slot(2), bar->mapButton->position(), "map");
  }
  static void expectAt(Vec2 expected, Vec2 actual, const char* what = "") {
    EXPECT_NEAR(expected.x, actual.x, 1e-3) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-3) << what;
  }
  // Slot k computed from the settings picture, independent of the layer.
  Vec2 slot(int k) const {
    float s = ScreenFit::smallScale();
    return Vec2(0, -k * (bar->setOnButton->contentSize().height + 10) * s);
  }
};

// Unchanged means the screen change must leave the button's flag as it was, which differs from
// setting it to either value.
enum Expect { Hidden, Shown, Unchanged };

// The state expected after entering a screen. The three button flags are the buttons' own and are
// checked even where the bar itself is hidden, so SCENE_HOME can expect a shown map button on a
// hidden bar.
struct BarRow {
  CURRENTSCENE scene;
  bool bar;
  Expect next, last, map;
};

TEST_F(OverlayTest, EachScreenShowsItsButtons) {
  const BarRow rows[] = {
      {SCENE_HOME, false, Unchanged, Unchanged, Shown}, {SCENE_MAP, true, Hidden, Hidden, Hidden},
      {SCENE_MASK, true, Hidden, Hidden, Shown},        {SCENE_PLAY, true, Hidden, Hidden, Shown},
      {SCENE_MAKEUP, true, Shown, Hidden, Shown},       {SCENE_BABY_MAKEUP, true, Shown, Hidden, Shown},
      {SCENE_DRESS, true, Shown, Hidden, Shown},        {SCENE_SHOW, true, Hidden, Hidden, Shown},
      {SCENE_LOGO, false, Unchanged, Unchanged, Shown},
  };
  for (const BarRow& row : rows) {
    // Each row twice, starting from opposite states, so "unchanged" and
    // "set" cannot be mistaken for each other.
    for (bool before : {false, true}) {
      SCOPED_TRACE("screen " + std::to_string(row.scene) + (before ? ", buttons shown before" : ", hidden before"));
      bar->setVisible(!row.bar);
      bar->nextButton->setVisible(before);
      bar->lastButton->setVisible(before);
      bar->mapButton->setVisible(before);
      RuvoScreenManager::getInstance()->changeScene(row.scene);
      if (row.scene != SCENE_LOGO) step(1.0);  // the logo is built at once
      auto expected = [before](Expect e) { return e == Unchanged ? before : e == Shown; };
      EXPECT_EQ(row.bar, bar->visible());
      EXPECT_EQ(expected(row.next), bar->nextButton->visible());
      EXPECT_EQ(expected(row.last), bar->lastButton->visible());
      EXPECT_EQ(expected(row.map), bar->mapButton->visible());
      if (bar->visible()) {
        EXPECT_FALSE(bar->lastButton->visible()) << "the back button is never seen";
      }
    }
  }
}

TEST_F(OverlayTest, ColumnFoldsAndUnfoldsToItsSlots) {
  launch(1080, 1920);  // scales other than 1 show up in every position
  bar = RuvoButtonLayer::getInstance();
  goTo(SCENE_MASK);
  const float s = ScreenFit::smallScale();
  const float big = ScreenFit::bigScale();
  ASSERT_NEAR(1080.0f / 680.0f, s, 1e-5);

  // The corners: next at the right edge, the column under the back button.
  Size nextSize = bar->nextButton->contentSize();
  EXPECT_NEAR(1080 - (nextSize.width * 0.5f + 10) * s, bar->nextButton->position().x, 1e-3);
  EXPECT_NEAR(1920 - big * 180, bar->nextButton->position().y, 1e-3);
  EXPECT_NEAR((bar->lastButton->contentSize().width * 0.5f + 10) * s, bar->settingsMenu->position().x, 1e-3);
  EXPECT_NEAR(1920 - big * 180 - s, bar->settingsMenu->position().y, 1e-3);
  expectFolded("at start");

  int clicks = played("click_btn.mp3");
  tapNode(bar->setOnButton);
  EXPECT_EQ(clicks + 1, played("click_btn.mp3"));
  step(0.15);
  EXPECT_FALSE(bar->setOffButton->visible()) << "close appears only after 0.3 s";
  step(0.15);
  EXPECT_FALSE(bar->setOnButton->visible());
  EXPECT_TRUE(bar->setOffButton->visible());
  const float w = bar->setOnButton->contentSize().width;
  expectAt(Vec2((w + 10) * s, 0), bar->homeButton->position(), "home");
  EXPECT_TRUE(bar->homeButton->visible());
  EXPECT_TRUE(bar->musicOnButton->visible());
  EXPECT_FALSE(bar->musicOffButton->visible());
  EXPECT_TRUE(bar->soundOnButton->visible());
  EXPECT_FALSE(bar->soundOffButton->visible());
  for (Node* b : {bar->soundOnButton, bar->soundOffButton})
    expectAt(Vec2((w + 10) * s, slot(1).y), b->position(), "the sound switch beside the music switch");
  const std::pair<Node*, int> slots[] = {{bar->musicOnButton, 1}, {bar->musicOffButton, 1}, {bar->saveButton, 2},
                                         {bar->commonButton, 3},  {bar->moreButton, 4},     {bar->mapButton, 5}};
  for (const auto& [button, k] : slots) expectAt(slot(k), button->position(), ("slot " + std::to_string(k)).c_str());
  EXPECT_TRUE(bar->mapButton->visible()) << "the map slot is shown away from the map";

  tapNode(bar->setOffButton);
  step(0.3);
  expectFolded("after close");
}

TEST_F(OverlayTest, OnTheMapOnlySettingsAndMoreShow) {
  goTo(SCENE_MAP);
  expectFolded("on the map");
  EXPECT_FALSE(bar->mapButton->visible());
  EXPECT_FALSE(bar->nextButton->visible());
  tapNode(bar->setOnButton);
  step(0.3);
  // The hidden map button still travels to slot 5; position and visibility are handled separately.
  expectAt(slot(5), bar->mapButton->position());
  EXPECT_FALSE(bar->mapButton->visible()) << "the map slot stays empty on the map";
}

// Each button does what its picture says: the music button switches the
// music only, the sound button the effects only.
TEST_F(OverlayTest, TheMusicButtonSwitchesTheMusicAndTheSoundButtonTheEffects) {
  goTo(SCENE_MASK);
  RuvoSoundManager* sound = RuvoSoundManager::getInstance();
  ASSERT_EQ(MusicState::Playing, mixer->music);
  tapNode(bar->setOnButton);
  step(0.3);

  int clicks = played("click_btn.mp3");
  tapNode(bar->musicOnButton);
  EXPECT_FALSE(sound->getMusicOn());
  EXPECT_TRUE(sound->getSoundOn());
  EXPECT_EQ(MusicState::Paused, mixer->music);
  EXPECT_EQ(clicks + 1, played("click_btn.mp3")) << "its click is heard: the effects go on";
  EXPECT_FALSE(bar->musicOnButton->visible()) << "the picture swaps at once";
  EXPECT_TRUE(bar->musicOffButton->visible());
  EXPECT_TRUE(bar->soundOnButton->visible()) << "the sound switch is untouched";

  tapNode(bar->soundOnButton);
  EXPECT_FALSE(sound->getSoundOn());
  EXPECT_FALSE(bar->soundOnButton->visible());
  EXPECT_TRUE(bar->soundOffButton->visible());
  clicks = played("click_btn.mp3");
  tapNode(bar->musicOffButton);
  EXPECT_TRUE(sound->getMusicOn());
  EXPECT_EQ(MusicState::Playing, mixer->music) << "the music plays with the effects off";
  EXPECT_EQ(clicks, played("click_btn.mp3")) << "and the click is silent";

  tapNode(bar->setOffButton);
  step(0.3);
  tapNode(bar->setOnButton);
  step(0.3);
  EXPECT_TRUE(bar->musicOnButton->visible()) << "unfolding again shows each switch as it stands";
  EXPECT_FALSE(bar->soundOnButton->visible());
  EXPECT_TRUE(bar->soundOffButton->visible());
  tapNode(bar->soundOffButton);
  EXPECT_TRUE(sound->getSoundOn());
  EXPECT_EQ(clicks + 1, played("click_btn.mp3")) << "sound switched on answers with a click";
  EXPECT_TRUE(bar->soundOnButton->visible());

  // A switch turned elsewhere shows on the next unfold.
  tapNode(bar->setOffButton);
  step(0.3);
  sound->onStopMusic();
  tapNode(bar->setOnButton);
  step(0.3);
  EXPECT_TRUE(bar->musicOffButton->visible());
  EXPECT_FALSE(bar->musicOnButton->visible());
}

// Music follows the switch on every screen: the title asked for its piece
// while the music was off, and the map for its own; switching the music on
// there plays the map's.
TEST_F(OverlayTest, MusicAskedForWhileItWasOffPlaysWhenTheButtonTurnsItOn) {
  goTo(SCENE_MASK);
  tapNode(bar->setOnButton);
  step(0.3);
  tapNode(bar->musicOnButton);
  ASSERT_EQ(MusicState::Paused, mixer->music);
  tapNode(bar->homeButton);
  step(1.2);
  ASSERT_EQ(SCENE_HOME, RuvoScreenManager::getInstance()->getCurrentScene());
  EXPECT_NE(MusicState::Playing, mixer->music) << "the title's piece waits for the switch";
  goTo(SCENE_MAP);
  EXPECT_NE(MusicState::Playing, mixer->music);
  tapNode(bar->setOnButton);
  step(0.3);
  tapNode(bar->musicOffButton);
  EXPECT_EQ(MusicState::Playing, mixer->music);
  EXPECT_EQ("activities.mp3", mixer->musicFile());
}

TEST_F(OverlayTest, NavigationFoldsAnOpenColumn) {
  struct Case {
    const char* name;
    CURRENTSCENE from, to;
    // A pointer to member lets the table name a button without a bar object; bar->*c.button picks
    // it at the tap.
    ImageMenuItem* RuvoButtonLayer::*button;
  };
  // The next row starts on SCENE_DRESS because on SCENE_MASK the same button waits 3 s behind the
  // balloons, and the immediate screen check would fail.
  const Case cases[] = {
      {"home", SCENE_MAKEUP, SCENE_HOME, &RuvoButtonLayer::homeButton},
      {"map", SCENE_MASK, SCENE_MAP, &RuvoButtonLayer::mapButton},
      {"next", SCENE_DRESS, SCENE_MAP, &RuvoButtonLayer::nextButton},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    goTo(c.from);
    tapNode(bar->setOnButton);
    step(0.3);
    ASSERT_TRUE(bar->setOffButton->visible());
    tapNode(bar->*c.button);
    // The current screen changes with the press itself, while the column still needs 0.3 s to
    // fold.
    EXPECT_EQ(c.to, RuvoScreenManager::getInstance()->getCurrentScene());
    step(0.3);
    EXPECT_TRUE(bar->setOnButton->visible());
    EXPECT_FALSE(bar->setOffButton->visible());
    EXPECT_FALSE(bar->homeButton->visible());
    EXPECT_FALSE(bar->saveButton->visible());
    // Lets the screen change settle before the next row enters another screen.
    step(1.0);
  }
}

TEST_F(OverlayTest, NextOnSkinCareLaunchesBalloonsThenTheMap) {
  goTo(SCENE_MASK);
  bar->nextButton->setVisible(true);  // the skin-care screen reveals it when done
  const int cheers = played("hecai.mp3");
  tapNode(bar->nextButton);
  EXPECT_FALSE(bar->nextButton->visible());
  EXPECT_EQ(cheers + 1, played("hecai.mp3"));

  std::vector<Sprite*> balloons;
  for (Node* child : bar->children()) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (sprite && sprite->pictureFile().rfind("common/qiu", 0) == 0) balloons.push_back(sprite);
  }
  ASSERT_EQ(8u, balloons.size());
  const Size win = Director::instance().windowSize();
  std::vector<float> startY;
  for (std::size_t i = 0; i < balloons.size(); ++i) {
    int k = static_cast<int>(i % 4) + 1;
    Sprite* b = balloons[i];
    EXPECT_EQ("common/qiu" + std::to_string(k) + ".png", b->pictureFile());
    EXPECT_FLOAT_EQ(win.width / 5 * k, b->position().x) << "balloon " << i;
    EXPECT_FLOAT_EQ(-b->contentSize().height * 0.5f * b->scaleY(), b->position().y) << "just below the bottom edge";
    startY.push_back(b->position().y);
  }
  step(0.5);
  for (std::size_t i = 0; i < 8; ++i) {
    if (i < 4)
      EXPECT_GT(balloons[i]->position().y, startY[i]) << "balloon " << i << " rises at once";
    else
      EXPECT_EQ(startY[i], balloons[i]->position().y) << "balloon " << i << " waits 0.8 s";
  }
  step(0.4);
  for (std::size_t i = 4; i < 8; ++i) EXPECT_GT(balloons[i]->position().y, startY[i]) << "balloon " << i;

  // The map 3.0 s after the press: 0.9 s are gone, the change comes on frame 180.
  frames(125);
  EXPECT_EQ(SCENE_MASK, RuvoScreenManager::getInstance()->getCurrentScene());
  frames(1);
  EXPECT_EQ(SCENE_MAP, RuvoScreenManager::getInstance()->getCurrentScene());
  step(1.0);
  int left = 0;
  for (Node* child : bar->children()) left += dynamic_cast<Sprite*>(child) ? 1 : 0;
  EXPECT_EQ(0, left) << "every balloon removed itself within 3.7 s";
}

TEST_F(OverlayTest, NextElsewhereGoesToTheMapAtOnceWithoutBalloons) {
  goTo(SCENE_MAKEUP);
  ASSERT_TRUE(bar->nextButton->visible());
  const int cheers = played("hecai.mp3");
  tapNode(bar->nextButton);
  EXPECT_EQ(SCENE_MAP, RuvoScreenManager::getInstance()->getCurrentScene());
  EXPECT_EQ(cheers, played("hecai.mp3"));
  EXPECT_EQ(2u, bar->childCount()) << "only the two menus";
}

// ---- the effect layer ----

TEST_F(OverlayTest, DragCopyBlocksEveryOtherTouch) {
  goTo(SCENE_MAP);
  // An empty node is enough: the block depends on the tag of a child on the effect layer, not on a
  // picture or a size.
  Node* copy = Node::create();
  effects->addChild(copy, 0, RuvoEffectLayer::kDragCopyTag);
  int clicks = played("click_btn.mp3");
  tapNode(bar->setOnButton);
  // Longer than the 0.3 s unfold, so a close button still hidden means the tap was refused and not
  // merely slow.
  step(0.4);
  EXPECT_FALSE(bar->setOffButton->visible()) << "the settings button did not react";
  EXPECT_EQ(clicks, played("click_btn.mp3"));
  Node* spa = findNodeNamed("Spa");
  ASSERT_NE(nullptr, spa);
  tapNode(spa);
  step(0.4);
  EXPECT_EQ(SCENE_MAP, RuvoScreenManager::getInstance()->getCurrentScene()) << "nor did the map";

  copy->removeFromParent();
  tapNode(bar->setOnButton);
  step(0.4);
  EXPECT_TRUE(bar->setOffButton->visible()) << "without the copy the touch goes through";
}

TEST_F(OverlayTest, AScreenChangeLeavesNothingOnTheEffectLayer) {
  goTo(SCENE_HOME);  // the title's star shower is on
  step(0.5);
  ASSERT_TRUE(effects->getIsScreenStar());
  effects->addParticle("xiaoxing.plist", Vec2(100, 100), false);
  Node* target = Node::create();
  target->setContentSize({50, 50});
  target->setPosition(300, 300);
  RuvoMainLayer::getInstance()->addChild(target);
  effects->addClickHead(target, HEAD_RIGHT_TOP, HEAD_MOVE_LEFT_UP, false);
  effects->addMoveHead(target);
  // The particle and the two hands make 3, so a count above 10 proves stars are present as well.
  ASSERT_GT(effects->childCount(), 10u) << "stars, a particle and two hands";

  RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
  // Checked before time passes: the layer's hand pointers must be cleared together with the
  // children, or they would point at removed sprites.
  EXPECT_EQ(nullptr, effects->getClickHead()) << "the hands are forgotten with the children";
  EXPECT_EQ(nullptr, effects->getMoveHead());
  // Longer than a star's 1.1 s life, so an empty layer also shows that the shower was switched off
  // and not just cleared once.
  step(1.2);
  EXPECT_EQ(0u, effects->childCount()) << "no stars, particles, hands or loading picture";

  // A hint after the change starts clean.
  Node* spa = findNodeNamed("Spa");
  ASSERT_NE(nullptr, spa);
  effects->addClickHead(spa, HEAD_LEFT_TOP, HEAD_MOVE_RIGHT_DOWN, true);
  effects->addMoveHead(spa, Vec2(10, 10));
  // A tapping hand and a dragging hand can coexist; each has its own pointer and its own removal,
  // which takes effect at once.
  EXPECT_EQ(2u, effects->childCount());
  effects->removeClickHead();
  effects->removeMoveHead();
  EXPECT_EQ(0u, effects->childCount());
}

TEST_F(OverlayTest, StarShowerBurstsFiveStarsEveryTenthOfASecond) {
  RuvoMainLayer::getInstance()->removeAllChildren();  // the logo would change the screen
  effects->removeAllChildren();
  effects->setIsScreenStar(true);
  // Six frames of 1/60 s make one interval of 0.1 s, hence one burst.
  frames(6);
  EXPECT_EQ(5u, effects->childCount());
  frames(6);
  EXPECT_EQ(10u, effects->childCount());
  step(2.0);
  // Each star lives 1.1 s: eleven or twelve bursts are alive at any time.
  EXPECT_GE(effects->childCount(), 55u);
  EXPECT_LE(effects->childCount(), 60u);
  effects->setIsScreenStar(false);
  // Switching off stops new bursts but leaves living stars alone; the last of them needs its 1.1 s
  // to go.
  step(1.2);
  EXPECT_EQ(0u, effects->childCount());
}

TEST_F(OverlayTest, ParticlesAtAPointOrOnANode) {
  launch(1080, 1920);
  effects = RuvoEffectLayer::getInstance();
  const float s = ScreenFit::smallScale();
  const int dings = played("lingling.mp3");

  effects->addParticle("daquan.plist", Vec2(120, 340), true);
  ASSERT_EQ(1u, effects->childCount());
  auto* burst = dynamic_cast<ParticleSystem*>(effects->children()[0]);
  ASSERT_NE(nullptr, burst);
  EXPECT_TRUE(burst->valid());
  EXPECT_EQ(Vec2(120, 340), burst->position());
  EXPECT_FLOAT_EQ(s, burst->scaleX());
  EXPECT_EQ(dings + 1, played("lingling.mp3"));

  Node* parent = Node::create();
  parent->setPosition(40, 60);
  parent->setScale(2);
  Node* node = Node::create();
  node->setPosition(100, 50);
  parent->addChild(node);
  RuvoMainLayer::getInstance()->addChild(parent);
  effects->addParticle("xiaoxing.plist", node, false);
  ASSERT_EQ(2u, effects->childCount());
  EXPECT_EQ(Vec2(240, 160), effects->children()[1]->position()) << "the node's window position";
  EXPECT_EQ(dings + 1, played("lingling.mp3")) << "no ding without the flag";
  effects->addParticle("xiaoxing.plist", static_cast<Node*>(nullptr), true);
  EXPECT_EQ(2u, effects->childCount());
}

struct HandCase {
  int position;
  bool outside;
  float rotation;
  Vec2 at;
  bool pushedOut;  // by half the hand's drawn size, up and to the left
};

TEST_F(OverlayTest, TappingHandStandsAtTheAskedCorner) {
  RuvoMainLayer::getInstance()->removeAllChildren();
  // A node of 100 x 60 scaled 1.5 inside a parent scaled 2: window position
  // (650, 820), half sizes a = 150, b = 90. The window's small scale is 1,
  // so the 120 x 140 hand is drawn at 0.5.
  Node* parent = Node::create();
  parent->setPosition(50, 20);
  parent->setScale(2);
  Node* node = Node::create();
  node->setContentSize({100, 60});
  // With a centred anchor the position is the node's middle, so the left top corner is (650 - 150,
  // 820 + 90) = (500, 910).
  node->setAnchor({0.5f, 0.5f});
  node->setScale(1.5f);
  node->setPosition(300, 400);
  parent->addChild(node);
  RuvoMainLayer::getInstance()->addChild(parent);

  // The outside flag and the expected push are separate columns because the flag matters for
  // HEAD_LEFT_TOP alone. Position 9 matches no corner and leaves the hand unrotated at the origin.
  const HandCase cases[] = {
      {HEAD_LEFT_TOP, false, -40, {500, 910}, false},
      {HEAD_LEFT_TOP, true, -40, {500, 910}, true},
      {HEAD_LEFT_BOTTOM, false, -140, {500, 730}, false},
      {HEAD_LEFT_BOTTOM, true, -140, {500, 730}, false},  // only the top-left hand goes outside
      {HEAD_RIGHT_TOP, false, 40, {800, 910}, false},
      {HEAD_RIGHT_BOTTOM, true, 140, {800, 730}, false},
      {9, false, 0, {0, 0}, false},
  };
  for (const HandCase& c : cases) {
    SCOPED_TRACE("position " + std::to_string(c.position) + (c.outside ? " outside" : ""));
    // Adding a hand replaces the one from the previous case, so the loop removes nothing itself. A
    // move of 0 gives no offset.
    effects->addClickHead(node, static_cast<HEADPOSITION>(c.position), static_cast<HEADMOVE>(0), c.outside);
    ASSERT_EQ(1u, effects->childCount()) << "one hand at a time";
    Sprite* hand = effects->getClickHead();
    ASSERT_NE(nullptr, hand);
    EXPECT_EQ("head1.png", hand->pictureFile());
    EXPECT_FLOAT_EQ(0.5f, hand->scaleX());
    EXPECT_FLOAT_EQ(c.rotation, hand->rotation());
    // Pushed out by half the hand's drawn size.
    Size h = hand->contentSize();
    // Half of a picture drawn at 0.5 is a quarter of its content size: 120 x 140 gives 30 and 35,
    // moving (500, 910) to (470, 945).
    Vec2 at = c.pushedOut ? Vec2(c.at.x - h.width * 0.25f, c.at.y + h.height * 0.25f) : c.at;
    // Half a second falls in the middle of the 1.0 s glide, where a hand that wrongly moved would
    // be well off its corner.
    step(0.5);
    EXPECT_NEAR(at.x, hand->position().x, 1e-3);
    EXPECT_NEAR(at.y, hand->position().y, 1e-3) << "no offset: the hand stands still";
  }

  const std::pair<int, Vec2> moves[] = {{HEAD_MOVE_RIGHT_DOWN, {30, -30}},
                                        {HEAD_MOVE_RIGHT_UP, {30, 30}},
                                        {HEAD_MOVE_LEFT_DOWN, {-30, -30}},
                                        {HEAD_MOVE_LEFT_UP, {-30, 30}}};
  for (const auto& [move, offset] : moves) {
    SCOPED_TRACE("move " + std::to_string(move));
    effects->addClickHead(node, HEAD_RIGHT_TOP, static_cast<HEADMOVE>(move), false);
    Sprite* hand = effects->getClickHead();
    // For HEAD_MOVE_RIGHT_DOWN the hand is now at (829.5, 880.5): the jump takes no time, and one
    // frame covers 1/60 of the way back.
    frames(1);
    // Jumped to the corner + offset, then one frame of the 1.0 s glide back.
    expectAt(Vec2(800 + offset.x * 59 / 60, 910 + offset.y * 59 / 60), hand->position(), "first frame");
    frames(58);
    expectAt(Vec2(800 + offset.x / 60, 910 + offset.y / 60), hand->position(), "nearly back");
    // Frame 60 completes the glide and the repeat jumps within the same frame, so the full offset
    // is seen and not the bare corner.
    frames(1);
    expectAt(Vec2(800 + offset.x, 910 + offset.y), hand->position(), "the glide ends and the jump comes again");
  }
  effects->removeClickHead();
  EXPECT_EQ(0u, effects->childCount());
  effects->removeClickHead();  // nothing left to remove
}

TEST_F(OverlayTest, DraggingHandGlidesBetweenPoints) {
  RuvoMainLayer::getInstance()->removeAllChildren();
  Node* atRightEdge = Node::create();
  atRightEdge->setPosition(660, 500);
  Node* other = Node::create();
  other->setPosition(100, 200);
  RuvoMainLayer::getInstance()->addChild(atRightEdge);
  RuvoMainLayer::getInstance()->addChild(other);
  // At scale 1 the hand hangs half its height below the path.
  struct Case {
    const char* form;
    std::function<void()> add;
    Vec2 from, to;
    bool leavesWindow;
  };
  const Case cases[] = {
      {"points", [&] { effects->addMoveHead(Vec2(10, 20), Vec2(300, 400)); }, {10, 20}, {300, 400}, false},
      {"node to point", [&] { effects->addMoveHead(other, Vec2(300, 400)); }, {100, 200}, {300, 400}, false},
      {"node to node", [&] { effects->addMoveHead(other, atRightEdge); }, {100, 200}, {660, 500}, false},
      {"a third to the right", [&] { effects->addMoveHead(atRightEdge); }, {660, 500}, {660 + 680.0f / 3, 500}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    c.add();
    ASSERT_EQ(1u, effects->childCount());
    Sprite* hand = effects->getMoveHead();
    ASSERT_NE(nullptr, hand);
    EXPECT_FLOAT_EQ(0, hand->rotation()) << "drawn with its finger up: never turned";
    const float drop = hand->contentSize().height * 0.5f;
    ASSERT_GT(drop, 0);
    EXPECT_NEAR(c.from.x, hand->position().x, 1e-3);
    EXPECT_NEAR(c.from.y - drop, hand->position().y, 1e-3);
    frames(60);
    EXPECT_NEAR(c.to.x, hand->position().x, 1e-2);
    EXPECT_NEAR(c.to.y - drop, hand->position().y, 1e-2);
    EXPECT_EQ(c.leavesWindow, hand->position().x > Director::instance().windowSize().width);
    frames(1);
    // Back in 0.01 s; the rest of the frame starts the next glide.
    const float t = 1.0f / 60 - 0.01f;
    EXPECT_NEAR(c.from.x + (c.to.x - c.from.x) * t, hand->position().x, 1e-2);
    EXPECT_NEAR(c.from.y - drop + (c.to.y - c.from.y) * t, hand->position().y, 1e-2);
  }
}

}  // namespace

// A hidden next or back button does not pulse (the map hides both); one
// shown again pulses from its own size, and a pulse cut short leaves it at
// that size.
TEST_F(OverlayTest, HiddenNavigationButtonsRestAndPulseFromTheirOwnSizeWhenShown) {
  goTo(SCENE_MAP);
  step(2.0);
  for (engine::ImageMenuItem* b : {bar->nextButton, bar->lastButton}) {
    ASSERT_FALSE(b->visibleInTree());
    EXPECT_EQ(0u, engine::Director::instance().actions().count(b)) << "a hidden button is left still";
  }
  const float own = bar->nextButton->scaleX();
  bar->nextButton->setVisible(true);
  step(1.0);
  EXPECT_LT(bar->nextButton->scaleX(), own) << "shown, it pulses";
  bar->nextButton->setVisible(false);
  step(0.1);
  EXPECT_FLOAT_EQ(own, bar->nextButton->scaleX()) << "hidden mid-pulse, it is back at its own size";
  EXPECT_EQ(0u, engine::Director::instance().actions().count(bar->nextButton));
}
