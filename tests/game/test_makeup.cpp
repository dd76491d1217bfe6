// The two makeup screens in the running game with the generated content:
// item lists and what a choice does, the tray's taps and hop hints, page
// changes, dragging tools that paint their layers, locked tools, progress
// flags, and the canvases wiped when a screen is left.
#include <algorithm>
#include <memory>
#include <string>

#include "GameFixture.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Sprite.h"
#include "framework/RuvoMainLayer.h"
#include "framework/RuvoScreenManager.h"
#include "kit/LockRegistry.h"
#include "kit/RuvoDrawManager.h"
#include "screens/makeup/BabyMakeUpView.h"
#include "screens/makeup/MakeUpView.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {

class MakeUpTest : public GameFixture {
protected:
  MakeUpScreen* view = nullptr;

  void SetUp() override {
    GameFixture::SetUp();
    recordSound();
    // The screens' own rules, whatever the economy locks (its tests cover
    // locked items); the lock test installs a registry of its own.
    LockRegistry::setInstance(nullptr);
  }

  void enter(CURRENTSCENE screen) {
    view = goTo<MakeUpScreen>(screen);
    ASSERT_NE(nullptr, view);
    ASSERT_NE(nullptr, view->getFace());
    ASSERT_NE(nullptr, view->getToolView()->getUINode());
    step(0.8);  // the tray has slid in
  }
  MakeUpTray* tray() const { return view->getToolView(); }
  MakeUpItemList* list() const { return view->getListView(); }
  Node* tool(const std::string& name) const { return tray()->findOnPages(name); }
  Node* layer(const char* name) const { return view->getFace()->childByName(name); }
  int played(const std::string& file) const { return mixer->played(file); }
  RuvoData* data() const { return RuvoData::getInstance(); }

  void showPage(int page) {
    tray()->setCurrentPage(page);
    tray()->onInitPage(true);
    step(0.3);
  }
  // Opens the list, lets it scroll in and taps the cell of item n, as the
  // table reports a finger that ends on it.
  void choose(int listValue, int n) {
    view->onAddList(listValue);
    step(0.6);
    TableView* table = list()->getTableView();
    ASSERT_NE(nullptr, table);
    TableViewCell* cell = table->cellAt(n - 1);
    // The column shows a few items at a time: scroll until item n is in view.
    for (float y = table->minContainerOffset().y; !cell && y <= table->maxContainerOffset().y; y += 16) {
      table->setContentOffset(Vec2(table->contentOffset().x, y));
      cell = table->cellAt(n - 1);
    }
    ASSERT_NE(nullptr, cell) << "item " << n << " is shown";
    list()->tableCellTouched(table, cell);
  }
  // The tray tools that are in the air a tenth of a second from now.
  std::string hopping() {
    step(0.1);
    std::string names;
    for (const TOOLPOSITION& home : tray()->getToolPositions()) {
      Node* n = tray()->findOnPages(home.name);
      if (n && n->name() != "yingzi" && n->position().y > home.position.y + 1) names += home.name + " ";
    }
    return names;
  }

  Input& in() { return Director::instance().input(); }
  // Pulls the tool up out of the tray; the drag (if accepted) is under way.
  Vec2 pullUp(Node* t) {
    Vec2 from = worldPosition(t), to = from + Vec2(0, 100);
    in().touchDown(from);
    for (int i = 1; i <= 20; ++i) in().touchMove(from + Vec2(0, 5.0f * i));
    return to;
  }
  // Where the copy being dragged shows its colour swatch (the tool's drawn
  // tip), in window points, and the copy's centre (the finger).
  Vec2 swatchOnCopy() const {
    Sprite* copy = tray()->getDropingView();
    for (Node* c : copy->children()) {
      if (dynamic_cast<Sprite*>(c)) return copy->toWorld(c->position());
    }
    ADD_FAILURE() << "the copy carries no swatch";
    return worldPosition(copy);
  }
  // Moves the finger so that the swatch on the copy passes across `target`
  // from 40 points left of it to 40 points right, then lifts it. Returns the
  // swatch's path.
  std::pair<Vec2, Vec2> rubAcross(Vec2 from, Vec2 target) {
    Vec2 offset = swatchOnCopy() - worldPosition(tray()->getDropingView());
    Vec2 start = target - offset - Vec2(40, 0);
    for (int i = 1; i <= 20; ++i) in().touchMove(from + (start - from) * (i / 20.0f));
    frames(3);
    for (int i = 1; i <= 16; ++i) {
      in().touchMove(start + Vec2(5.0f * i, 0));
      frames(1);
    }
    in().touchUp(start + Vec2(80, 0));
    step(0.1);
    return {target - Vec2(40, 0), target + Vec2(40, 0)};
  }
  const Image* canvasImage(const std::string& canvas) const {
    for (const DrawImageIcon& icon : RuvoDrawManager::getInstance()->getCanvasIcons()) {
      if (icon.name == canvas) return icon.image.get();
    }
    return nullptr;
  }
  // The middle of what a paint picture adds to a canvas (of its left half,
  // for the paints that come in pairs), in the layer's node space.
  static Vec2 featureCentre(const Image& paint, const Image& canvas, bool leftHalf) {
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < paint.height(); ++y) {
      for (int x = 0; x < (leftHalf ? paint.width() / 2 : paint.width()); ++x) {
        if (differs(paint, canvas, x, y)) sx += x, sy += y, ++n;
      }
    }
    if (n == 0) return Vec2(-1000, -1000);
    return Vec2(float(sx / n), float(paint.height() - sy / n));
  }
  static bool differs(const Image& a, const Image& b, int x, int y) {
    Color4B p = a.pixel(x, y), q = b.pixel(x, y);
    return p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a;
  }
  static int paintedPixels(const std::string& canvas) {
    for (const DrawImageIcon& icon : RuvoDrawManager::getInstance()->getCanvasIcons()) {
      if (icon.name != canvas) continue;
      const Image* img = icon.image.get();
      int n = 0;
      for (int i = 0; i < img->width() * img->height(); ++i) n += img->pixels()[i * 4 + 3] != 0;
      return n;
    }
    return -1;
  }
};

TEST_F(MakeUpTest, EyeColourShowsAtOnceWithSparkleAndBellAndNothingHops) {
  enter(SCENE_MAKEUP);
  choose(MAKEUP_TONGKONG, 7);
  EXPECT_EQ(12u, list()->getIcons().size());
  EXPECT_EQ(7, data()->getYanJing());
  EXPECT_EQ("3/1/tongkong7.png", static_cast<Sprite*>(layer("tongkong"))->pictureFile());
  EXPECT_EQ(1, particlesOnEffectLayer("sanhua"));
  EXPECT_EQ(1, played("lingling.mp3"));
  EXPECT_EQ("", hopping());

  // The baby's eye colours: eight, with the baby's own pupils.
  enter(SCENE_BABY_MAKEUP);
  choose(BABY_TONGKONG, 8);
  EXPECT_EQ(8u, list()->getIcons().size());
  EXPECT_EQ("4/2/tongkong_ui8.png", list()->getIcons()[7]->getFileName());
  EXPECT_EQ(8, data()->getYanJing());
  EXPECT_EQ("4/1/tongkong8.png", static_cast<Sprite*>(layer("tongkong"))->pictureFile());
}

TEST_F(MakeUpTest, ChoosingAnItemStoresItAndMakesItsToolHopWithTheColourOnItsFlag) {
  enter(SCENE_MAKEUP);
  struct Case {
    int list, item;
    int (RuvoData::*field)() const;
    const char* tool;
    const char* flag;
    int page;
  };
  const Case cases[] = {
      {MAKEUP_MEIMAO3, 3, &RuvoData::getMeiMao3, "meibi3", "3/3/meimao3_y3.png", 1},
      {MAKEUP_YANYING, 6, &RuvoData::getYanYing, "yanyingshua", "3/3/yanying_y6.png", 2},
      {MAKEUP_JIEMAO2, 4, &RuvoData::getJieMao2, "jiemao2", "3/3/jiemaoshua2_y4.png", 3},
      {MAKEUP_KOUHONG, 5, &RuvoData::getKouHong, "kouhong", "3/3/kouhong_5.png", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    showPage(c.page);
    choose(c.list, c.item);
    EXPECT_EQ(c.item, (data()->*c.field)());
    EXPECT_EQ(std::string(c.tool) + " ", hopping()) << "only the list's tool hops";
    EXPECT_EQ(c.flag, static_cast<Sprite*>(tool(c.tool)->childByName("flag"))->pictureFile());
  }
  // A second request for the list shown does not rebuild it.
  const RuvoListIconView* first = list()->getIcons()[0].get();
  view->onAddList(MAKEUP_KOUHONG);
  EXPECT_EQ(first, list()->getIcons()[0].get());
}

TEST_F(MakeUpTest, TapsOpenTheirListsAndHop) {
  enter(SCENE_MAKEUP);
  // The eye case: list 1 and nothing else.
  tap(worldPosition(tool("yanjinghe")));
  EXPECT_EQ(MAKEUP_TONGKONG, view->getCurrentList());
  EXPECT_EQ("", hopping());

  // A lash box: list 9, and the tool with the next tag hops once while its
  // shadow hides for 0.5 s.
  showPage(3);
  Node* box = tool("jiemaohe2");
  Node* brush = tool("jiemao2");
  ASSERT_EQ(box->tag() + 1, brush->tag());
  Node* shadow = nullptr;
  for (Node* c : brush->parent()->children()) {
    if (c->name() == "yingzi" && c->tag() == brush->tag()) shadow = c;
  }
  ASSERT_NE(nullptr, shadow);
  const Vec2 home = brush->position();
  tap(worldPosition(box));
  EXPECT_EQ(MAKEUP_JIEMAO2, view->getCurrentList());
  EXPECT_NE(255, box->color().r) << "the box flashes grey";
  EXPECT_EQ("jiemao2 ", hopping());
  EXPECT_FALSE(shadow->visible());
  step(0.45);
  EXPECT_EQ("", hopping()) << "one hop only";
  EXPECT_TRUE(shadow->visible());
  EXPECT_EQ(home, brush->position());

  // A tool: its own list, and it hops itself.
  tap(worldPosition(tool("jiemao3")));
  EXPECT_EQ(MAKEUP_JIEMAO3, view->getCurrentList());
  EXPECT_EQ("jiemao3 ", hopping());
}

TEST_F(MakeUpTest, APageChangeClosesTheBoxesAndHidesTheList) {
  enter(SCENE_MAKEUP);
  for (const char* box : {"yanjinghe", "yanyinghe", "saihonghe"}) tray()->onToolState(box, false);
  EXPECT_TRUE(tool("yanjinghe_kai")->visible());
  EXPECT_FALSE(tool("yanjinghe")->visible());
  choose(MAKEUP_JIEMAO1, 2);
  step(0.6);
  ASSERT_TRUE(list()->visible());
  showPage(2);
  for (const char* box : {"yanjinghe", "yanyinghe", "saihonghe"}) {
    SCOPED_TRACE(box);
    EXPECT_TRUE(tool(box)->visible());
    EXPECT_FALSE(tool(std::string(box) + "_kai")->visible());
  }
  EXPECT_EQ(-1, view->getCurrentList());
  EXPECT_EQ("", hopping());
  step(0.7);
  EXPECT_FALSE(list()->visible());
}

TEST_F(MakeUpTest, AHopLeavesTheBoxFramesAsTheyAreAndTheEyeCaseShadowFollowsItsBox) {
  for (bool caseShown : {true, false}) {
    SCOPED_TRACE(caseShown ? "eye case shown" : "eye case hidden");
    enter(SCENE_MAKEUP);
    Node* page = tool("yanjinghe")->parent();
    Node* eyeCase = tool("yanjinghe_kai");
    eyeCase->setVisible(caseShown);
    Node* eyeCaseShadow = Node::create();
    page->addChild(eyeCaseShadow, 0, "yanjinghe_kai_yingzi");
    eyeCaseShadow->setVisible(!caseShown);
    Node* closedCase = Node::create();
    page->addChild(closedCase, 0, "yanjinghe_guan");
    closedCase->setVisible(false);
    tool("meibi2")->setVisible(false);

    tray()->onYingzi(tool("meibi1"), true);
    step(0.6);
    EXPECT_TRUE(tool("meibi2")->visible()) << "after 0.5 s the whole page is back";
    EXPECT_EQ(caseShown, eyeCase->visible()) << "box frames keep their state";
    EXPECT_FALSE(closedCase->visible());
    EXPECT_EQ(caseShown, eyeCaseShadow->visible());
  }
}

TEST_F(MakeUpTest, DraggingAToolPaintsItsColourOnItsLayer) {
  enter(SCENE_MAKEUP);
  RuvoDrawManager* draw = RuvoDrawManager::getInstance();
  // Lipstick: a 36-pixel brush on "kouhong".
  showPage(4);
  data()->setKouHong(6);
  Vec2 at = pullUp(tool("kouhong"));
  ASSERT_NE(nullptr, tray()->getDropingView()) << "the pull became a drag";
  EXPECT_FALSE(tool("kouhong")->visible());
  EXPECT_EQ(36, draw->getRadius());
  EXPECT_EQ(DRAW_COPY, draw->getDrawType());
  EXPECT_TRUE(draw->getIsAuto());
  EXPECT_EQ(layer("kouhong"), draw->getTargetSprite());
  ASSERT_FALSE(draw->getPaintIcons().empty());
  EXPECT_EQ("3/1/kouhong6.png", draw->getPaintIcons().back().name);
  EXPECT_EQ(MAKEUP_KOUHONG, view->getCurrentList());
  EXPECT_EQ(0, paintedPixels("1/1/shenti2.png"));
  const Image* paint = draw->getPaintIcons().back().image.get();
  rubAcross(at, layer("kouhong")->toWorld(featureCentre(*paint, *canvasImage("1/1/shenti2.png"), false)));
  EXPECT_GT(paintedPixels("1/1/shenti2.png"), 100) << "the lipstick shows on the lips";
  EXPECT_GE(played("shua.mp3"), 1);
  step(0.5);
  EXPECT_TRUE(tool("kouhong")->visible()) << "back in the tray after the fly-back";

  // A brow pencil after shape 3 in list 3: a turned copy, 25 pixels.
  showPage(1);
  choose(MAKEUP_MEIMAO2, 3);
  pullUp(tool("meibi2"));
  ASSERT_NE(nullptr, tray()->getDropingView());
  EXPECT_FLOAT_EQ(-45, tray()->getDropingView()->rotation());
  EXPECT_EQ(25, draw->getRadius());
  EXPECT_EQ(layer("meimao"), draw->getTargetSprite());
  EXPECT_EQ("3/1/meimao2_3.png", draw->getPaintIcons().back().name);
  in().touchUp(Vec2(300, 600));
  step(0.6);

  // A box is never dragged.
  Node* box = tool("yanjinghe");
  pullUp(box);
  EXPECT_EQ(nullptr, tray()->getDropingView());
  EXPECT_TRUE(box->visible());
  in().touchUp(worldPosition(box));

  // Leaving and coming back shows the layers as their files have them.
  enter(SCENE_BABY_MAKEUP);
  EXPECT_EQ(0, paintedPixels("1/1/shenti2.png"));
}

// A child aims a tool by the colour at its tip: on both screens, rubbing that
// tip along the feature a tool is for paints the feature under the tip.
TEST_F(MakeUpTest, EveryToolPaintsItsFeatureUnderItsDrawnTip) {
  RuvoDrawManager* draw = RuvoDrawManager::getInstance();
  for (CURRENTSCENE screen : {SCENE_MAKEUP, SCENE_BABY_MAKEUP}) {
    enter(screen);
    for (const MakeUpTool& t : view->getLook().tools) {
      SCOPED_TRACE(std::string(t.name) + (screen == SCENE_MAKEUP ? " (mother)" : " (baby)"));
      Node* node = tool(t.name);
      ASSERT_NE(nullptr, node);
      showPage(std::stoi(node->parent()->name().substr(4)));
      (data()->*view->getLook().list(t.list)->choose)(3);  // unlike any canvas
      Vec2 at = pullUp(node);
      ASSERT_NE(nullptr, tray()->getDropingView());
      auto* paintLayer = static_cast<Sprite*>(layer(t.layer));
      const Image* canvas = canvasImage(t.canvas);
      ASSERT_NE(nullptr, canvas);
      Strong<Image> before(canvas->clone());
      Strong<Image> paint(draw->getPaintIcons().back().image.get());
      bool pair = std::string(t.layer) != "kouhong" && std::string(t.layer) != "zui";
      Vec2 centre = featureCentre(*paint, *before, pair);
      ASSERT_GT(centre.x, 0) << "the paint adds something to the canvas";
      std::pair<Vec2, Vec2> path = rubAcross(at, paintLayer->toWorld(centre));
      // Every pixel the paint changes within the brush's reach of the path
      // now shows the paint.
      Vec2 a = paintLayer->toLocal(path.first), b = paintLayer->toLocal(path.second);
      int wanted = 0, painted = 0;
      for (int y = 0; y < canvas->height(); ++y) {
        for (int x = 0; x < canvas->width(); ++x) {
          Vec2 p(float(x), float(canvas->height() - y));
          float u = std::clamp((p.x - a.x) / (b.x - a.x), 0.0f, 1.0f);
          Vec2 q = a + (b - a) * u;
          if ((p - q).length() > t.radius - 2 || !differs(*paint, *before, x, y)) continue;
          ++wanted;
          painted += !differs(*paint, *canvas, x, y);
        }
      }
      EXPECT_GT(wanted, 40) << "the path crosses the feature";
      EXPECT_GE(painted, wanted * 9 / 10) << painted << " of " << wanted << " pixels under the tip painted";
      step(0.6);
    }
  }
}

// Lipstick goes on as a child puts it on: one rub straight across the lips,
// through their middle or a little above or below it, colours them from
// edge to edge, the upper lip and the lower, with no unpainted streak left
// beside the stroke, and nothing off them.
TEST_F(MakeUpTest, OneRubAcrossTheLipsFillsThem) {
  RuvoDrawManager* draw = RuvoDrawManager::getInstance();
  for (CURRENTSCENE screen : {SCENE_MAKEUP, SCENE_BABY_MAKEUP}) {
    for (float aside : {0.0f, 0.25f, -0.25f}) {  // of the lips' height from their middle
      enter(screen);
      const MakeUpTool* lipstick = view->getLook().tool("kouhong");
      ASSERT_NE(nullptr, lipstick);
      SCOPED_TRACE(std::string(screen == SCENE_MAKEUP ? "mother" : "baby") + ", " + std::to_string(aside) +
                   " of the lips' height from their middle");
      showPage(std::stoi(tool("kouhong")->parent()->name().substr(4)));
      (data()->*view->getLook().list(lipstick->list)->choose)(5);
      Vec2 at = pullUp(tool("kouhong"));
      ASSERT_NE(nullptr, tray()->getDropingView());
      const Image* canvas = canvasImage(lipstick->canvas);
      ASSERT_NE(nullptr, canvas);
      Strong<Image> before(canvas->clone());
      Strong<Image> paint(draw->getPaintIcons().back().image.get());
      int top = canvas->height(), bottom = -1;
      for (int y = 0; y < canvas->height(); ++y) {
        for (int x = 0; x < canvas->width(); ++x) {
          if (differs(*paint, *before, x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
        }
      }
      ASSERT_GE(bottom, top) << "the lips are there to paint";
      auto* lips = static_cast<Sprite*>(layer(lipstick->layer));
      Vec2 middle = featureCentre(*paint, *before, false) + Vec2(0, aside * float(bottom - top));
      rubAcross(at, lips->toWorld(middle));
      int wanted = 0, painted = 0, off = 0;
      for (int y = 0; y < canvas->height(); ++y) {
        for (int x = 0; x < canvas->width(); ++x) {
          if (differs(*paint, *before, x, y)) {
            ++wanted;
            painted += !differs(*paint, *canvas, x, y);
          } else {
            off += differs(*before, *canvas, x, y);
          }
        }
      }
      EXPECT_GE(painted, wanted * 97 / 100) << painted << " of " << wanted << " lip pixels painted";
      EXPECT_EQ(0, off) << "pixels changed off the lips";
      step(0.6);
    }
  }
}

// The tool's picture, its swatch and its painting point agree: the swatch
// sits on the drawn tool at its far end (nothing floats apart), and the tray
// shows the tool's "flag" at the same point.
TEST_F(MakeUpTest, EveryToolsSwatchSitsOnTheEndOfItsPicture) {
  for (CURRENTSCENE screen : {SCENE_MAKEUP, SCENE_BABY_MAKEUP}) {
    enter(screen);
    for (const MakeUpTool& t : view->getLook().tools) {
      SCOPED_TRACE(std::string(t.name) + (screen == SCENE_MAKEUP ? " (mother)" : " (baby)"));
      Strong<Image> picture(Image::createFromFile(t.dragPicture));
      ASSERT_TRUE(picture);
      Vec2 tip(t.swatchPosition.x, picture->height() - t.swatchPosition.y);  // rows from the top
      Vec2 centre(picture->width() / 2.0f, picture->height() / 2.0f);
      Vec2 out = (tip - centre) * (1 / (tip - centre).length());
      float nearest = 1e9f, furthest = -1e9f;
      for (int y = 0; y < picture->height(); ++y) {
        for (int x = 0; x < picture->width(); ++x) {
          if (picture->pixel(x, y).a < 128) continue;
          Vec2 p(x + 0.5f, y + 0.5f);
          nearest = std::min(nearest, (p - tip).length());
          Vec2 d = p - centre;
          furthest = std::max(furthest, d.x * out.x + d.y * out.y);
        }
      }
      EXPECT_LT(nearest, 14) << "the swatch floats apart from the tool";
      // (bristles may reach a little round the colour they carry)
      EXPECT_LT(furthest, (tip - centre).length() + 9) << "the tool reaches past its tip";
      Node* flag = tool(t.name)->childByName("flag");
      ASSERT_NE(nullptr, flag);
      EXPECT_EQ(t.swatchPosition, flag->position());
    }
  }
}

TEST_F(MakeUpTest, EnteringShowsTheStoredEyeColour) {
  data()->setYanJing(7);
  enter(SCENE_MAKEUP);
  EXPECT_EQ("3/1/tongkong7.png", static_cast<Sprite*>(layer("tongkong"))->pictureFile());
  EXPECT_EQ(0, particlesOnEffectLayer("sanhua")) << "no sparkle for what was chosen before";
  choose(MAKEUP_TONGKONG, 5);
  enter(SCENE_BABY_MAKEUP);
  EXPECT_EQ("4/1/tongkong5.png", static_cast<Sprite*>(layer("tongkong"))->pictureFile());
  enter(SCENE_MAKEUP);
  EXPECT_EQ("3/1/tongkong5.png", static_cast<Sprite*>(layer("tongkong"))->pictureFile());
}

TEST_F(MakeUpTest, TheBabyPaintsWithTheMothersColoursAndAWideLipstick) {
  enter(SCENE_BABY_MAKEUP);
  RuvoDrawManager* draw = RuvoDrawManager::getInstance();
  showPage(2);
  choose(BABY_SAIHONG, 4);
  EXPECT_EQ(4, data()->getSaiHong());
  EXPECT_EQ("saihongshua ", hopping());
  pullUp(tool("kouhong"));
  EXPECT_EQ(25, draw->getRadius()) << "the baby's lipstick is a 25-pixel brush";
  EXPECT_EQ(layer("zui"), draw->getTargetSprite());
  EXPECT_EQ("4/1/zui1.png", draw->getPaintIcons().back().name);
  in().touchUp(Vec2(300, 600));
  step(0.6);

  enter(SCENE_MAKEUP);
  showPage(4);
  pullUp(tool("saihongshua"));
  EXPECT_EQ("3/1/saihong4.png", draw->getPaintIcons().back().name) << "the blush chosen for the baby";
  in().touchUp(Vec2(300, 600));
}

TEST_F(MakeUpTest, ProgressIsRecordedOnceAndOnlyAfterTheStepBefore) {
  // Mother makeup before skin care: nothing.
  enter(SCENE_MAKEUP);
  EXPECT_FALSE(data()->getMapMomMakeup());
  // The baby before mother makeup was recorded: nothing.
  enter(SCENE_BABY_MAKEUP);
  EXPECT_FALSE(data()->getMapBabyMakeup());

  data()->setMapMask(true);
  enter(SCENE_MAKEUP);
  EXPECT_TRUE(data()->getMapMomMakeup());
  EXPECT_TRUE(data()->getMapMomMakeupFirst());
  data()->setMapMomMakeupFirst(false);  // the map has shown the unlock
  enter(SCENE_MAKEUP);
  EXPECT_FALSE(data()->getMapMomMakeupFirst()) << "a second visit changes nothing";

  enter(SCENE_BABY_MAKEUP);
  EXPECT_TRUE(data()->getMapBabyMakeup());
  EXPECT_TRUE(data()->getMapBabyMakeupFirst());
  data()->setMapBabyMakeupFirst(false);
  enter(SCENE_BABY_MAKEUP);
  EXPECT_FALSE(data()->getMapBabyMakeupFirst());
}

// Locks the trays' lash tools by name and tag, as the registry does, and
// records what the trays ask of it.
class LashLocks : public LockRegistry {
public:
  bool getNodeIsLock(Node* node) override {
    return (node->name() == "jiemao3" && (node->tag() == 427 || node->tag() == 773)) ||
           (node->name() == "jiemao4" && node->tag() == 429);
  }
  void addNodeLock(Node* node) override { badged += getNodeIsLock(node) ? node->name() + " " : ""; }
  void onClickNodeLock(Node* node) override { clicked = node; }
  std::string badged;
  Node* clicked = nullptr;
};

TEST_F(MakeUpTest, ALockedToolWearsABadgeStartsTheUnlockAndCannotBeDragged) {
  LashLocks locks;
  LockRegistry::setInstance(&locks);
  enter(SCENE_MAKEUP);
  EXPECT_EQ("jiemao3 jiemao4 ", locks.badged) << "every node of every page is offered a badge";
  showPage(3);
  Node* locked = tool("jiemao3");
  pullUp(locked);
  EXPECT_EQ(nullptr, tray()->getDropingView());
  EXPECT_EQ(nullptr, RuvoDrawManager::getInstance()->getTargetSprite());
  EXPECT_TRUE(locked->visible());
  in().touchUp(worldPosition(locked) + Vec2(0, 100));

  tap(worldPosition(locked));
  EXPECT_EQ(locked, locks.clicked);
  EXPECT_EQ(-1, view->getCurrentList()) << "a locked tap opens no list";
  EXPECT_EQ("", hopping());

  locks.badged.clear();
  enter(SCENE_BABY_MAKEUP);
  EXPECT_EQ("jiemao3 ", locks.badged);
  LockRegistry::setInstance(nullptr);
}

}  // namespace
