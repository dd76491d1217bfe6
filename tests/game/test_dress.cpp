// The dress-up screen in the running game with the generated content: the
// wearing rules of both figures, item 0, fly-ins, drag-to-wear, what a
// re-entry restores, the category tray and its mother/baby switch.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "GameFixture.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "framework/RuvoMainLayer.h"
#include "framework/RuvoScreenManager.h"
#include "kit/LockRegistry.h"
#include "screens/dress/DressList.h"
#include "screens/dress/DressListIconView.h"
#include "screens/dress/DressListView.h"
#include "screens/dress/DressToolView.h"
#include "screens/dress/DressView.h"
#include "state/RuvoData.h"

using namespace engine;

namespace {

class DressTest : public GameFixture {
protected:
  DressView* view = nullptr;
  RuvoData* data = RuvoData::getInstance();

  void SetUp() override {
    GameFixture::SetUp();
    recordSound();
    // The screen's own rules, whatever the economy locks (its tests cover
    // locked items).
    LockRegistry::setInstance(nullptr);
  }

  void enter() {
    view = goTo<DressView>(SCENE_DRESS);
    ASSERT_NE(nullptr, view);
    ASSERT_NE(nullptr, view->getUINode());
    ASSERT_NE(nullptr, view->getList());
    ASSERT_NE(nullptr, view->getTool());
  }

  Node* slot(const char* wearer, const char* name) { return view->getSlot(wearer, name); }
  // The picture of a texture slot.
  std::string picture(const char* wearer, const char* name) {
    auto* s = dynamic_cast<Sprite*>(slot(wearer, name));
    return s ? s->pictureFile() : "<not a sprite>";
  }
  // What a holder slot holds: "" when empty, else its one child's picture.
  std::string held(const char* wearer, const char* name) {
    Node* holder = slot(wearer, name);
    if (!holder) return "<no slot>";
    if (holder->childCount() == 0) return "";
    if (holder->childCount() > 1) return "<" + std::to_string(holder->childCount()) + " children>";
    auto* s = dynamic_cast<Sprite*>(holder->children()[0]);
    return s ? s->pictureFile() : "<not a sprite>";
  }
  int played(const std::string& file) const { return mixer->played(file); }

  DressListView* list() { return view->getList(); }
  RuvoListIconView* icon(int i) { return list()->getIcons()[i].get(); }
  // Opens a category's list as its tray button does, after its slide-in.
  void open(DRESS_LIST which) {
    view->onAddList(which);
    step(1.0);
  }
  // The item as a tap on its icon chooses it (the icon's own click).
  void choose(DRESS_LIST which, int item) {
    open(which);
    icon(item)->onClick();
  }
  Vec2 cellCentre(int i) {
    TableView* table = list()->getTableView();
    Rect r = table->cellRect(i);
    return table->container()->toWorld(Vec2(r.midX(), r.midY()));
  }
  Node* tray(const char* name) { return view->getTool()->getUINode()->childByName(name); }
  Node* trayButton(const char* page, const char* name) {
    Node* parent = std::string(page) == "tool3" ? tray("tool3") : tray("tool")->childByName(page);
    return parent->childByName(name);
  }
  Input& input() { return Director::instance().input(); }
  void slide(Vec2 from, Vec2 to) {
    for (int i = 1; i <= 20; ++i) input().touchMove(from + (to - from) * (i / 20.0f));
  }
};

// Hair: the mother's item 11 and every baby item but 1 and 8 have no back
// hair, only a transparent sprite behind the head.
TEST_F(DressTest, HairBehindTheHeadOnlyWhereTheItemHasAny) {
  struct Case {
    DRESS_LIST list;
    int item;
    const char* wearer;
    const char* back;
    const char* front;
  };
  const Case cases[] = {
      {DRESS_TOUFA, 1, "Mom", "5/1/daren/toufa_hou1.png", "5/1/daren/toufa_qian1.png"},
      {DRESS_TOUFA, 10, "Mom", "5/1/daren/toufa_hou10.png", "5/1/daren/toufa_qian10.png"},
      {DRESS_TOUFA, 11, "Mom", "touming.png", "5/1/daren/toufa_qian11.png"},
      {DRESS_BABY_TOUFA, 1, "xiaohai", "5/1/xiaohai/toufa_hou1.png", "5/1/xiaohai/toufa_qian1.png"},
      {DRESS_BABY_TOUFA, 2, "xiaohai", "touming.png", "5/1/xiaohai/toufa_qian2.png"},
      {DRESS_BABY_TOUFA, 7, "xiaohai", "touming.png", "5/1/xiaohai/toufa_qian7.png"},
  };
  enter();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.wearer) + " hair " + std::to_string(c.item));
    int dings = played("lingling.mp3");
    choose(c.list, c.item);
    EXPECT_EQ(c.item, c.list == DRESS_TOUFA ? data->getTouFa() : data->getBabyTouFa());
    EXPECT_EQ(c.back, held(c.wearer, "toufa_hou"));
    EXPECT_EQ(c.front, held(c.wearer, "toufa_qian"));
    EXPECT_EQ(dings + 1, played("lingling.mp3")) << "a tapped item sparkles and dings";
  }
  // Baby hair 8 is beyond the list's items; stored, it still has back hair.
  data->setBabyTouFa(8);
  enter();
  EXPECT_EQ("5/1/xiaohai/toufa_hou8.png", held("xiaohai", "toufa_hou"));
  EXPECT_EQ("5/1/xiaohai/toufa_qian8.png", held("xiaohai", "toufa_qian"));
}

// Item 0 takes off, each kind of slot in its own way; the necklace is only
// recorded.
TEST_F(DressTest, ItemZeroAndTheNecklace) {
  enter();
  choose(DRESS_ERHUAN, 2);
  EXPECT_EQ("5/1/daren/erhuan2.png", held("Mom", "erhuan"));
  icon(0)->onClick();
  EXPECT_EQ(0, data->getErHuan());
  EXPECT_EQ("", held("Mom", "erhuan")) << "earring 0 removes the earrings";

  choose(DRESS_TOUSHI, 3);
  step(0.6);
  EXPECT_EQ("5/1/daren/toushi3.png", picture("Mom", "toushi"));
  int dings = played("lingling.mp3");
  icon(0)->onClick();
  step(0.6);
  EXPECT_EQ(0, data->getTouShi());
  EXPECT_EQ("touming.png", picture("Mom", "toushi")) << "head ornament 0 takes the ornament off, as stored";
  EXPECT_EQ(dings, played("lingling.mp3"));

  choose(DRESS_LIANYIQUN, 0);
  EXPECT_EQ(0, data->getLianYiQun());
  EXPECT_EQ("touming.png", picture("Mom", "dress")) << "dress 0 makes the dress transparent at once";
  choose(DRESS_MOFABANG, 0);
  EXPECT_EQ("touming.png", picture("Mom", "mozhang"));
  choose(DRESS_YUWEI, 0);
  EXPECT_EQ("", held("Mom", "yuwei"));
  choose(DRESS_BABY_DRESS, 0);
  EXPECT_EQ("touming.png", picture("xiaohai", "dress"));

  Node* mom = view->getUINode()->childByName("Mom");
  std::size_t parts = mom->childCount();
  dings = played("lingling.mp3");
  int sparkles = particlesOnEffectLayer("sanhua");
  choose(DRESS_XIANGLIAN, 3);
  step(0.6);
  EXPECT_EQ(3, data->getXiangLian());
  EXPECT_EQ(parts, mom->childCount());
  EXPECT_EQ(dings, played("lingling.mp3")) << "the necklace changes nothing here";
  EXPECT_EQ(sparkles, particlesOnEffectLayer("sanhua"));
}

// A tapped dress grows out of the finger onto the mother in 0.5 s and only
// then shows; both wand lists change the same wand.
TEST_F(DressTest, TappedItemsFlyInFromTheFinger) {
  enter();
  open(DRESS_LIANYIQUN);
  Vec2 finger = cellCentre(2);
  tap(finger);
  EXPECT_EQ(2, data->getLianYiQun());
  Node* mom = view->getUINode()->childByName("Mom");
  Node* flyer = mom->childByName("5/1/daren/yifu2.png");
  ASSERT_NE(nullptr, flyer) << "a sprite named after the final picture flies in";
  EXPECT_EQ("5/2/da/yifu_ui2.png", dynamic_cast<Sprite*>(flyer)->pictureFile());
  EXPECT_FLOAT_EQ(0, flyer->scaleX());
  Vec2 start = worldPosition(flyer);
  EXPECT_NEAR(finger.x, start.x, 0.5);
  EXPECT_NEAR(finger.y, start.y, 0.5);
  EXPECT_EQ("5/1/daren/yifu1.png", picture("Mom", "dress")) << "the dress changes when the flyer lands";
  int dings = played("lingling.mp3");
  step(0.55);
  EXPECT_EQ(nullptr, mom->childByName("5/1/daren/yifu2.png"));
  EXPECT_EQ("5/1/daren/yifu2.png", picture("Mom", "dress"));
  EXPECT_EQ(dings + 1, played("lingling.mp3"));
  EXPECT_EQ(1, particlesOnEffectLayer("sanhua"));

  choose(DRESS_SHOUCHI, 4);
  step(0.6);
  EXPECT_EQ(4, data->getShouChi());
  EXPECT_EQ("5/1/daren/mobang4.png", picture("Mom", "mozhang"));
  choose(DRESS_MOFABANG, 6);
  step(0.6);
  EXPECT_EQ(6, data->getShouChi());
  EXPECT_EQ("5/1/daren/mobang6.png", picture("Mom", "mozhang"));
}

// Which lists let an item be dragged out, and what each list is built of.
TEST_F(DressTest, ListsOfTheTwelveCategories) {
  ASSERT_EQ(12u, dressCategories().size());
  enter();
  EXPECT_FALSE(list()->visible()) << "hidden until a category is tapped";
  for (const DressCategory& c : dressCategories()) {
    SCOPED_TRACE(c.iconName);
    open(c.list);
    ASSERT_EQ(static_cast<std::size_t>(c.count), list()->getIcons().size());
    EXPECT_TRUE(list()->visible());
    EXPECT_EQ(c.draggable, list()->getIsDroped());
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(i, icon(i)->getIconNum());
      EXPECT_EQ(c.list, icon(i)->getIconStyle());
      EXPECT_EQ(c.iconName, icon(i)->getIconName());
      EXPECT_EQ(numberedPicture(c.listPrefix, i), icon(i)->getFileName());
    }
    auto* last = dynamic_cast<Sprite*>(icon(c.count - 1)->childByName("icon"));
    ASSERT_NE(nullptr, last);
    EXPECT_TRUE(last->hasPicture()) << "the content pack has the list picture";
    // The last item chosen is kept in the category's field.
    icon(c.count - 1)->onClick();
    EXPECT_EQ(c.count - 1, (data->*c.stored)());
    step(1.0);
  }
  open(static_cast<DRESS_LIST>(8));
  EXPECT_TRUE(list()->getIcons().empty()) << "any other value gives an empty list";
  EXPECT_FALSE(list()->getIsDroped());
}

// A dress let go over the background still flies onto its wearer; the
// landing comes 0.6 s later, whatever the finger does meanwhile.
TEST_F(DressTest, DragToWearOverTheBackground) {
  struct Case {
    DRESS_LIST list;
    int item;
    const char* wearer;
    const char* slot;
    const char* worn;
  };
  const Case cases[] = {
      {DRESS_LIANYIQUN, 3, "Mom", "dress", "5/1/daren/yifu3.png"},
      {DRESS_MOFABANG, 2, "Mom", "mozhang", "5/1/daren/mobang2.png"},
      {DRESS_BABY_DRESS, 3, "xiaohai", "dress", "5/1/xiaohai/yifu3.png"},
  };
  enter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.worn);
    open(c.list);
    Vec2 from = cellCentre(c.item);
    Vec2 background(40, 400);  // far from both figures, over the sea
    input().touchDown(from);
    slide(from, background);
    Node* source = icon(c.item);
    EXPECT_FALSE(source->visible()) << "the icon is hidden while its copy is dragged";
    // Held here, to see it leave the effect layer.
    Strong<Sprite> copy(list()->getDropingView());
    ASSERT_NE(nullptr, copy.get());
    input().touchUp(background);
    EXPECT_EQ(c.item, c.list == DRESS_LIANYIQUN  ? data->getLianYiQun()
                      : c.list == DRESS_MOFABANG ? data->getShouChi()
                                                 : data->getBabyDress());
    // A new touch during the flight reuses the engine's touch object.
    input().touchDown(Vec2(300, 300));
    input().touchUp(Vec2(300, 300));
    int sparkles = particlesOnEffectLayer("sanhua");
    step(0.3);
    Vec2 target = worldPosition(slot(c.wearer, c.slot));
    Vec2 at = worldPosition(copy.get());
    EXPECT_NEAR(target.x, at.x, 1);
    EXPECT_NEAR(target.y, at.y, 1);
    EXPECT_NE(c.worn, picture(c.wearer, c.slot));
    step(0.35);
    EXPECT_EQ(c.worn, picture(c.wearer, c.slot));
    EXPECT_EQ(sparkles + 1, particlesOnEffectLayer("sanhua"));
    EXPECT_EQ(nullptr, list()->getDropingView());
    EXPECT_EQ(nullptr, copy->parent()) << "the copy is gone";
    EXPECT_TRUE(source->visible()) << "the icon is back in the list";
    step(1.0);
  }
  // A pull on a list that is not draggable scrolls it and wears nothing.
  open(DRESS_TOUFA);
  Vec2 from = cellCentre(2);
  input().touchDown(from);
  slide(from, Vec2(40, from.y));
  input().touchUp(Vec2(40, from.y));
  EXPECT_EQ(nullptr, list()->getDropingView());
  EXPECT_EQ(1, data->getTouFa());
}

// Re-entering shows everything stored on both figures at once and quietly:
// hair, dresses, tails, and the ornaments, earrings and wand too.
TEST_F(DressTest, ReentryShowsEverythingStored) {
  enter();
  int dings = played("lingling.mp3");
  data->setTouFa(3);
  data->setLianYiQun(4);
  data->setYuWei(5);
  data->setBabyTouFa(2);
  data->setBabyDress(6);
  data->setBabyWeiBa(7);
  data->setTouShi(2);
  data->setErHuan(3);
  data->setShouChi(5);
  data->setBabyTouShi(4);
  enter();
  EXPECT_EQ("5/1/daren/toufa_hou3.png", held("Mom", "toufa_hou"));
  EXPECT_EQ("5/1/daren/toufa_qian3.png", held("Mom", "toufa_qian"));
  EXPECT_EQ("5/1/daren/yifu4.png", picture("Mom", "dress"));
  EXPECT_EQ("5/1/daren/yuwei5.png", held("Mom", "yuwei"));
  EXPECT_EQ("touming.png", held("xiaohai", "toufa_hou"));
  EXPECT_EQ("5/1/xiaohai/toufa_qian2.png", held("xiaohai", "toufa_qian"));
  EXPECT_EQ("5/1/xiaohai/yifu6.png", picture("xiaohai", "dress"));
  EXPECT_EQ("5/1/xiaohai/yuwei7.png", held("xiaohai", "yuwei"));
  for (const char* wearer : {"Mom", "xiaohai"}) {
    EXPECT_EQ(nullptr, view->getFlyer(slot(wearer, "toushi"))) << "nothing flies in on entry";
  }
  step(1.0);
  EXPECT_EQ(0, particlesOnEffectLayer("sanhua"));
  EXPECT_EQ(dings, played("lingling.mp3"));
  EXPECT_EQ("5/1/daren/toushi2.png", picture("Mom", "toushi"));
  EXPECT_EQ("5/1/daren/erhuan3.png", held("Mom", "erhuan"));
  EXPECT_EQ("5/1/daren/mobang5.png", picture("Mom", "mozhang"));
  EXPECT_EQ("5/1/xiaohai/toushi4.png", picture("xiaohai", "toushi"));
}

// A second choice for a slot while the first still flies in ends that
// fly-in: the slot shows what is stored, at once and after every landing
// time has passed.
TEST_F(DressTest, ALaterChoiceEndsTheFlyInUnderWay) {
  struct Case {
    DRESS_LIST list;
    int first, second;
    const char* wearer;
    const char* slotName;
    const char* firstPicture;  // the first flyer's name
    const char* expected;
  };
  const Case cases[] = {
      {DRESS_LIANYIQUN, 3, 0, "Mom", "dress", "5/1/daren/yifu3.png", "touming.png"},
      {DRESS_LIANYIQUN, 3, 5, "Mom", "dress", "5/1/daren/yifu3.png", "5/1/daren/yifu5.png"},
      {DRESS_MOFABANG, 3, 0, "Mom", "mozhang", "5/1/daren/mobang3.png", "touming.png"},
      {DRESS_TOUSHI, 5, 0, "Mom", "toushi", "5/1/daren/toushi5.png", "touming.png"},
      {DRESS_BABY_DRESS, 3, 0, "xiaohai", "dress", "5/1/xiaohai/yifu3.png", "touming.png"},
      {DRESS_BABY_TOUSHI, 3, 1, "xiaohai", "toushi", "5/1/xiaohai/toushi3.png", "5/1/xiaohai/toushi1.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstPicture + std::string(" then ") + c.expected);
    enter();
    open(c.list);
    Node* figure = view->getUINode()->childByName(c.wearer);
    icon(c.first)->onClick();
    step(0.2);
    ASSERT_NE(nullptr, figure->childByName(c.firstPicture)) << "the first choice is under way";
    icon(c.second)->onClick();
    if (c.second == 0) {
      EXPECT_EQ(c.expected, picture(c.wearer, c.slotName)) << "taking off shows at once";
    }
    EXPECT_EQ(nullptr, figure->childByName(c.firstPicture)) << "the first flyer is gone";
    step(1.0);
    EXPECT_EQ(c.expected, picture(c.wearer, c.slotName));
    EXPECT_EQ(nullptr, view->getFlyer(slot(c.wearer, c.slotName)));
  }
}

// Entering after the baby makeup marks the dress-up as reached, once.
TEST_F(DressTest, EnteringAfterTheBabyMakeupOpensTheShow) {
  enter();
  EXPECT_FALSE(data->getMapDress()) << "not before the baby makeup";
  EXPECT_FALSE(data->getMapDressFirst());
  data->setMapBabyMakeup(true);
  enter();
  EXPECT_TRUE(data->getMapDress());
  EXPECT_TRUE(data->getMapDressFirst());
  data->setMapDressFirst(false);  // the map has celebrated
  enter();
  EXPECT_FALSE(data->getMapDressFirst()) << "only the first entry celebrates";
}

// A tray part gone missing is reported when the tray is built, not again at
// every switch between the mother and the baby.
TEST_F(DressTest, ATrayWithoutItsFixedPageSwitchesQuietly) {
  enter();
  view->getTool()->getUINode()->removeChildByName("tool3");
  LogCapture log;
  for (int i = 0; i < 2; ++i) {
    tap(worldPosition(tray("baby")));
    step(1.2);
    tap(worldPosition(tray("mom")));
    step(1.2);
  }
  EXPECT_EQ(1, tray("mom")->opacity()) << "the switches still work";
  EXPECT_EQ(0, log.lines()) << log.text();
}

// The tray: category buttons on two pages and under "tool3"; the baby's
// buttons come in after "baby", and a tap or swipe on the tray then never
// brings the mother's pages back; "mom" brings them back on their page.
TEST_F(DressTest, TrayCategoriesAndTheMotherBabySwitch) {
  enter();
  DressToolView* tool = view->getTool();
  Node* pages = tray("tool");
  Node* fixed = tray("tool3");
  Node* mom = tray("mom");
  Node* baby = tray("baby");
  EXPECT_EQ(1, mom->opacity());

  struct Button {
    const char* page;
    const char* name;
    DRESS_LIST list;
  };
  auto expectOpens = [&](const Button& b) {
    SCOPED_TRACE(b.name);
    tap(worldPosition(trayButton(b.page, b.name)));
    step(0.1);
    ASSERT_FALSE(list()->getIcons().empty());
    EXPECT_EQ(b.list, icon(0)->getIconStyle());
  };
  for (const Button& b : {Button{"tool1", "hair", DRESS_TOUFA}, Button{"tool1", "toushi", DRESS_TOUSHI},
                          Button{"tool1", "earring", DRESS_ERHUAN}, Button{"tool1", "dress", DRESS_LIANYIQUN}}) {
    expectOpens(b);
  }
  // A dimmed "mom" takes no tap.
  tap(worldPosition(mom));
  step(1.2);
  EXPECT_EQ(1, mom->opacity());
  EXPECT_FLOAT_EQ(DressToolView::kAwayY, fixed->position().y);

  // Swipe the tray background (below the buttons) to page 2.
  Node* root = tool->getUINode();
  Vec2 right = root->toWorld(Vec2(660, 20));
  Vec2 middle = root->toWorld(Vec2(360, 20));
  input().touchDown(right);
  slide(right, middle);
  input().touchUp(middle);
  step(0.3);
  EXPECT_EQ(2, tool->getCurrentPage());
  for (const Button& b : {Button{"tool2", "weiba", DRESS_YUWEI}, Button{"tool2", "mofabang", DRESS_MOFABANG},
                          Button{"tool2", "neck", DRESS_XIANGLIAN}, Button{"tool2", "shouchi", DRESS_SHOUCHI}}) {
    expectOpens(b);
  }
  Vec2 page2 = pages->position();

  tap(worldPosition(baby));
  step(1.05);
  EXPECT_EQ(0u, tool->getPageDots()->childCount()) << "no page dots over the baby's buttons";
  EXPECT_EQ(1, baby->opacity());
  EXPECT_EQ(255, mom->opacity());
  EXPECT_FALSE(pages->visible());
  EXPECT_FLOAT_EQ(0, fixed->position().x);
  EXPECT_FLOAT_EQ(0, fixed->position().y);

  // A tap and swipes both ways on the tray background change nothing.
  tap(middle);
  for (auto [from, to] : {std::pair<Vec2, Vec2>(middle, right), std::pair<Vec2, Vec2>(right, middle)}) {
    input().touchDown(from);
    slide(from, to);
    input().touchUp(to);
    EXPECT_FALSE(pages->visible());
  }
  step(0.5);
  EXPECT_FALSE(pages->visible());
  EXPECT_FLOAT_EQ(DressToolView::kAwayY, pages->position().y);
  EXPECT_EQ(2, tool->getCurrentPage());
  EXPECT_EQ(0u, tool->getPageDots()->childCount());

  for (const Button& b :
       {Button{"tool3", "babyhair", DRESS_BABY_TOUFA}, Button{"tool3", "babytoushi", DRESS_BABY_TOUSHI},
        Button{"tool3", "babydress", DRESS_BABY_DRESS}, Button{"tool3", "babyweiba", DRESS_BABY_WEIBA}}) {
    expectOpens(b);
  }

  tap(worldPosition(mom));
  step(1.05);
  EXPECT_TRUE(pages->visible());
  EXPECT_FLOAT_EQ(page2.x, pages->position().x) << "back on the page it was on";
  EXPECT_FLOAT_EQ(0, pages->position().y);
  EXPECT_FLOAT_EQ(DressToolView::kAwayY, fixed->position().y);
  EXPECT_EQ(255, baby->opacity());
  EXPECT_EQ(1, mom->opacity());
  ASSERT_EQ(2u, tool->getPageDots()->childCount());
  EXPECT_EQ("common/page_c.png", dynamic_cast<Sprite*>(tool->getPageDots()->children()[1])->pictureFile())
      << "the dots show the page";
  // Paging works again.
  input().touchDown(middle);
  slide(middle, right);
  input().touchUp(right);
  step(0.3);
  EXPECT_EQ(1, tool->getCurrentPage());
}

// The switches pulse from their own size at every swap: twelve round trips,
// tapped at every phase of the pulse, leave both as big as they were.
TEST_F(DressTest, TheSwitchesKeepTheirSizeThroughManySwaps) {
  enter();
  Node* mom = tray("mom");
  Node* baby = tray("baby");
  auto largestOver = [&](Node* n, double seconds) {
    float largest = 0;
    for (int i = 0; i < int(seconds * 60); ++i) {
      frames(1);
      largest = std::max(largest, n->scaleX());
    }
    return largest;
  };
  const float momSize = mom->scaleX(), babySize = largestOver(baby, 1.2);
  ASSERT_GT(babySize, 0.5f);
  for (int trip = 0; trip < 12; ++trip) {
    SCOPED_TRACE(trip);
    step(0.13 * (trip % 4));  // somewhere in the pulse
    tap(worldPosition(baby));
    step(1.1);
    tap(worldPosition(mom));
    step(1.1);
  }
  EXPECT_NEAR(babySize, largestOver(baby, 1.2), 1e-3) << "the pulsing switch reaches its own size";
  EXPECT_NEAR(momSize, mom->scaleX(), 1e-3) << "the dimmed switch rests at its own size";
  tap(worldPosition(baby));
  step(1.1);
  EXPECT_NEAR(momSize, largestOver(mom, 1.2), 1e-3);
  EXPECT_NEAR(babySize, baby->scaleX(), 1e-3);
}

}  // namespace
