// The show screen in the running game with the generated content: the
// figures dressed from the game state, the saved face stretched onto the
// mother, dragging and mirroring the figures, the sparkles (which must not
// pile up) and the balloons.
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "framework/RuvoMainLayer.h"
#include "framework/RuvoScreenManager.h"
#include "screens/makeup/MakeUpScreen.h"
#include "screens/show/ShowView.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {

class ShowTest : public GameFixture {
protected:
  ShowView* view = nullptr;
  RuvoData* data = RuvoData::getInstance();

  void enter() {
    goTo(SCENE_SHOW);
    view = dynamic_cast<ShowView*>(RuvoMainLayer::getInstance()->getUINode());
    ASSERT_NE(nullptr, view);
    ASSERT_NE(nullptr, view->getMom());
    ASSERT_NE(nullptr, view->getBaby());
  }
  Node* slot(Node* figure, const char* name) { return figure->childByName(name); }
  // A texture slot's picture, or what a holder slot holds ("" when empty).
  std::string shows(Node* figure, const char* name) {
    Node* s = slot(figure, name);
    if (!s) return "<no slot>";
    if (auto* sprite = dynamic_cast<Sprite*>(s)) return sprite->pictureFile();
    if (s->childCount() == 0) return "";
    if (s->childCount() > 1) return "<" + std::to_string(s->childCount()) + " children>";
    auto* held = dynamic_cast<Sprite*>(s->children()[0]);
    return held ? held->pictureFile() : "<not a sprite>";
  }
  // The node's box in window points.
  static Rect windowBox(const Node* n) {
    return n->worldTransform().applyToRect(Rect(0, 0, n->contentSize().width, n->contentSize().height));
  }
  std::vector<Sprite*> balloons() const {
    std::vector<Sprite*> out;
    for (Node* child : view->children()) {
      auto* s = dynamic_cast<Sprite*>(child);
      if (s && s->pictureFile().find("common/qiu") == 0) out.push_back(s);
    }
    return out;
  }
  Input& input() { return Director::instance().input(); }
  void press(Vec2 from, Vec2 to) {
    input().touchDown(from);
    for (int i = 1; i <= 10; ++i) input().touchMove(from + (to - from) * (i / 10.0f));
    input().touchUp(to);
  }
};

// Each stored item goes on at once, exactly as the dress-up screen wears
// it without effects. An item of 0 or less shows nothing where it means
// "nothing worn" (as on the dress-up screen and in the saved picture);
// hair, whose item 0 is the figure's own, keeps the scene file's.
TEST_F(ShowTest, TheFiguresWearWhatWasChosenAndOnlyThat) {
  struct Case {
    const char* what;
    void (RuvoData::*set)(int);
    int item;
    bool mom;
    const char* slotName;
    const char* expected;
    const char* slot2 = nullptr;
    const char* expected2 = nullptr;
  };
  using D = RuvoData;
  const Case cases[] = {
      {"hair 3", &D::setTouFa, 3, true, "toufa_hou", "5/1/daren/toufa_hou3.png", "toufa_qian",
       "5/1/daren/toufa_qian3.png"},
      {"hair 11: no back hair", &D::setTouFa, 11, true, "toufa_hou", "touming.png", "toufa_qian",
       "5/1/daren/toufa_qian11.png"},
      {"hair 0 keeps the scene's: her own", &D::setTouFa, 0, true, "toufa_hou", "5/1/daren/toufa_hou0.png",
       "toufa_qian", "5/1/daren/toufa_qian0.png"},
      {"baby hair 0 keeps the scene's", &D::setBabyTouFa, 0, false, "toufa_qian", "5/1/xiaohai/toufa_qian0.png"},
      {"baby hair 1", &D::setBabyTouFa, 1, false, "toufa_hou", "5/1/xiaohai/toufa_hou1.png", "toufa_qian",
       "5/1/xiaohai/toufa_qian1.png"},
      {"baby hair 8", &D::setBabyTouFa, 8, false, "toufa_hou", "5/1/xiaohai/toufa_hou8.png"},
      {"baby hair 2: no back hair", &D::setBabyTouFa, 2, false, "toufa_hou", "touming.png", "toufa_qian",
       "5/1/xiaohai/toufa_qian2.png"},
      {"dress", &D::setLianYiQun, 5, true, "dress", "5/1/daren/yifu5.png"},
      {"dress 0: none", &D::setLianYiQun, 0, true, "dress", "touming.png"},
      {"wand", &D::setShouChi, 3, true, "mozhang", "5/1/daren/mobang3.png"},
      {"wand -1: none", &D::setShouChi, -1, true, "mozhang", "touming.png"},
      {"crown", &D::setTouShi, 7, true, "toushi", "5/1/daren/toushi7.png"},
      {"earrings", &D::setErHuan, 3, true, "erhuan", "5/1/daren/erhuan3.png"},
      {"tail", &D::setYuWei, 9, true, "yuwei", "5/1/daren/yuwei9.png"},
      {"baby crown", &D::setBabyTouShi, 1, false, "toushi", "5/1/xiaohai/toushi1.png"},
      {"baby dress", &D::setBabyDress, 7, false, "dress", "5/1/xiaohai/yifu7.png"},
      {"baby dress 0: none", &D::setBabyDress, 0, false, "dress", "touming.png"},
      {"crown 0: none", &D::setTouShi, 0, true, "toushi", "touming.png"},
      {"baby tail", &D::setBabyWeiBa, 3, false, "yuwei", "5/1/xiaohai/yuwei3.png"},
  };
  recordSound();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (RuvoData::getInstance()->*c.set)(c.item);
    enter();
    Node* figure = c.mom ? view->getMom() : view->getBaby();
    EXPECT_EQ(c.expected, shows(figure, c.slotName));
    if (c.slot2) {
      EXPECT_EQ(c.expected2, shows(figure, c.slot2));
    }
    (RuvoData::getInstance()->*c.set)(0);
  }
  // All at once: no fly-ins, sparkles or dings of the dress-up screen.
  EXPECT_EQ(0, mixer->played("lingling.mp3"));
  EXPECT_EQ(0, particlesOnEffectLayer("sanhua"));
  EXPECT_EQ(int(std::size(cases)), mixer->played("hecai.mp3")) << "a cheer on every entry";
}

// A face painted while its node stood scaled by 0.8 comes back covering
// exactly the show screen's face slot, in a window of another shape.
TEST_F(ShowTest, TheSavedFaceIsStretchedOntoTheMothersFace) {
  launch(540, 700);
  // A renderer to draw the snapshot with.
  std::unique_ptr<Platform> platform = openHeadlessOutput(540, 700);
  ASSERT_TRUE(platform);
  goTo(SCENE_MAKEUP);
  auto* makeup = dynamic_cast<MakeUpScreen*>(RuvoMainLayer::getInstance()->getUINode());
  ASSERT_NE(nullptr, makeup);
  Node* face = makeup->getFace();
  ASSERT_NE(nullptr, face);
  face->setScale(0.8f);
  const Rect painted = windowBox(face);

  enter();
  RenderTexture* shot = data->getSaveFace();
  ASSERT_NE(nullptr, shot);
  Node* target = slot(view->getMom(), "face");
  ASSERT_NE(nullptr, target);
  ASSERT_EQ(1u, target->childCount());
  EXPECT_EQ(shot, target->children()[0]);
  // Where the painted face lies in the snapshot's own space (its picture is
  // the window, stretched over its content size), and so on this screen.
  float sx = shot->contentSize().width / shot->pixelWidth(), sy = shot->contentSize().height / shot->pixelHeight();
  Rect inShot(painted.origin.x * sx, painted.origin.y * sy, painted.size.width * sx, painted.size.height * sy);
  Rect shown = shot->worldTransform().applyToRect(inShot);
  Rect wanted = windowBox(target);
  EXPECT_NEAR(wanted.origin.x, shown.origin.x, 0.5);
  EXPECT_NEAR(wanted.origin.y, shown.origin.y, 0.5);
  EXPECT_NEAR(wanted.size.width, shown.size.width, 0.5);
  EXPECT_NEAR(wanted.size.height, shown.size.height, 0.5);
  EXPECT_NE(painted.size.width, wanted.size.width) << "the fixture must stretch";

  // No necklace snapshot without a visit to the play screen: the scene's
  // necklace node stays as it is.
  EXPECT_EQ(nullptr, data->getSaveXiangLian());
  EXPECT_EQ(0u, slot(view->getMom(), "xianglian")->childCount());
}

// A touch where the figures overlap takes the mother; the figures follow
// the finger one for one on screen, although their parent is scaled; a tap
// (within 10 whole points) turns one round, a second tap back; a touch
// elsewhere is not taken.
TEST_F(ShowTest, DragAndMirrorTheFigures) {
  launch(540, 816);  // the UI node stands scaled below 1
  enter();
  Node* mom = view->getMom();
  Node* baby = view->getBaby();
  ASSERT_LT(mom->parent()->scaleX(), 1.0f);

  Rect m = windowBox(mom), b = windowBox(baby);
  ASSERT_LT(b.minX(), m.maxX()) << "the scene lets the figures overlap";
  Vec2 overlap((b.minX() + m.maxX()) / 2, (std::max(m.minY(), b.minY()) + std::min(m.maxY(), b.maxY())) / 2);
  ASSERT_TRUE(m.contains(overlap) && b.contains(overlap));
  press(overlap, overlap);
  EXPECT_LT(mom->scaleX(), 0) << "the mother is taken where they overlap";
  EXPECT_GT(baby->scaleX(), 0);

  Vec2 momAt = worldPosition(mom), babyAt = worldPosition(baby);
  Vec2 grab(m.midX(), m.midY());
  press(grab, grab + Vec2(-100, 120));
  EXPECT_NEAR(momAt.x - 100, worldPosition(mom).x, 0.01);
  EXPECT_NEAR(momAt.y + 120, worldPosition(mom).y, 0.01);
  EXPECT_EQ(babyAt, worldPosition(baby));
  EXPECT_LT(mom->scaleX(), 0) << "a drag does not mirror";

  struct Tap {
    Vec2 slip;
    float sign;  // of the baby's x scale afterwards
  };
  const Tap taps[] = {{{0, 0}, -1}, {{10, -10}, 1}, {{10.9f, 0}, -1}, {{11, 0}, -1}, {{0, -11}, -1}};
  for (const Tap& t : taps) {
    SCOPED_TRACE(testing::Message() << "slip " << t.slip.x << "," << t.slip.y);
    Vec2 at = worldPosition(baby) + Vec2(0, 50);
    press(at, at + t.slip);
    EXPECT_EQ(t.sign, baby->scaleX() > 0 ? 1 : -1);
  }

  Vec2 before = worldPosition(baby);
  press(Vec2(5, 5), Vec2(100, 100));
  EXPECT_EQ(before, worldPosition(baby));
  EXPECT_EQ(nullptr, view->getClickNode());
}

// One sparkle at once, then one every 3 s at a point of the window; each
// goes when it has burnt out, so a long stay keeps no more than one.
TEST_F(ShowTest, SparklesComeEveryThreeSecondsAndGoWhenDone) {
  enter();
  step(2.75);  // the view is 2.95 s old
  EXPECT_EQ(0, particlesOnEffectLayer("daxing")) << "the first has burnt out";
  step(0.1);
  ASSERT_EQ(1, particlesOnEffectLayer("daxing"));
  for (Node* child : RuvoEffectLayer::getInstance()->children()) {
    if (auto* p = dynamic_cast<ParticleSystem*>(child)) {
      EXPECT_TRUE(Rect(0, 0, 680, 1024).contains(p->position()));
    }
  }
  int most = 0;
  for (int s = 0; s < 600; ++s) {
    step(1.0);
    most = std::max(most, particlesOnEffectLayer("daxing"));
  }
  EXPECT_EQ(1, most) << "after ten minutes";
}

// Four balloons rise at once, four 0.8 s later, each across its fifth of
// the window and gone after at most 3.7 s; they rise behind the figures,
// which the child sees whole from the first moment.
TEST_F(ShowTest, BalloonsRiseInTwoWavesBehindTheFiguresAndGo) {
  RuvoScreenManager::getInstance()->changeScene(SCENE_SHOW);
  run(0.2 + 0.3 + 0.5 + 1.0 / 60);  // the view is made
  view = dynamic_cast<ShowView*>(RuvoMainLayer::getInstance()->getUINode());
  ASSERT_NE(nullptr, view);
  std::vector<Sprite*> all = balloons();
  ASSERT_EQ(8u, all.size());
  std::vector<const Node*> order;
  drawOrder(Director::instance().runningScene(), &order);
  for (Node* figure : {view->getMom(), view->getBaby()}) {
    for (Sprite* b : all) EXPECT_LT(indexIn(order, b), firstDrawn(figure)) << "a balloon over " << figure->name();
  }
  std::vector<float> start;
  for (Sprite* b : all) start.push_back(b->position().y);
  run(0.5);
  int rising = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_LT(start[i], 0) << "starting below the window";
    rising += all[i]->position().y > start[i];
    EXPECT_FLOAT_EQ(680.0f / 5 * (i % 4 + 1), all[i]->position().x);
  }
  EXPECT_EQ(4, rising);
  run(0.4);
  for (size_t i = 4; i < all.size(); ++i) EXPECT_GT(all[i]->position().y, start[i]);
  run(3.7 - 0.9);
  EXPECT_EQ(0u, balloons().size());
}

}  // namespace
