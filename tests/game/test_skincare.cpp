// The skin-care screen in the running game with the generated content: the
// face's starting state and blinking, each tool's rule on the face, the
// fruit-slice step with its clock, completion, and leaving the screen
// (loops, the bar's delayed change to the map).
#include <fstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "framework/RuvoMainLayer.h"
#include "audio/RuvoSoundManager.h"
#include "engine/Files.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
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
  const char* name;
  int page;
};
// One tool of each kind, in kind order.
const TrayTool kOnePerKind[] = {{"ximianpu", 1},    {"pentou", 1},      {"maojin", 1},   {"yanshuangshua", 2},
                                {"bitie", 2},       {"niezi", 2},       {"zhenglianqi", 3}, {"mianmoshua1", 3},
                                {"shuiguo1", 5},    {"hufumian", 6},    {"haimian", 6}};

class SkinCareTest : public GameFixture {
protected:
  MaskView* view = nullptr;
  MaskToolView* tray = nullptr;
  Vec2 finger;

  void SetUp() override {
    GameFixture::SetUp();
    // The screen's own rules, whatever the economy locks (its tests cover
    // locked items); the lock test installs a registry of its own.
    LockRegistry::setInstance(nullptr);
    openScreen();
  }

  void openScreen() {
    RuvoScreenManager::getInstance()->changeScene(SCENE_MASK);
    run(2.0);  // loading, then the tray's slide-in
    view = MaskView::MaskViewInstance;
    tray = MaskToolView::MaskToolViewInstance;
    ASSERT_NE(nullptr, view);
    ASSERT_NE(nullptr, tray);
    ASSERT_EQ(view, RuvoMainLayer::getInstance()->getUINode());
    ASSERT_NE(nullptr, view->getUINode());
    ASSERT_NE(nullptr, tray->getUINode());
  }

  Node* face(const char* path) { return view->getFaceNode(path); }
  Node* clock() { return tray->getUINode()->childByName("biao"); }
  Node* trayTool(const std::string& name) {
    for (Node* page : tray->getUINode()->childByName("tool")->children()) {
      if (Node* n = page->childByName(name)) return n;
    }
    return nullptr;
  }
  void showPage(int page) {
    tray->setCurrentPage(page);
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
  // Where the finger must be for the copy's point (fromLeft, fromTop) of its
  // picture to lie on the target.
  Vec2 fingerFor(Vec2 target, float fromLeft, float fromTop) {
    Sprite* copy = tray->getDropingView();
    Size s = copy->contentSize();
    return Vec2(target.x + (s.width * 0.5f - fromLeft) * copy->scaleX(),
                target.y - (s.height * 0.5f - fromTop) * copy->scaleY());
  }
  // A whole drag that only lifts the tool and lets it go in the air.
  void dragAndLetGo(const TrayTool& tool) {
    lift(tool.name, tool.page);
    moveTo(Vec2(620, 960));
    release();
    run(0.6);
  }
  void placeSlice(const char* slice, const char* slot) {
    lift(slice, 5);
    moveTo(worldPosition(face(slot)));
    release();
  }
  static int copies() {
    int n = 0;
    for (Node* c : RuvoEffectLayer::getInstance()->children()) n += c->tag() == RuvoDropView::kDropingTag || c->tag() == RuvoDropView::kFlyingTag ? 1 : 0;
    return n;
  }
};

TEST_F(SkinCareTest, StartsDirtyWithEmptySlotsNoDropsAndTheClockHidden) {
  EXPECT_EQ(1, face("bitie")->opacity());
  EXPECT_EQ(1, face("shuiguoleft")->opacity());
  EXPECT_EQ(1, face("shuiguoright")->opacity());
  for (Node* drop : face("shuizhu")->children()) EXPECT_EQ(1, drop->opacity()) << drop->name();
  EXPECT_EQ(255, face("lian/zanwu")->opacity());
  EXPECT_FALSE(clock()->visible());
  EXPECT_EQ(0, clock()->scaleX());
  EXPECT_EQ(std::vector<bool>(11, false), tray->getToolUsed());
}

TEST_F(SkinCareTest, EyesBlinkUnlessHeldShutAndAPageChangeOpensThem) {
  Node* open = face("lian/yanjing");
  Node* shut = face("biyan");
  // The loop opens them for 2.0 s and shuts them for 0.1 s.
  int shutFrames = 0;
  for (int i = 0; i < 126; ++i) {  // 2.1 s
    frames(1);
    EXPECT_NE(open->visible(), shut->visible());
    shutFrames += shut->visible() ? 1 : 0;
  }
  EXPECT_GE(shutFrames, 5);
  EXPECT_LE(shutFrames, 7);

  view->onCloseEye(true);
  for (int i = 0; i < 300; ++i) {
    frames(1);
    ASSERT_TRUE(shut->visible()) << "opened after " << i << " frames while held shut";
    ASSERT_FALSE(open->visible());
  }
  view->onCloseEye(false);
  EXPECT_TRUE(open->visible());
  EXPECT_FALSE(shut->visible());

  view->onCloseEye(true);
  showPage(2);
  EXPECT_FALSE(view->getEyesClosed());
  EXPECT_TRUE(open->visible());
}

TEST_F(SkinCareTest, TwentySprayedMovesFadeTheDirtAndTheTwentyFirstChangesNothing) {
  Node* dirt = face("lian/zanwu");
  lift("pentou", 1);
  // Over the forehead, where no drop lies.
  Vec2 a = fingerFor(Vec2(250, 840), 30, 80), b = fingerFor(Vec2(430, 840), 30, 80);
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
  release();
}

TEST_F(SkinCareTest, SprayedDropsAppearAndTheTowelWipesThem) {
  Node* drops = face("shuizhu");
  Node* trickling = drops->childByName("lianshi");
  ASSERT_NE(nullptr, trickling);
  lift("pentou", 1);
  moveTo(fingerFor(worldPosition(trickling), 30, 80));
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

  lift("maojin", 1);
  Sprite* towel = tray->getDropingView();
  moveTo(fingerFor(worldPosition(trickling), towel->contentSize().width * 0.5f, 0));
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
    slot->setOpacity(1);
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
  EXPECT_EQ(1, copies());
  release();
  run(0.6);
  EXPECT_EQ(0, copies()) << "the slice flies back to the tray";
  EXPECT_EQ(1, face("shuiguoright")->opacity());
}

TEST_F(SkinCareTest, TheClockRunsOnlyAtADragEndOnPageFiveAndThenTheSlicesComeOff) {
  face("shuiguoleft")->setOpacity(255);
  face("shuiguoright")->setOpacity(255);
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
  moveTo(fingerFor(zone1, 10, 10));
  release();
  run(0.6);
  EXPECT_EQ(255, circles->opacity()) << "one zone is not enough";
  EXPECT_EQ(nullptr, RuvoDrawManager::getInstance()->getTargetSprite()) << "the stroke outlived its drag";

  lift("yanshuangshua", 2);
  moveTo(fingerFor(zone2, 10, 10));
  release();
  EXPECT_EQ(1, circles->opacity());
  run(0.6);
  EXPECT_EQ(255, cream->opacity());
  EXPECT_EQ(MaskToolView::kCreamCanvas, cream->pictureFile());

  // The flags were used up: one zone again does not count twice.
  circles->setOpacity(255);
  lift("yanshuangshua", 2);
  moveTo(fingerFor(zone1, 10, 10));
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

  lift("bitie", 2);
  moveTo(fingerFor(worldPosition(worn), 10, 10));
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
  moveTo(fingerFor(worldPosition(hair), 10, 10));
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

TEST_F(SkinCareTest, PaintingToolsPaintTheMaskLayerAndTheCottonPadWashesIt) {
  auto* mask = dynamic_cast<Sprite*>(face("lian/mianmo"));
  Vec2 cheek = worldPosition(face("lian")) + Vec2(-110, -60);
  lift("mianmoshua2", 3);
  moveTo(fingerFor(cheek, 10, 10));
  moveTo(fingerFor(cheek + Vec2(20, 0), 10, 10));
  run(0.1);
  EXPECT_NE(MaskToolView::kMaskCanvas, mask->pictureFile()) << "no paint reached the layer";
  const Image* canvas = RuvoDrawManager::getInstance()->getInitImage();
  ASSERT_NE(nullptr, canvas);
  Vec2 p = mask->toLocal(cheek);
  EXPECT_GT(canvas->pixel(static_cast<int>(p.x), canvas->height() - static_cast<int>(p.y)).a, 0);
  release();
  run(0.6);

  lift("hufumian", 6);
  moveTo(cheek);
  release();
  run(0.6);
  EXPECT_EQ(255, mask->opacity());
  EXPECT_EQ(MaskToolView::kMaskCanvas, mask->pictureFile());
}

TEST_F(SkinCareTest, TappedJarLightsUpAndItsToolHopsWithItsShadowHiddenForHalfASecond) {
  showPage(3);
  Node* jar = trayTool("mianmo2");
  Node* brush = trayTool("mianmoshua2");
  Node* shadow = nullptr;
  for (Node* c : jar->parent()->children()) {
    if (c->name() == "yingzi" && c->tag() == brush->tag()) shadow = c;
  }
  ASSERT_NE(nullptr, shadow);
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
  Node* packet = tray->getUINode()->childByName("tool")->childByName("tool10");
  tap(worldPosition(packet->childByName("mianmo_off")));
  EXPECT_FALSE(packet->childByName("mianmo_off")->visible());
  EXPECT_TRUE(packet->childByName("mianmo_on")->visible());
  run(0.55);
  EXPECT_FLOAT_EQ(1.0f, packet->childByName("mianmopu")->scaleX());
  EXPECT_EQ(255, packet->childByName("mianmopu")->opacity());
}

class LockEveryMaskBrush : public LockRegistry {
public:
  bool getNodeIsLock(Node* node) override { return node->name().rfind("mianmoshua", 0) == 0; }
  void onClickNodeLock(Node* node) override { clicked.push_back(node->name()); }
  std::vector<std::string> clicked;
};

TEST_F(SkinCareTest, ALockedToolOpensTheLockFlowAndCannotBeDragged) {
  LockEveryMaskBrush locks;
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
  EXPECT_FALSE(tray->getToolUsed()[7]);
  LockRegistry::setInstance(nullptr);
}

TEST_F(SkinCareTest, AllElevenKindsCompleteTheActivityAndEveryLaterDragEndSaysSoAgain) {
  ImageMenuItem* next = RuvoButtonLayer::getInstance()->nextButton;
  ASSERT_NE(nullptr, next);
  for (std::size_t i = 0; i + 1 < std::size(kOnePerKind); ++i) dragAndLetGo(kOnePerKind[i]);
  EXPECT_FALSE(next->visible());
  EXPECT_FALSE(RuvoData::getInstance()->getMapMask());

  dragAndLetGo(kOnePerKind[10]);
  EXPECT_TRUE(next->visible());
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

  run(1.7);
  EXPECT_EQ(SCENE_MAP, screens->getCurrentScene());
  EXPECT_FALSE(bar->getIsChangePending());
  run(1.1);
  screens->changeScene(SCENE_MASK);  // the player picks skin care again at once
  run(3.0);
  EXPECT_EQ(SCENE_MASK, screens->getCurrentScene()) << "a second change to the map fired";
}

TEST_F(SkinCareTest, AnotherScreenChangeCancelsTheWaitingOne) {
  RuvoButtonLayer* bar = RuvoButtonLayer::getInstance();
  bar->onNext();
  run(1.0);
  RuvoScreenManager::getInstance()->changeScene(SCENE_HOME);
  EXPECT_FALSE(bar->getIsChangePending());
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
  face("shuiguoleft")->setOpacity(255);
  face("shuiguoright")->setOpacity(255);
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
  MaskView* broken = MaskView::MaskViewInstance;
  ASSERT_NE(nullptr, broken);
  EXPECT_EQ(nullptr, broken->getUINode());
  ASSERT_NE(nullptr, MaskToolView::MaskToolViewInstance);
  EXPECT_EQ(nullptr, MaskToolView::MaskToolViewInstance->getUINode());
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
