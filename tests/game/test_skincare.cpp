// The skin-care screen in the running game with the generated content: the
// face's starting state and blinking, each tool's rule on the face, the
// fruit-slice step with its clock, completion, and leaving the screen
// (loops, the bar's delayed change to the map).
#include <fstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "audio/RuvoSoundManager.h"
#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "framework/RuvoMainLayer.h"
#include "framework/RuvoScreenManager.h"
#include "kit/LockRegistry.h"
#include "kit/RuvoDrawManager.h"
#include "overlay/RuvoButtonLayer.h"
#include "overlay/RuvoEffectLayer.h"
#include "screens/skincare/MaskToolView.h"
#include "screens/skincare/MaskView.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {

// The page of the tray that holds each tool.
struct TrayTool {
  // Node name looked up in the tray, where the first page holding that name wins.
  const char* name;
  // Counted from 1 and handed to setCurrentPage as it stands; a wrong page makes the assertion in
  // lift fail.
  int page;
};
// One tool of each kind, in kind order.
const TrayTool kOnePerKind[] = {{"ximianpu", 1}, {"pentou", 1},   {"maojin", 1},      {"yanshuangshua", 2},
                                {"bitie", 2},    {"niezi", 2},    {"zhenglianqi", 3}, {"mianmoshua1", 3},
                                {"shuiguo1", 5}, {"hufumian", 6}, {"haimian", 6}};

// The part of a dragged picture that the child sees act.
enum class Aim {
  Centre,  // the middle of the picture: puff, pad, towel, and what is laid on
  Tip,     // the drawn tip: the opaque pixel nearest the picture's top-left corner
  Spray,   // where the nozzle's spray comes out
};

class SkinCareTest : public GameFixture {
protected:
  // Both pointers are taken again by openScreen. A test that changes the scene and comes back must
  // call it, or look the instances up itself, before using the new screen.
  MaskView* view = nullptr;
  MaskToolView* tray = nullptr;
  // Where the touch is now. The helpers keep it up to date so that release lifts the finger at the
  // spot of the last move instead of adding a jump.
  Vec2 finger;

  void SetUp() override {
    GameFixture::SetUp();
    // The screen's own rules, whatever the economy locks (its tests cover
    // locked items); the lock test installs a registry of its own.
    LockRegistry::setInstance(nullptr);
    // A failed assertion in here returns from openScreen alone, but googletest skips the test body
    // after a fatal failure during SetUp, so tests may use view and tray unchecked.
    openScreen();
  }

  void openScreen() {
    RuvoScreenManager::getInstance()->changeScene(SCENE_MASK);
    run(2.0);  // loading, then the tray's slide-in
    view = dynamic_cast<MaskView*>(RuvoMainLayer::getInstance()->getUINode());
    tray = view ? view->getToolView() : nullptr;
    ASSERT_NE(nullptr, view);
    ASSERT_NE(nullptr, tray);
    ASSERT_EQ(view, RuvoMainLayer::getInstance()->getUINode());
    ASSERT_NE(nullptr, view->getUINode());
    ASSERT_NE(nullptr, tray->getUINode());
  }

  Node* face(const char* path) { return view->getFaceNode(path); }
  Node* clock() { return tray->getUINode()->childByName("biao"); }
  // Searches page by page and returns the first match, or null. Nodes that share a name, such as
  // the shadows, have to be told apart by tag instead.
  Node* trayTool(const std::string& name) {
    for (Node* page : tray->getUINode()->childByName("tool")->children()) {
      if (Node* n = page->childByName(name)) return n;
    }
    return nullptr;
  }
  void showPage(int page) {
    tray->setCurrentPage(page);
    // Setting the number comes first, since onInitPage takes no page of its own; the wait lets the
    // page settle before positions are read from it.
    tray->onInitPage(true);
    run(0.3);
  }

  Input& input() { return Director::instance().input(); }
  // Touches the tool and pulls it up until its drag begins.
  void lift(const std::string& name, int page) {
    showPage(page);
    Node* tool = trayTool(name);
    ASSERT_NE(nullptr, tool) << name;
    finger = worldPosition(tool);
    input().touchDown(finger);
    finger = finger + Vec2(0, 80);
    input().touchMove(finger);
    ASSERT_EQ(tool, tray->getDropNode()) << "the drag of " << name << " did not start";
  }
  void moveTo(Vec2 p) {
    finger = p;
    input().touchMove(p);
  }
  void release() { input().touchUp(finger); }
  // Where the aimed part of the dragged picture lies, relative to the
  // finger, found in what is shown (the picture's pixels, the spray's
  // emitter), not in the tray's numbers.
  Vec2 aimOffset(Aim aim) {
    Sprite* copy = tray->getDropingView();
    EXPECT_NE(nullptr, copy);
    if (!copy) return Vec2();
    Vec2 at = copy->parentToWorld(copy->position());
    Size s = copy->contentSize();
    if (aim == Aim::Spray) {
      for (Node* c : copy->children()) {
        if (dynamic_cast<ParticleSystem*>(c)) return copy->toWorld(c->position()) - at;
      }
      ADD_FAILURE() << "no spray on the nozzle";
    }
    if (aim == Aim::Tip) {
      Strong<Image> picture(Image::createFromFile(copy->pictureFile()));
      EXPECT_TRUE(picture) << copy->pictureFile();
      int best = -1, bx = 0, by = 0;
      for (int y = 0; picture && y < picture->height(); ++y) {
        for (int x = 0; x < picture->width(); ++x) {
          if (picture->pixel(x, y).a < 128 || (best >= 0 && x + y >= best)) continue;
          best = x + y;
          bx = x;
          by = y;
        }
      }
      return copy->toWorld(Vec2(bx + 0.5f, s.height - by - 0.5f)) - at;
    }
    return copy->toWorld(Vec2(s.width * 0.5f, s.height * 0.5f)) - at;
  }
  // Where the finger must be for the aimed part to lie on the target.
  Vec2 fingerFor(Vec2 target, Aim aim) { return target - aimOffset(aim); }
  // Moves the aimed part to the target in finger-sized steps, as a rub does.
  void rubTo(Vec2 target, Aim aim) {
    Vec2 to = fingerFor(target, aim), from = finger;
    int steps = std::max(1, static_cast<int>((to - from).length() / 8));
    for (int i = 1; i <= steps; ++i) moveTo(from + (to - from) * (static_cast<float>(i) / steps));
  }
  // The painted canvas of a layer at a window point.
  Color4B canvasAt(const char* layer, const char* canvas, Vec2 world) {
    Image* image = RuvoDrawManager::getInstance()->getInitImageIcon(canvas);
    Vec2 p = face(layer)->toLocal(world);
    return image->pixel(static_cast<int>(p.x), image->height() - static_cast<int>(p.y));
  }
  Color4B paintAt(const char* layer, const char* paint, Vec2 world) {
    Strong<Image> image(Image::createFromFile(paint));
    Vec2 p = face(layer)->toLocal(world);
    return image->pixel(static_cast<int>(p.x), image->height() - static_cast<int>(p.y));
  }
  Vec2 centreOf(Node* n) { return n->toWorld(Vec2(n->contentSize().width * 0.5f, n->contentSize().height * 0.5f)); }
  // Points of the face (the test window is the design canvas, one point a
  // pixel of the face picture).
  Vec2 cheek(int side) { return worldPosition(face("lian")) + Vec2(side * 110.0f, -60); }
  Vec2 fringe() { return worldPosition(face("lian")) + Vec2(0, 170); }
  // A whole drag that only lifts the tool and lets it go in the air.
  void dragAndLetGo(const TrayTool& tool) {
    lift(tool.name, tool.page);
    moveTo(Vec2(620, 960));
    release();
    run(0.6);
  }
  // An eye's slot holding a slice, or empty, set directly (its state and
  // the opacity that shows it).
  void fillSlot(int side, bool placed) {
    view->setSlot(side, placed ? MaskView::Slot::Placed : MaskView::Slot::Empty);
    face(MaskView::kSlotNodes[side])->setOpacity(placed ? 255 : 1);
  }
  void placeSlice(const char* slice, const char* slot) {
    lift(slice, 5);
    moveTo(worldPosition(face(slot)));
    release();
  }
  static int copies() {
    int n = 0;
    for (Node* c : RuvoEffectLayer::getInstance()->children())
      n += c->tag() == RuvoDropView::kDropingTag || c->tag() == RuvoDropView::kFlyingTag ? 1 : 0;
    return n;
  }
};

TEST_F(SkinCareTest, StartsDirtyWithEmptySlotsNoDropsAndTheClockHidden) {
  // An opacity of 1, not 0, is how the face marks something as absent. Tests that empty a slot by
  // hand must set 1 as well, and 255 means it is filled.
  EXPECT_EQ(1, face("bitie")->opacity());
  EXPECT_EQ(1, face("shuiguoleft")->opacity());
  EXPECT_EQ(1, face("shuiguoright")->opacity());
  for (Node* drop : face("shuizhu")->children()) EXPECT_EQ(1, drop->opacity()) << drop->name();
  EXPECT_EQ(255, face("lian/zanwu")->opacity());
  EXPECT_FALSE(clock()->visible());
  EXPECT_EQ(0, clock()->scaleX());
  // One flag for each kind of tool, in the order of kOnePerKind.
  EXPECT_EQ(std::vector<bool>(11, false), tray->getToolUsed());
}

TEST_F(SkinCareTest, EyesBlinkUnlessHeldShutAndAPageChangeOpensThem) {
  Node* open = face("lian/yanjing");
  Node* shut = face("biyan");
  // The loop opens them for 2.0 s and shuts them for 0.1 s.
  int shutFrames = 0;
  // One whole period at 60 frames a second. Shut for 0.1 s makes about 6 frames, and the bounds
  // below leave one frame either way for where the loop happens to begin.
  for (int i = 0; i < 126; ++i) {  // 2.1 s
    frames(1);
    EXPECT_NE(open->visible(), shut->visible());
    shutFrames += shut->visible() ? 1 : 0;
  }
  EXPECT_GE(shutFrames, 5);
  EXPECT_LE(shutFrames, 7);

  view->onCloseEye(true);
  // Five seconds, more than two periods of the blink, so a loop still running under the hold would
  // show itself.
  for (int i = 0; i < 300; ++i) {
    frames(1);
    ASSERT_TRUE(shut->visible()) << "opened after " << i << " frames while held shut";
    ASSERT_FALSE(open->visible());
  }
  view->onCloseEye(false);
  EXPECT_TRUE(open->visible());
  EXPECT_FALSE(shut->visible());

  // Held shut again so that the page change has something to undo.
  view->onCloseEye(true);
  showPage(2);
  EXPECT_FALSE(view->getEyesClosed());
  EXPECT_TRUE(open->visible());
}

TEST_F(SkinCareTest, TwentySprayedMovesFadeTheDirtAndThenTheFoamGoesWithTheSpray) {
  Node* dirt = face("lian/zanwu");
  auto* mask = dynamic_cast<Sprite*>(face("lian/mianmo"));
  lift("ximianpu", 1);
  rubTo(cheek(-1), Aim::Centre);
  rubTo(cheek(1), Aim::Centre);
  release();
  run(0.6);
  ASSERT_NE(MaskToolView::kMaskCanvas, mask->pictureFile()) << "no foam to rinse";

  lift("pentou", 1);
  // High on the head, where no drop lies.
  Vec2 a = fingerFor(Vec2(250, 840), Aim::Spray), b = fingerFor(Vec2(430, 840), Aim::Spray);
  for (int i = 0; i < 10; ++i) moveTo(i % 2 ? a : b);
  run(0.6);
  EXPECT_EQ(100, dirt->opacity());
  for (int i = 0; i < 10; ++i) moveTo(i % 2 ? a : b);
  run(0.6);
  EXPECT_EQ(0, dirt->opacity());
  EXPECT_EQ(0, tray->getDirtOpacity());
  moveTo(a);
  EXPECT_EQ(0, tray->getDirtOpacity()) << "a move over vanished dirt still counted";
  EXPECT_EQ(0u, dirt->runningActionCount());
  run(0.6);
  EXPECT_EQ(0, dirt->opacity());
  EXPECT_NE(MaskToolView::kMaskCanvas, mask->pictureFile()) << "the foam stays while the spray goes on";
  release();
  run(0.6);
  EXPECT_EQ(MaskToolView::kMaskCanvas, mask->pictureFile()) << "foam left where the spray did not pass";
  EXPECT_EQ(255, mask->opacity());
  EXPECT_EQ(0, canvasAt("lian/mianmo", MaskToolView::kMaskCanvas, cheek(-1)).a);
}

TEST_F(SkinCareTest, SprayedDropsAppearAndTheTowelWipesThem) {
  Node* drops = face("shuizhu");
  Node* trickling = drops->childByName("lianshi");
  ASSERT_NE(nullptr, trickling);
  lift("pentou", 1);
  moveTo(fingerFor(worldPosition(trickling), Aim::Spray));
  EXPECT_TRUE(view->getEyesClosed());
  EXPECT_EQ(2, trickling->opacity());
  float scale = trickling->scaleX();
  EXPECT_TRUE(scale == 0.5f || scale == 0.6f || scale == 0.7f) << scale;
  ASSERT_EQ(1u, trickling->childCount()) << "the drop runs down the face";
  release();
  run(0.6);
  EXPECT_EQ(255, trickling->opacity());
  EXPECT_FALSE(view->getEyesClosed());
  // The rinse's stroke ended with its drag.
  EXPECT_EQ(nullptr, RuvoDrawManager::getInstance()->getTargetSprite());

  // The towel laid over the drop dries it, wherever on the towel it lies.
  lift("maojin", 1);
  Sprite* towel = tray->getDropingView();
  moveTo(fingerFor(centreOf(trickling), Aim::Centre) + Vec2(towel->contentSize().width * towel->scaleX() * 0.4f, 0));
  EXPECT_EQ(254, trickling->opacity());
  EXPECT_EQ(0u, trickling->childCount()) << "the trickle stops when the drop is wiped";
  release();
  run(0.6);
  EXPECT_EQ(1, trickling->opacity());
}

TEST_F(SkinCareTest, SlicesShowOnePictureUnderTheFingerAndTheirOwnOnTheEye) {
  struct Case {
    const char* slice;
    const char* dragged;
    const char* placed;
  };
  // 5 to 8 keep the picture they are dragged with.
  const Case cases[] = {{"shuiguo1", "1/2/DH09.png", "1/2/DH09.png"}, {"shuiguo2", "1/2/DH09.png", "1/2/DH08.png"},
                        {"shuiguo3", "1/2/DH08.png", "1/2/DH06.png"}, {"shuiguo4", "1/2/DH08.png", "1/2/DH07.png"},
                        {"shuiguo5", "1/2/DH06.png", "1/2/DH06.png"}, {"shuiguo8", "1/2/DH07.png", "1/2/DH07.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slice);
    auto* slot = dynamic_cast<Sprite*>(face("shuiguoleft"));
    fillSlot(MaskView::kLeft, false);
    lift(c.slice, 5);
    EXPECT_EQ(c.dragged, tray->getDropingView()->pictureFile());
    EXPECT_TRUE(trayTool(c.slice)->visible()) << "a slice stays in the tray while it is dragged";
    moveTo(worldPosition(slot));
    EXPECT_EQ(c.placed, slot->pictureFile());
    EXPECT_EQ(255, slot->opacity());
    EXPECT_EQ(trayTool(c.slice)->tag(), slot->tag());
    EXPECT_EQ(0, copies());
    // The drag view knows the drag is over.
    EXPECT_EQ(nullptr, tray->getDropingView());
    EXPECT_EQ(nullptr, tray->getDropNode());
    moveTo(Vec2(340, 960));  // later moves of the same touch do nothing
    release();
    run(0.6);
    EXPECT_EQ(worldPosition(slot), worldPosition(face("shuiguoleft")));
  }
}

TEST_F(SkinCareTest, AFullSlotTakesNoSecondSlice) {
  placeSlice("shuiguo1", "shuiguoleft");
  lift("shuiguo3", 5);
  moveTo(worldPosition(face("shuiguoleft")));
  EXPECT_EQ("1/2/DH09.png", dynamic_cast<Sprite*>(face("shuiguoleft"))->pictureFile());
  // The refused slice is still under the finger, as its copy shows.
  EXPECT_EQ(1, copies());
  release();
  run(0.6);
  EXPECT_EQ(0, copies()) << "the slice flies back to the tray";
  // Nor does the refused slice end up on the other eye.
  EXPECT_EQ(1, face("shuiguoright")->opacity());
}

TEST_F(SkinCareTest, TheClockRunsOnlyAtADragEndOnPageFiveAndThenTheSlicesComeOff) {
  fillSlot(MaskView::kLeft, true);
  fillSlot(MaskView::kRight, true);
  dragAndLetGo({"ximianpu", 1});
  EXPECT_FALSE(clock()->visible()) << "both eyes covered, but the tray was on page 1";

  recordSound();
  lift("shuiguo2", 5);
  release();  // a slice let go in the air still ends a drag on page 5
  EXPECT_TRUE(clock()->visible());
  run(0.55);
  EXPECT_FLOAT_EQ(1.0f, clock()->scaleX());
  EXPECT_EQ(1, mixer->played("shizhong.mp3"));
  run(1.0);
  EXPECT_FALSE(view->getLeftSliceReady());
  run(0.55);
  EXPECT_TRUE(view->getLeftSliceReady());
  EXPECT_TRUE(view->getRightSliceReady());
  EXPECT_TRUE(face("tishi")->visible());
  EXPECT_TRUE(RuvoSoundManager::getInstance()->getLoopEffects().empty());

  // Only the left one: the mask stays.
  auto* mask = dynamic_cast<Sprite*>(face("lian/mianmo"));
  mask->setOpacity(200);  // stands for the painted mask
  tap(worldPosition(face("shuiguoleft")));
  EXPECT_EQ(nullptr, face("tishi")) << "the hint goes at the first accepted tap";
  run(0.7);
  EXPECT_EQ(1, face("shuiguoleft")->opacity());
  EXPECT_EQ(200, mask->opacity());
  tap(worldPosition(face("shuiguoright")));
  run(0.55);
  EXPECT_EQ(1, face("shuiguoright")->opacity());
  run(0.6);
  EXPECT_EQ(255, mask->opacity());
  EXPECT_EQ(MaskToolView::kMaskCanvas, mask->pictureFile());
  EXPECT_FALSE(clock()->visible());
  EXPECT_FALSE(view->getLeftSliceReady());
  EXPECT_FALSE(view->getEyesClosed());
}

TEST_F(SkinCareTest, TheFaceTakesNoTapBeforeTheClockHasRun) {
  placeSlice("shuiguo1", "shuiguoleft");
  // One eye is covered and far less time has passed than the two seconds or so the clock takes, so
  // no slice can be ready.
  run(0.1);
  EXPECT_FALSE(view->onTouchBegan(nullptr)) << "no slice may be taken off yet";
  tap(worldPosition(face("shuiguoleft")));
  run(0.6);
  EXPECT_EQ(255, face("shuiguoleft")->opacity());
}

TEST_F(SkinCareTest, EyeCreamClearsTheDarkCirclesOnlyAfterBothZones) {
  Node* circles = face("lian/heiyanquan");
  auto* cream = dynamic_cast<Sprite*>(face("lian/yanshuang"));
  Vec2 zone1 = worldPosition(face("lian/yanshuang1_")) + Vec2(60, 32);  // nodes anchor at their corner
  Vec2 zone2 = worldPosition(face("lian/yanshuang2_")) + Vec2(60, 32);

  lift("yanshuangshua", 2);
  moveTo(fingerFor(zone1, Aim::Tip));
  release();
  run(0.6);
  EXPECT_EQ(255, circles->opacity()) << "one zone is not enough";
  EXPECT_EQ(nullptr, RuvoDrawManager::getInstance()->getTargetSprite()) << "the stroke outlived its drag";

  lift("yanshuangshua", 2);
  moveTo(fingerFor(zone2, Aim::Tip));
  release();
  EXPECT_EQ(1, circles->opacity());
  run(0.6);
  EXPECT_EQ(255, cream->opacity());
  EXPECT_EQ(MaskToolView::kCreamCanvas, cream->pictureFile());

  // The flags were used up: one zone again does not count twice.
  circles->setOpacity(255);
  lift("yanshuangshua", 2);
  moveTo(fingerFor(zone1, Aim::Tip));
  release();
  EXPECT_EQ(255, circles->opacity());
}

TEST_F(SkinCareTest, TheNoseStripTakesTheBlackheadsOnlyOnceItWasOnTheNose) {
  Node* worn = face("bitie");
  Node* blackheads = face("lian/heitou");
  lift("bitie", 2);
  release();
  run(0.6);
  EXPECT_EQ(1, worn->opacity());
  EXPECT_EQ(255, blackheads->opacity());

  // Laid squarely on the nose: the middle of the strip over the nose.
  lift("bitie", 2);
  moveTo(fingerFor(centreOf(worn), Aim::Centre));
  EXPECT_EQ(255, worn->opacity());
  release();
  EXPECT_EQ(1, blackheads->opacity());
  run(0.6);
  EXPECT_EQ(1, worn->opacity());
}

TEST_F(SkinCareTest, TweezersPluckTheHairUnderTheirTipAndSnap) {
  recordSound();
  Node* hair = face("lian/zamei")->children().front();
  Node* other = face("lian/zamei")->children().back();
  Vec2 start = hair->position();
  lift("niezi", 2);
  moveTo(fingerFor(centreOf(hair), Aim::Tip));
  frames(1);
  EXPECT_EQ("1/2/DH04.png", tray->getDropingView()->pictureFile());
  EXPECT_EQ(1, mixer->played("jiandao.mp3"));
  run(0.25);
  EXPECT_EQ("1/2/DH03.png", tray->getDropingView()->pictureFile());
  run(0.3);
  EXPECT_EQ(0, hair->opacity());
  EXPECT_FLOAT_EQ(start.y - 200, hair->position().y);
  EXPECT_EQ(255, other->opacity());
  release();
}

TEST_F(SkinCareTest, EachPaintingToolPaintsTheFeatureItIsRubbedAlongAndNeverTheHair) {
  struct Case {
    const char* tool;
    int page;
    Aim aim;
    const char* layer;
    const char* canvas;
    const char* paint;
    bool overTheFringe;  // the rub also crosses the fringe, which must stay bare
  };
  const Case cases[] = {
      {"ximianpu", 1, Aim::Centre, "lian/mianmo", MaskToolView::kMaskCanvas, "1/1/ximiannai1.png", true},
      {"mianmoshua1", 3, Aim::Tip, "lian/mianmo", MaskToolView::kMaskCanvas, "1/1/mianmo4.png", true},
      {"mianmoshua2", 3, Aim::Tip, "lian/mianmo", MaskToolView::kMaskCanvas, "1/1/mianmo3.png", false},
      {"mianmoshua3", 4, Aim::Tip, "lian/mianmo", MaskToolView::kMaskCanvas, "1/1/mianmo2.png", false},
      {"mianmoshua4", 4, Aim::Tip, "lian/mianmo", MaskToolView::kMaskCanvas, "1/1/mianmo1.png", true},
      {"hufumian", 6, Aim::Centre, "lian/mianmo", MaskToolView::kMaskCanvas, "1/1/hufu.png", true},
      {"yanshuangshua", 2, Aim::Tip, "lian/yanshuang", MaskToolView::kCreamCanvas, "1/1/yanshuang1.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    RuvoDrawManager::getInstance()->clearDrawImage(c.canvas);
    std::vector<Vec2> feature;
    if (c.layer == std::string("lian/yanshuang")) {
      for (const char* zone : {"lian/yanshuang1_", "lian/yanshuang2_"}) feature.push_back(centreOf(face(zone)));
    } else {
      feature = {cheek(-1), cheek(-1) + Vec2(60, 0), cheek(1) - Vec2(60, 0), cheek(1)};
    }
    lift(c.tool, c.page);
    for (Vec2 p : feature) rubTo(p, c.aim);
    if (c.overTheFringe) {
      rubTo(fringe() - Vec2(60, 0), c.aim);
      rubTo(fringe() + Vec2(60, 0), c.aim);
    }
    run(0.1);  // one batch of the painting engine
    for (Vec2 p : feature) {
      Color4B want = paintAt(c.layer, c.paint, p), got = canvasAt(c.layer, c.canvas, p);
      ASSERT_GT(want.a, 0) << "the paint picture has nothing at " << p.x << "," << p.y;
      EXPECT_NEAR(want.a, got.a, 8) << "at " << p.x << "," << p.y;
      EXPECT_NEAR(want.g, got.g, 8) << "at " << p.x << "," << p.y;
    }
    if (c.overTheFringe) {
      for (Vec2 p : {fringe(), fringe() - Vec2(60, 0)})
        EXPECT_EQ(0, canvasAt(c.layer, c.canvas, p).a) << "paint on the hair";
    }
    release();
    run(0.6);
  }
}

TEST_F(SkinCareTest, AMaskStrokeHasSoftEdges) {
  // A stroke down the cheek, well clear of the eye, the mouth and the face's
  // outline, where the mask picture itself is even.
  Vec2 top = cheek(-1) - Vec2(20, 0), middle = top - Vec2(0, 40);
  lift("mianmoshua1", 3);
  rubTo(top, Aim::Tip);
  rubTo(top - Vec2(0, 80), Aim::Tip);
  run(0.1);
  // Across the stroke, from its middle line outwards: full, then a gradual
  // fall to nothing over the brush's rim, not a step.
  int full = paintAt("lian/mianmo", "1/1/mianmo4.png", middle).a;
  ASSERT_GT(full, 200);
  EXPECT_NEAR(full, canvasAt("lian/mianmo", MaskToolView::kMaskCanvas, middle).a, 8);
  int between = 0, last = 255;
  bool falling = true;
  for (int dx = 0; dx <= 70; ++dx) {
    int a = canvasAt("lian/mianmo", MaskToolView::kMaskCanvas, middle + Vec2(static_cast<float>(dx), 0)).a;
    between += a > 8 && a < full - 8 ? 1 : 0;
    falling = falling && a <= last + 2;
    last = a;
  }
  EXPECT_GE(between, 15) << "the edge is a step";
  EXPECT_TRUE(falling);
  EXPECT_EQ(0, last);
  release();
}

TEST_F(SkinCareTest, TheSprayRinsesWhereItsSprayComesOut) {
  lift("ximianpu", 1);
  rubTo(cheek(-1), Aim::Centre);
  rubTo(cheek(1), Aim::Centre);
  release();
  run(0.6);
  Vec2 middle = worldPosition(face("lian")) + Vec2(0, -60);
  ASSERT_GT(canvasAt("lian/mianmo", MaskToolView::kMaskCanvas, middle).a, 0);
  lift("pentou", 1);
  rubTo(middle, Aim::Spray);
  run(0.1);
  EXPECT_EQ(0, canvasAt("lian/mianmo", MaskToolView::kMaskCanvas, middle).a);
  EXPECT_GT(canvasAt("lian/mianmo", MaskToolView::kMaskCanvas, cheek(1)).a, 0) << "rinsed where it did not spray";
  release();
  run(0.6);

  lift("hufumian", 6);
  rubTo(middle, Aim::Centre);
  release();
  run(0.6);
  auto* mask = dynamic_cast<Sprite*>(face("lian/mianmo"));
  EXPECT_EQ(255, mask->opacity());
  EXPECT_EQ(MaskToolView::kMaskCanvas, mask->pictureFile()) << "the cotton pad washes the layer";
}

TEST_F(SkinCareTest, WhatIsLaidOnItsSpotStaysThereAndElsewhereFliesBack) {
  struct Case {
    const char* item;
    int page;
    const char* spot;
    bool overTheSpot;
  };
  const Case cases[] = {
      {"bitie", 2, "bitie", true},         {"shuiguo1", 5, "shuiguoleft", true}, {"shuiguo5", 5, "shuiguoright", true},
      {"mianmopu", 4, "mianmotie", true},  {"bitie", 2, "bitie", false},         {"shuiguo1", 5, "shuiguoleft", false},
      {"mianmopu", 4, "mianmotie", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.item << (c.overTheSpot ? " on " : " beside ") << c.spot);
    view->MomInit();
    if (c.page == 4) {
      showPage(4);
      tap(worldPosition(tray->getUINode()->childByName("tool")->childByName("tool10")->childByName("mianmo_off")));
      run(0.6);
    }
    Node* spot = face(c.spot);
    lift(c.item, c.page);
    // Beside: on the chin, reached from the tray without passing the spot.
    Vec2 where = c.overTheSpot ? centreOf(spot) : worldPosition(face("lian")) + Vec2(0, -250);
    rubTo(where, Aim::Centre);
    // The strip and the slices go on while they pass, the sheet when let
    // go; the strip comes off again with the blackheads.
    int most = spot->opacity();
    release();
    for (int i = 0; i < 24; ++i) {
      frames(1);
      most = std::max<int>(most, spot->opacity());
    }
    EXPECT_EQ(c.overTheSpot ? 255 : 1, most);
    run(0.6);
    EXPECT_EQ(0, copies());
  }
}

TEST_F(SkinCareTest, TheSheetMaskRestsOnTheFaceThenPeelsOff) {
  showPage(4);
  tap(worldPosition(tray->getUINode()->childByName("tool")->childByName("tool10")->childByName("mianmo_off")));
  run(0.6);
  Node* sheet = face("mianmotie");
  lift("mianmopu", 4);
  EXPECT_TRUE(tray->getToolUsed()[7]) << "the sheet is a face mask";
  rubTo(centreOf(sheet) + Vec2(40, -60), Aim::Centre);  // a little off the middle is still on the face
  release();
  EXPECT_TRUE(view->getEyesClosed());
  run(1.0);
  EXPECT_EQ(255, sheet->opacity());
  EXPECT_TRUE(trayTool("mianmopu")->visible()) << "the packet holds another sheet";
  run(2.5);
  EXPECT_EQ(1, sheet->opacity());
  EXPECT_FALSE(view->getEyesClosed());
}

TEST_F(SkinCareTest, TheBarAnswersAsSoonAsAToolIsLetGo) {
  RuvoButtonLayer* bar = RuvoButtonLayer::getInstance();
  ASSERT_TRUE(bar->setOnButton && bar->setOffButton);
  ASSERT_FALSE(bar->setOffButton->visible());
  lift("ximianpu", 1);
  moveTo(cheek(-1));
  release();
  run(0.1);
  ASSERT_EQ(1, copies()) << "the puff is still flying home";
  tap(worldPosition(bar->setOnButton));
  run(0.4);
  EXPECT_TRUE(bar->setOffButton->visible()) << "the settings column stayed folded";
}

TEST_F(SkinCareTest, AFirstVisitShowsThePuffDraggedOntoTheFace) {
  RuvoEffectLayer* effects = RuvoEffectLayer::getInstance();
  Sprite* hand = effects->getMoveHead();
  ASSERT_NE(nullptr, hand) << "no hint on the first visit";
  Vec2 puff = worldPosition(trayTool("ximianpu")), target = worldPosition(face("lian"));
  // The faint puff it carries sits on its fingertip (the top of the hand
  // as shown), the point being dragged.
  ASSERT_EQ(1u, hand->childCount());
  Node* carried = hand->children()[0];
  const Vec2 held = carried->parentToWorld(carried->position());
  const Vec2 tip(hand->position().x, hand->position().y + hand->contentSize().height * 0.5f * hand->scaleY());
  EXPECT_NEAR(tip.x, held.x, 1) << "the carried puff is off the fingertip";
  EXPECT_NEAR(tip.y, held.y, 1) << "the carried puff is off the fingertip";
  EXPECT_FLOAT_EQ(0, carried->rotation() + hand->rotation()) << "the carried puff is upright on screen";
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 60; ++i) {
    frames(1);
    lowest = std::min(lowest, hand->position().y);
    highest = std::max(highest, hand->position().y);
  }
  // The hand hangs below the point it drags, by the same amount all along.
  EXPECT_NEAR(target.y - puff.y, highest - lowest, 20) << "the hand does not drag from the puff to the face";
  lift("ximianpu", 1);
  EXPECT_EQ(nullptr, effects->getMoveHead()) << "the hint outlives the first drag";
  release();

  // Once skin care was completed, no hint.
  RuvoData::getInstance()->setMapMask(true);
  RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
  run(1.2);
  openScreen();
  EXPECT_EQ(nullptr, effects->getMoveHead());
}

TEST_F(SkinCareTest, TappedJarLightsUpAndItsToolHopsWithItsShadowHiddenForHalfASecond) {
  showPage(3);
  Node* jar = trayTool("mianmo2");
  Node* brush = trayTool("mianmoshua2");
  Node* shadow = nullptr;
  for (Node* c : jar->parent()->children()) {
    // The shadows share one name, and the tag ties each to its tool.
    if (c->name() == "yingzi" && c->tag() == brush->tag()) shadow = c;
  }
  ASSERT_NE(nullptr, shadow);
  // This is how a jar finds its brush: the jar's tag is one below the brush's.
  ASSERT_EQ(brush->tag() - 1, jar->tag());
  tap(worldPosition(jar));
  EXPECT_EQ(166, jar->color().r);
  EXPECT_GT(brush->runningActionCount(), 0u);
  EXPECT_FALSE(shadow->visible());
  run(0.55);
  EXPECT_TRUE(shadow->visible());
  EXPECT_EQ(255, jar->color().r);
}

TEST_F(SkinCareTest, ThePacketOpensWhenTapped) {
  showPage(4);
  // The packet's parts sit one level deeper than the page's own children, beyond the reach of
  // trayTool, so it is fetched by path.
  Node* packet = tray->getUINode()->childByName("tool")->childByName("tool10");
  tap(worldPosition(packet->childByName("mianmo_off")));
  EXPECT_FALSE(packet->childByName("mianmo_off")->visible());
  EXPECT_TRUE(packet->childByName("mianmo_on")->visible());
  run(0.55);
  EXPECT_FLOAT_EQ(1.0f, packet->childByName("mianmopu")->scaleX());
  EXPECT_EQ(255, packet->childByName("mianmopu")->opacity());
}

// Locks every node whose name starts with "mianmoshua" and notes which ones were tapped. Searching
// backwards from position 0 can match nowhere but at the start, which makes it a prefix test.
class LockEveryMaskBrush : public LockRegistry {
public:
  bool getNodeIsLock(Node* node) override { return node->name().rfind("mianmoshua", 0) == 0; }
  void onClickNodeLock(Node* node) override { clicked.push_back(node->name()); }
  std::vector<std::string> clicked;
};

TEST_F(SkinCareTest, AHopLeavesThePacketsFramesAsTheyAre) {
  Node* page = trayTool("ximianpu")->parent();
  Node* closed = Node::create();
  page->addChild(closed, 0, "mianmo_off");
  Node* open = Node::create();
  page->addChild(open, 0, "mianmo_on");
  open->setVisible(false);
  tray->onYingzi(trayTool("ximianpu"), true);
  run(0.6);
  EXPECT_TRUE(closed->visible());
  EXPECT_FALSE(open->visible()) << "the packet's frames keep their state";
}

TEST_F(SkinCareTest, EndingADragOfTheMaskPacketSwitchesItBack) {
  Node* page = tray->getUINode()->childByName("tool")->childByName("tool4");
  ASSERT_NE(nullptr, page);
  const char* names[] = {"mianmo2", "yingzi1", "mianmokai", "yingzi2"};
  const bool before[] = {true, false, true, true};
  for (int i = 0; i < 4; ++i) {
    Sprite* s = Sprite::create("1/2/DH01.png");
    page->addChild(s, 0, names[i]);
    s->setVisible(before[i]);
  }
  tray->setDropNode(page->childByName("mianmo2"));
  Touch t;
  t.location = t.previousLocation = t.startLocation = Vec2(300, 300);
  tray->onDropBegin(&t, "", false, false);
  EXPECT_FALSE(page->childByName("mianmo2")->visible());
  tray->onRemoveDropView(true);
  EXPECT_TRUE(page->childByName("mianmo2")->visible());
  EXPECT_TRUE(page->childByName("yingzi1")->visible());
  EXPECT_FALSE(page->childByName("mianmokai")->visible());
  EXPECT_FALSE(page->childByName("yingzi2")->visible());
}

TEST_F(SkinCareTest, ALockedToolOpensTheLockFlowAndCannotBeDragged) {
  LockEveryMaskBrush locks;
  // The registry is a local object, so it must be taken out again at the end, before it is
  // destroyed. Keep the checks in between non-fatal: a fatal one would return early and leave it
  // installed.
  LockRegistry::setInstance(&locks);
  showPage(3);
  Node* brush = trayTool("mianmoshua2");
  tap(worldPosition(brush));
  EXPECT_EQ(std::vector<std::string>{"mianmoshua2"}, locks.clicked);
  EXPECT_EQ(0u, brush->runningActionCount());
  input().touchDown(worldPosition(brush));
  input().touchMove(worldPosition(brush) + Vec2(0, 80));
  EXPECT_EQ(nullptr, tray->getDropNode());
  input().touchUp(worldPosition(brush) + Vec2(0, 80));
  // Index 7 is the mask brush's kind, the eighth entry of kOnePerKind.
  EXPECT_FALSE(tray->getToolUsed()[7]);
  LockRegistry::setInstance(nullptr);
}

TEST_F(SkinCareTest, AllElevenKindsCompleteTheActivityAndEveryLaterDragEndSaysSoAgain) {
  ImageMenuItem* next = RuvoButtonLayer::getInstance()->nextButton;
  ASSERT_NE(nullptr, next);
  for (std::size_t i = 0; i + 1 < std::size(kOnePerKind); ++i) dragAndLetGo(kOnePerKind[i]);
  EXPECT_FALSE(next->visible());
  EXPECT_FALSE(RuvoData::getInstance()->getMapMask());

  Node* drop = face("shuizhu")->children().front();
  drop->setOpacity(255);  // a drop the towel missed
  view->setWetness(drop, MaskView::Wet::Wet);
  dragAndLetGo(kOnePerKind[10]);
  EXPECT_TRUE(next->visible());
  EXPECT_EQ(1, drop->opacity()) << "the finished face is dry";
  EXPECT_TRUE(RuvoData::getInstance()->getMapMask());
  EXPECT_TRUE(RuvoData::getInstance()->getMapMaskFirst());
  EXPECT_EQ(1, particlesOnEffectLayer("xiaoxing.plist"));

  next->setVisible(false);
  RuvoData::getInstance()->setMapMaskFirst(false);
  dragAndLetGo({"maojin", 1});
  EXPECT_TRUE(next->visible());
  EXPECT_FALSE(RuvoData::getInstance()->getMapMaskFirst()) << "the unlock is celebrated once";
}

TEST_F(SkinCareTest, TwoPressesOfNextQueueOneChangeToTheMap) {
  RuvoButtonLayer* bar = RuvoButtonLayer::getInstance();
  RuvoScreenManager* screens = RuvoScreenManager::getInstance();
  bar->nextButton->setVisible(true);
  bar->onNext();
  EXPECT_TRUE(bar->getIsChangePending());
  run(1.5);
  // A drag end reveals the button again; pressing it changes nothing.
  tray->Next();
  EXPECT_FALSE(bar->nextButton->visible());
  bar->onNext();
  // Nothing new starts on the screen that is about to go.
  input().touchDown(worldPosition(trayTool("ximianpu")));
  input().touchMove(worldPosition(trayTool("ximianpu")) + Vec2(0, 80));
  EXPECT_EQ(nullptr, tray->getDropNode());
  input().touchUp(worldPosition(trayTool("ximianpu")) + Vec2(0, 80));

  // Now 3.2 s after the first press, by which time its change must have fired.
  run(1.7);
  EXPECT_EQ(SCENE_MAP, screens->getCurrentScene());
  EXPECT_FALSE(bar->getIsChangePending());
  run(1.1);
  screens->changeScene(SCENE_MASK);  // the player picks skin care again at once
  // A change queued by the second press, 1.5 s after the first, would be due within these three
  // seconds and throw the player back to the map.
  run(3.0);
  EXPECT_EQ(SCENE_MASK, screens->getCurrentScene()) << "a second change to the map fired";
}

TEST_F(SkinCareTest, AnotherScreenChangeCancelsTheWaitingOne) {
  RuvoButtonLayer* bar = RuvoButtonLayer::getInstance();
  bar->onNext();
  run(1.0);
  RuvoScreenManager::getInstance()->changeScene(SCENE_HOME);
  EXPECT_FALSE(bar->getIsChangePending());
  // Longer than the whole wait for the map, so a change that was not cancelled would have fired by
  // now.
  run(4.0);
  EXPECT_EQ(SCENE_HOME, RuvoScreenManager::getInstance()->getCurrentScene());
}

TEST_F(SkinCareTest, LoopsFallSilentWhenTheScreenGoesMidDragOrMidClock) {
  recordSound();
  auto loopChannel = [this](const std::string& file) {
    for (const std::string& c : mixer->calls) {
      if (c.find(" loop=1 ") != std::string::npos && c.size() >= file.size() &&
          c.compare(c.size() - file.size(), file.size(), file) == 0)
        return std::stoi(c.substr(7));
    }
    return -1;
  };
  lift("pentou", 1);
  int spray = loopChannel("pentou.mp3");
  ASSERT_GE(spray, 0);
  RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
  run(1.2);
  input().touchUp(finger);
  EXPECT_FALSE(mixer->busy[spray]) << "the spray loops on over the map";
  EXPECT_TRUE(RuvoSoundManager::getInstance()->getLoopEffects().empty());

  openScreen();
  fillSlot(MaskView::kLeft, true);
  fillSlot(MaskView::kRight, true);
  lift("shuiguo1", 5);
  release();
  run(0.8);  // the hand is turning
  int ticking = loopChannel("shizhong.mp3");
  ASSERT_GE(ticking, 0);
  ASSERT_TRUE(mixer->busy[ticking]);
  RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
  run(1.2);
  EXPECT_FALSE(mixer->busy[ticking]) << "the clock ticks on over the map";
}

TEST_F(SkinCareTest, BrokenSceneFilesGiveOneLineEachAndAScreenThatTakesTouchesSafely) {
  // Files of a folder searched before the pack shadow the pack's own.
  std::string dir = settingsDir + "/broken";
  ASSERT_EQ(0, std::system(("mkdir -p '" + dir + "'").c_str()));
  std::ofstream(dir + "/1.csb") << "{ not a scene";
  std::ofstream(dir + "/1_ui.csb") << "{ \"format\": \"scene\" ";
  Files::instance().addSearchPath(dir);
  Files::instance().purge();
  LogCapture log;
  RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
  run(1.2);
  RuvoScreenManager::getInstance()->changeScene(SCENE_MASK);
  run(2.0);
  auto linesNaming = [&log](const std::string& file) {
    int n = 0;
    for (std::size_t at = log.text().find(file); at != std::string::npos; at = log.text().find(file, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(1, linesNaming("\"1.csb\"")) << log.text();
  EXPECT_EQ(1, linesNaming("\"1_ui.csb\"")) << log.text();
  auto* broken = dynamic_cast<MaskView*>(RuvoMainLayer::getInstance()->getUINode());
  ASSERT_NE(nullptr, broken);
  EXPECT_EQ(nullptr, broken->getUINode());
  ASSERT_NE(nullptr, broken->getToolView());
  EXPECT_EQ(nullptr, broken->getToolView()->getUINode());
  for (Vec2 p : {Vec2(340, 90), Vec2(340, 600)}) {
    input().touchDown(p);
    input().touchMove(p + Vec2(0, 100));
    input().touchMove(p + Vec2(-200, 200));
    input().touchUp(p + Vec2(-200, 200));
  }
  run(1.0);
  EXPECT_EQ(SCENE_MASK, RuvoScreenManager::getInstance()->getCurrentScene());
}

}  // namespace
