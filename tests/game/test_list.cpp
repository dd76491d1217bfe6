// The item list: drag-out thresholds, taps with their tint, locked icons,
// cell sizes and rebuilt cells, sliding out and in, the scroll-in, what
// happens when something lies over the screen, a rebuild under the finger
// and cancelled touches.
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "KitFixture.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/RuvoReaderManager.h"
#include "framework/RuvoScreenManager.h"
#include "framework/RuvoUiLayer.h"
#include "kit/LockRegistry.h"
#include "kit/RuvoListView.h"

using namespace engine;

namespace {

// Stands in for a real item and records two things the tests read back: how many icons are alive,
// and the numbers of those clicked, in order. Both are static, so they cover the icons of every
// list in the program. SetUp clears the clicks but not the count, so checks on the count rely on
// earlier icons having been destroyed.
class TestIcon : public RuvoListIconView {
public:
  RUVO_CREATE_FUNC(TestIcon)
  TestIcon() { ++alive; }
  void onClick() override { clicks.push_back(getIconNum()); }
  static int alive;
  static std::vector<int> clicks;

protected:
  ~TestIcon() override { --alive; }
};
int TestIcon::alive = 0;
std::vector<int> TestIcon::clicks;

// Locks the pairs it is given, badges them, and records the lock calls.
class FakeLocks : public LockRegistry {
public:
  // A lock is matched by the name and number pair, not by the icon object, so a rebuilt icon with
  // the same pair is locked again. The badge gets the child name "lock_ad_buy", by which the tests
  // find it.
  void addIconLock(RuvoListIconView* icon) override {
    if (!locked.count({icon->getIconName(), icon->getIconNum()})) return;
    icon->setIsLock(true);
    Node* badge = Node::create();
    icon->addChild(badge, 0, "lock_ad_buy");
  }
  void onClickIconLock(RuvoListIconView* icon) override { opened.push_back(icon); }
  void changeLockPng(Node* badge) override { refreshed.push_back(badge); }

  std::set<std::pair<std::string, int>> locked;
  // Both records hold borrowed pointers. They serve for comparing identity and keep neither icons
  // nor badges alive.
  std::vector<RuvoListIconView*> opened;
  std::vector<Node*> refreshed;
};

// A list as the screens build theirs; dragged-out items fly home.
class TestList : public RuvoListView {
public:
  explicit TestList(std::string sceneFile) : scene(std::move(sceneFile)) {}
  static TestList* create(const std::string& scene = "kit/list.csb") { return makeObject<TestList>(scene); }

  // Puts the scene's root under the list and registers it as the UI node. If the scene can't be
  // loaded, the UI node stays unset, which makeList checks right after create.
  void onRun() override {
    Node* ui = RuvoReaderManager::getNodeFromStudio(scene, ALIGN_LEFT_BOTTOM, SCALE_SMALL);
    if (!ui) return;
    setUINode(ui);
    addChild(ui);
  }
  // Icons numbered from 1 (or the numbers given), all named "kit".
  void fill(int n, LIST_DIRECTION dir = LIST_VERTICAL, const std::string& file = "kit/icon.png",
            std::vector<int> numbers = {}) {
    // Strong references hold the new icons while the batch is being put together, before the list
    // receives it.
    std::vector<Strong<RuvoListIconView>> items;
    for (int i = 0; i < n; ++i) {
      TestIcon* icon = TestIcon::create();
      icon->setIconName("kit");
      // Given numbers are used by position and the rest fall back to i + 1. With n = 3 and {-1, 2,
      // 3} the first icon gets -1; with no numbers the icons are 1, 2 and 3.
      icon->setIconNum(i < static_cast<int>(numbers.size()) ? numbers[i] : i + 1);
      icon->setIconStyle(7);
      icon->setListView(this);
      icon->addFile(file);
      items.emplace_back(icon);
    }
    // The table is built first, then the list is shown, then the scroll-in starts. A caller that
    // looks at the table straight after fill therefore sees the start of the scroll-in, not its
    // resting place.
    addIconView(items, dir);
    onListVisible(true);
    onRunEndSlideStart();
  }
  // Logs the start, names the icon as the node being dragged and makes the flying copy from the
  // icon's current picture file.
  void onDropListBegan(Touch* touch, RuvoListIconView* icon) override {
    events.push_back("began " + std::to_string(icon->getIconNum()));
    setDropNode(icon);
    onDropBegin(touch, icon->getFileName().c_str(), false, false);
  }
  void onDropListMoved(Touch* touch, RuvoListIconView*) override { onDropMove(touch); }
  // A null icon is written as "ended null" instead of being dereferenced, so such an end would
  // show up in the event list. The pointer is also kept, because a number can't tell an old icon
  // from its rebuilt twin.
  void onDropListEnded(Touch* touch, RuvoListIconView* icon) override {
    events.push_back(icon ? "ended " + std::to_string(icon->getIconNum()) : "ended null");
    endedIcon = icon;
    onDropEnd(touch);
  }
  // The copy flies back instead of vanishing at once, which is why the tests run half a second
  // before they expect copies() to be 0.
  void onDropEndCallBack(Touch*) override { onDropEndViewFlyEffect(true); }

  // The pointer is borrowed from the list's current icons. After another fill the same index gives
  // a different object.
  RuvoListIconView* icon(std::size_t i) const { return getIcons()[i].get(); }
  // Window point at the middle of cell i as it lies now.
  Vec2 cellCentre(std::size_t i) const {
    // The cell's rectangle lies in the scrolled container, so it goes through the container's
    // toWorld. The result holds only for the present scroll offset and has to be asked for again
    // after scrolling.
    Rect r = getTableView()->cellRect(i);
    return getTableView()->container()->toWorld(Vec2(r.midX(), r.midY()));
  }

  std::string scene;
  std::vector<std::string> events;
  RuvoListIconView* endedIcon = nullptr;
};

class ListTest : public KitFixture {
protected:
  FakeLocks locks;
  TestList* list = nullptr;

  void SetUp() override {
    KitFixture::SetUp();
    LockRegistry::setInstance(&locks);
    TestIcon::clicks.clear();
  }
  void TearDown() override {
    list = nullptr;
    KitFixture::TearDown();
    LockRegistry::setInstance(nullptr);
  }
  // Every launch installs the game's own lock registry: put the fake back.
  void relaunch(float width, float height) {
    KitFixture::relaunch(width, height);
    LockRegistry::setInstance(&locks);
  }
  // A filled list on the test screen after its 0.5 s scroll-in.
  void makeList(int n, LIST_DIRECTION dir = LIST_VERTICAL, bool droped = true) {
    list = TestList::create();
    ASSERT_NE(nullptr, list);
    ASSERT_NE(nullptr, list->getUINode());
    list->setIsDroped(droped);
    screen->addChild(list);
    list->fill(n, dir);
    ASSERT_NE(nullptr, list->getTableView());
    run(0.5);
  }
  static Color3B tint(RuvoListIconView* icon) { return icon->childByName("icon")->color(); }
};

const Color3B kGrey(166, 166, 166);

}  // namespace

// The limit is strict: 60 points don't drag out, 61 do. A vertical list accepts a pull to either
// side, while a horizontal one accepts only an upward pull. A locked item, a negative number or a
// list with drag-out switched off refuses even 80 points.
TEST_F(ListTest, APullOfMoreThanSixtyPointsAcrossTheScrollDragsAnItemOut) {
  struct Case {
    const char* what;
    LIST_DIRECTION dir;
    Vec2 pull;
    bool droped = true;
    bool locked = false;
    int number = 1;
    bool betweenCells = false;
    bool dragsOut = false;
  };
  const Case cases[] = {
      {"vertical, 61 to the right", LIST_VERTICAL, {61, 0}, true, false, 1, false, true},
      {"vertical, 60 to the right", LIST_VERTICAL, {60, 0}, true, false, 1, false, false},
      {"vertical, 61 to the left", LIST_VERTICAL, {-61, 0}, true, false, 1, false, true},
      {"vertical, list without drag-out", LIST_VERTICAL, {80, 0}, false, false, 1, false, false},
      {"vertical, locked item", LIST_VERTICAL, {80, 0}, true, true, 1, false, false},
      {"vertical, negative item number", LIST_VERTICAL, {80, 0}, true, false, -1, false, false},
      {"vertical, touch between cells", LIST_VERTICAL, {80, 0}, true, false, 1, true, false},
      {"horizontal, 61 upward", LIST_HORIZONTAL, {0, 61}, true, false, 1, false, true},
      {"horizontal, 60 upward", LIST_HORIZONTAL, {0, 60}, true, false, 1, false, false},
      {"horizontal, 61 downward", LIST_HORIZONTAL, {0, -61}, true, false, 1, false, false},
      {"horizontal, 61 sideways", LIST_HORIZONTAL, {61, 0}, true, false, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    relaunch(680, 1024);
    if (c.locked) locks.locked.insert({"kit", c.number});
    list = TestList::create();
    list->setIsDroped(c.droped);
    screen->addChild(list);
    list->fill(3, c.dir, "kit/icon.png", {c.number, 2, 3});
    run(0.5);
    // Three 100-point cells leave the lowest quarter of the vertical area empty.
    Vec2 start = c.betweenCells ? Vec2(600, 350) : list->cellCentre(0);
    down(start);
    // The touched icon is set on touch down even where a drag-out will be refused, as with the
    // locked item. Only the touch between cells leaves it null.
    EXPECT_EQ(c.betweenCells ? nullptr : list->icon(0), list->getTouchedIcon());
    slide(start, start + c.pull);
    EXPECT_EQ(c.dragsOut ? 1 : 0, copies());
    Vec2 last = start + c.pull;
    if (c.dragsOut) {
      // The finger goes on to one and a half times the pull, for example from 61 to 91.5 points,
      // to show that the copy keeps up after the drag has begun.
      last = start + c.pull * 1.5f;
      slide(start + c.pull, last);
      EXPECT_EQ(last, list->getDropingView()->position()) << "the copy follows the finger";
    }
    up(last);
    std::vector<std::string> expected;
    if (c.dragsOut) expected = {"began " + std::to_string(c.number), "ended " + std::to_string(c.number)};
    EXPECT_EQ(expected, list->events);
    EXPECT_TRUE(TestIcon::clicks.empty()) << "a pull is never a tap";
    EXPECT_TRUE(locks.opened.empty());
    // Time for the copy to fly home. Afterwards no copy may remain and the item in the list must
    // be visible again.
    run(0.5);
    EXPECT_EQ(0, copies());
    EXPECT_TRUE(list->icon(0)->visible());
    // The fake belongs to the fixture and outlives relaunch. Left in place, the pair from the
    // locked case would also lock item 1 in the following cases.
    locks.locked.clear();
  }
}

// Twelve 100-point cells make 1200 points in a 400-point area, so there is room to scroll. The
// table rests at its minimum offset with the top shown, and an upward swipe raises that offset.
// The 150-point swipe must move it by more than 100, which leaves some slack.
TEST_F(ListTest, AVerticalSwipeScrollsTheTable) {
  makeList(12);
  TableView* table = list->getTableView();
  ASSERT_EQ(table->minContainerOffset(), table->contentOffset()) << "the top is shown";
  float before = table->contentOffset().y;
  Vec2 start = list->cellCentre(1);
  down(start);
  slide(start, start + Vec2(0, 150));
  EXPECT_GT(table->contentOffset().y, before + 100);
  up(start + Vec2(0, 150));
  EXPECT_TRUE(list->events.empty());
  EXPECT_TRUE(TestIcon::clicks.empty());
}

// Indexes count from 0 and item numbers from 1, so tapping cell 2 records item 3. Item 4 in cell 3
// is the locked one.
TEST_F(ListTest, TapsSelectAndTintAndLockedItemsGoToTheLockRegistry) {
  locks.locked.insert({"kit", 4});
  makeList(5);
  ASSERT_TRUE(list->icon(3)->getIsLock());
  ASSERT_NE(nullptr, list->icon(3)->childByName("lock_ad_buy"));

  tap(list->cellCentre(2));
  EXPECT_EQ(std::vector<int>{3}, TestIcon::clicks);
  // All five icons are checked after each tap, because the old selection must turn white as well
  // as the new one grey.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(i == 2 ? kGrey : Color3B::white(), tint(list->icon(i))) << i;

  tap(list->cellCentre(0));
  EXPECT_EQ((std::vector<int>{3, 1}), TestIcon::clicks);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(i == 0 ? kGrey : Color3B::white(), tint(list->icon(i))) << i;

  tap(list->cellCentre(3));
  EXPECT_EQ((std::vector<int>{3, 1}), TestIcon::clicks) << "a locked item is never applied";
  ASSERT_EQ(1u, locks.opened.size());
  EXPECT_EQ(list->icon(3), locks.opened[0]);
  // The locked tap leaves the grey tint on item 1, the last item that was really chosen.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(i == 0 ? kGrey : Color3B::white(), tint(list->icon(i))) << i;
}

// Named by their place, item0 first: a tap at the named icon's centre
// selects that item; listed again, an icon takes its new place's name; a
// name of an icon's own stays.
TEST_F(ListTest, IconsAreNamedByTheirPlaceInTheList) {
  makeList(4);
  Node* scene = Director::instance().runningScene();
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ("item" + std::to_string(i), list->icon(i)->name()) << i;
  Node* second = scene->findDescendant("item1");
  ASSERT_EQ(list->icon(1), second);
  tap(second->toWorld(Vec2(second->contentSize().width * 0.5f, second->contentSize().height * 0.5f)));
  EXPECT_EQ(std::vector<int>{2}, TestIcon::clicks);

  list->fill(2, LIST_VERTICAL, "kit/icon.png", {7, 9});
  run(0.5);
  EXPECT_EQ("item0", list->icon(0)->name());
  EXPECT_EQ("item1", list->icon(1)->name());
  EXPECT_EQ(9, dynamic_cast<RuvoListIconView*>(scene->findDescendant("item1"))->getIconNum());

  std::vector<Strong<RuvoListIconView>> again = {list->getIcons()[1], list->getIcons()[0]};
  again[1]->setName("own");
  list->addIconView(again, LIST_VERTICAL);
  EXPECT_EQ("item0", again[0]->name());
  EXPECT_EQ("own", again[1]->name());
}

TEST_F(ListTest, IconPicturesAndCellSizes) {
  TestIcon* icon = TestIcon::create();
  icon->addFile("kit/icon.png");
  EXPECT_EQ("kit/icon.png", icon->getFileName());
  EXPECT_EQ(Vec2(0.5f, 0.5f), icon->anchor());
  EXPECT_FLOAT_EQ(76.8f, icon->contentSize().width);
  EXPECT_FLOAT_EQ(76.8f, icon->contentSize().height);
  Node* picture = icon->childByName("icon");
  ASSERT_NE(nullptr, picture);
  // 38.4 is half of 76.8, so the picture sits in the middle of its icon.
  EXPECT_FLOAT_EQ(38.4f, picture->position().x);
  EXPECT_FLOAT_EQ(38.4f, picture->position().y);
  icon->addFile("kit/float.png");
  EXPECT_EQ(1u, icon->childCount()) << "a second picture is layered inside the first";
  ASSERT_EQ(1u, picture->childCount());
  EXPECT_FLOAT_EQ(38.4f, picture->children()[0]->position().x);
  EXPECT_FLOAT_EQ(38.4f, picture->children()[0]->position().y);
  // The name reported is that of the last file added, although the first picture is still the
  // outer one.
  EXPECT_EQ("kit/float.png", icon->getFileName());

  struct Case {
    LIST_DIRECTION dir;
    const char* file;
    Size cell;
  };
  // quyu is 160 x 400; 60-point pictures make 76.8-point icons, 100-point
  // pictures 128-point ones.
  const Case cases[] = {
      {LIST_VERTICAL, "kit/icon.png", {160, 100}},
      {LIST_VERTICAL, "kit/bigicon.png", {160, 128}},
      {LIST_HORIZONTAL, "kit/icon.png", {100, 400}},
      {LIST_HORIZONTAL, "kit/bigicon.png", {128, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << (c.dir == LIST_VERTICAL ? " vertical" : " horizontal"));
    TestList* l = TestList::create();
    screen->addChild(l);
    l->fill(2, c.dir, c.file);
    // Across the scroll direction a cell spans the whole area, and along it the cell measures at
    // least 100 points: a 76.8-point icon gets 100, a 128-point icon gets 128.
    Size s = l->tableCellSizeForIndex(l->getTableView(), 1);
    EXPECT_FLOAT_EQ(c.cell.width, s.width);
    EXPECT_FLOAT_EQ(c.cell.height, s.height);
    TableViewCell* cell = l->getTableView()->cellAt(0);
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ(cell, l->icon(0)->parent());
    EXPECT_EQ(Vec2(c.cell.width * 0.5f, c.cell.height * 0.5f), l->icon(0)->position());
    // The cases share one screen, so each list is removed before the next is added.
    l->removeFromParent();
  }
}

// Icons outlive the cells that show them: scrolling away drops the cell, and scrolling back puts
// the same icon object into a cell again. The position (80, 50) is the middle of a 160 x 100 cell.
TEST_F(ListTest, ACellScrolledOutAndBackShowsTheSameIconCentred) {
  locks.locked.insert({"kit", 1});
  makeList(12);
  TableView* table = list->getTableView();
  RuvoListIconView* first = list->icon(0);
  Node* badge = first->childByName("lock_ad_buy");
  ASSERT_NE(nullptr, badge);
  // Counts refreshes of this one badge, so that calls for other badges can't affect the result.
  auto refreshes = [&] {
    int n = 0;
    for (Node* b : locks.refreshed) n += b == badge ? 1 : 0;
    return n;
  };
  int before = refreshes();
  EXPECT_GT(before, 0) << "a badge is refreshed whenever its icon gets a cell";

  table->setContentOffset(table->maxContainerOffset());
  EXPECT_EQ(nullptr, table->cellAt(0));
  table->setContentOffset(table->minContainerOffset());
  TableViewCell* cell = table->cellAt(0);
  ASSERT_NE(nullptr, cell);
  EXPECT_EQ(first, list->icon(0));
  EXPECT_EQ(cell, first->parent());
  EXPECT_EQ(Vec2(80, 50), first->position());
  // Exactly one more refresh is allowed, for the one time the icon was given a cell again.
  EXPECT_EQ(before + 1, refreshes());
}

// The way out is one background width to the right for a vertical list and one background height
// down for a horizontal one. It grows with the screen: at 1020 x 1536 the scale is 1.5, so 160
// points become 240.
TEST_F(ListTest, HidingMovesTheListOutByItsBackgroundAndShowingBringsItBack) {
  struct Case {
    float width, height;
    LIST_DIRECTION dir;
    Vec2 out;
  };
  // The background is 160 x 800 design points.
  const Case cases[] = {
      {680, 1024, LIST_VERTICAL, {160, 0}},
      {1020, 1536, LIST_VERTICAL, {240, 0}},
      {680, 1024, LIST_HORIZONTAL, {0, -800}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    relaunch(c.width, c.height);
    makeList(3, c.dir);
    Node* ui = list->getUINode();
    Vec2 home = list->getHomePosition();
    ASSERT_EQ(Vec2(0, 0), home);

    list->onListVisible(false);
    frames(6);
    EXPECT_EQ(home, ui->position()) << "it waits 0.1 s";
    // Six frames make 0.1 s, so the slide's 30 frames last 0.5 s. The check after 29 and the one
    // after the last frame pin its length exactly, and the list stays visible until the slide has
    // ended.
    frames(29);
    EXPECT_NE(home + c.out, ui->position());
    EXPECT_TRUE(list->visible());
    frames(1);
    EXPECT_EQ(home + c.out, ui->position());
    EXPECT_FALSE(list->visible());

    list->onListVisible(true);
    EXPECT_TRUE(list->visible());
    // Showing has no waiting time: the list is visible at once and is home after 30 frames.
    frames(29);
    EXPECT_NE(home, ui->position());
    frames(1);
    EXPECT_EQ(home, ui->position());
  }
}

TEST_F(ListTest, TheTableScrollsInOverHalfASecond) {
  for (LIST_DIRECTION dir : {LIST_VERTICAL, LIST_HORIZONTAL}) {
    SCOPED_TRACE(dir == LIST_VERTICAL ? "vertical" : "horizontal");
    relaunch(680, 1024);
    list = TestList::create();
    screen->addChild(list);
    // Filled directly, because makeList would already have run the 0.5 s. Twelve items overflow
    // the area in both directions, so the two end offsets differ.
    list->fill(12, dir);
    TableView* table = list->getTableView();
    // The two directions run opposite ways: a vertical table goes from its maximum to its minimum
    // offset, a horizontal one from minimum to maximum.
    Vec2 from = dir == LIST_VERTICAL ? table->maxContainerOffset() : table->minContainerOffset();
    Vec2 to = dir == LIST_VERTICAL ? table->minContainerOffset() : table->maxContainerOffset();
    ASSERT_NE(from, to);
    EXPECT_EQ(from, table->contentOffset());
    run(0.25);
    Vec2 mid = table->contentOffset();
    // Halfway through the time the offset is within a point of the halfway mark, as a steady speed
    // gives.
    EXPECT_NEAR((from.x + to.x) * 0.5f, mid.x, 1.0);
    EXPECT_NEAR((from.y + to.y) * 0.5f, mid.y, 1.0);
    run(0.25);
    EXPECT_EQ(to, table->contentOffset());
  }
}

TEST_F(ListTest, TheListTakesATouchOnlyWhileNothingLiesOverItsScreen) {
  struct Case {
    const char* what;
    std::function<Catcher*(Node* screen)> cover;
    bool listTakes;
  };
  const Case cases[] = {
      {"nothing", [](Node*) -> Catcher* { return nullptr; }, true},
      {"a view of the same screen drawn above the list",
       [](Node* s) {
         Catcher* c = Catcher::create();
         s->addChild(c);
         return c;
       },
       true},
      {"a dialog on the dialog layer",
       [](Node*) {
         Catcher* c = Catcher::create();
         RuvoUiLayer::getInstance()->addChild(c);
         return c;
       },
       false},
      {"a hidden dialog",
       [](Node*) {
         Catcher* c = Catcher::create();
         RuvoUiLayer::getInstance()->addChild(c);
         c->setVisible(false);
         return c;
       },
       true},
      {"a mini-game laid over the screen",
       [](Node*) {
         Catcher* c = Catcher::create();
         RuvoMainLayer::getInstance()->addChild(c);
         return c;
       },
       false},
      {"the screenshot dialog on the effect layer",
       [](Node*) {
         Catcher* c = Catcher::create();
         RuvoEffectLayer::getInstance()->addChild(c);
         return c;
       },
       false},
      {"particles and stars on the effect layer",
       [](Node*) {
         RuvoEffectLayer::getInstance()->addChild(Sprite::create("kit/float.png"));
         return nullptr;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    relaunch(680, 1024);
    locks.locked.insert({"kit", 4});
    makeList(4);
    Catcher* cover = c.cover(screen);
    frames(1);
    tap(list->cellCentre(1));
    tap(list->cellCentre(3));
    EXPECT_EQ(c.listTakes ? std::vector<int>{2} : std::vector<int>{}, TestIcon::clicks);
    EXPECT_EQ(c.listTakes ? 1u : 0u, locks.opened.size()) << "a locked item under a dialog opens no second dialog";
    if (cover) {
      EXPECT_EQ(c.listTakes ? 0 : 2, cover->touches)
          << (c.listTakes ? "the list comes first" : "what lies above gets the taps");
    }
    TestIcon::clicks.clear();
    locks.opened.clear();
    locks.locked.clear();
  }
}

TEST_F(ListTest, RebuildingUnderARestingFingerForgetsTheTouchedIcon) {
  makeList(3);
  Vec2 start = list->cellCentre(1);
  down(start);
  ASSERT_EQ(list->icon(1), list->getTouchedIcon());
  // Replaces the icons while the finger still rests on one of the old ones. The list has to drop
  // its touched icon here, or the later pull would act on an icon that has gone.
  list->fill(3);
  EXPECT_EQ(nullptr, list->getTouchedIcon());
  frames(1);
  EXPECT_EQ(3, TestIcon::alive) << "the old icons are gone";
  // 80 points is over the drag-out limit, so a remembered icon would produce a "began" event.
  slide(start, start + Vec2(80, 0));
  up(start + Vec2(80, 0));
  EXPECT_TRUE(list->events.empty()) << "no drag-out of a forgotten icon";
  EXPECT_TRUE(TestIcon::clicks.empty());

  tap(list->cellCentre(1));
  EXPECT_EQ(std::vector<int>{2}, TestIcon::clicks) << "the new table works";
}

TEST_F(ListTest, RebuildingDuringADragOutLetsTheDraggedIconFinish) {
  makeList(3);
  Vec2 start = list->cellCentre(1);
  RuvoListIconView* dragged = list->icon(1);
  down(start);
  slide(start, start + Vec2(80, 0));
  ASSERT_EQ(std::vector<std::string>{"began 2"}, list->events);
  list->fill(3);
  frames(1);
  // Three new icons plus the old one being dragged. The other two old icons are already gone.
  EXPECT_EQ(4, TestIcon::alive) << "the dragged icon is held until the finger lifts";
  slide(start + Vec2(80, 0), start + Vec2(120, 40));
  EXPECT_EQ(Vec2(start.x + 120, start.y + 40), list->getDropingView()->position());
  up(start + Vec2(120, 40));
  EXPECT_EQ((std::vector<std::string>{"began 2", "ended 2"}), list->events);
  // The rebuilt list also has an item numbered 2, so the event text alone can't show which icon
  // ended the drag. Comparing pointers does.
  EXPECT_EQ(dragged, list->endedIcon);
  run(0.5);
  EXPECT_EQ(0, copies());
  frames(1);
  EXPECT_EQ(3, TestIcon::alive);
}

// A cancel during a drag-out runs the normal end, so the copy flies home. A cancel with no drag
// only drops the touch, and the tap that follows still works.
TEST_F(ListTest, CancelledTouchEndsADragOutAndIsNeverATap) {
  makeList(3);
  Vec2 start = list->cellCentre(0);
  down(start);
  slide(start, start + Vec2(80, 0));
  input().touchCancel();
  EXPECT_EQ((std::vector<std::string>{"began 1", "ended 1"}), list->events);
  run(0.5);
  EXPECT_EQ(0, copies()) << "no copy is left to swallow later touches";
  EXPECT_TRUE(list->icon(0)->visible());

  down(list->cellCentre(1));
  input().touchCancel();
  EXPECT_TRUE(TestIcon::clicks.empty());
  tap(list->cellCentre(1));
  EXPECT_EQ(std::vector<int>{2}, TestIcon::clicks);
}

TEST_F(ListTest, AListSceneWithoutItsAreaLogsAndTakesNoTouch) {
  // The scene holds a background but no "quyu" node, so the UI node loads and the table can't be
  // built.
  writeScene("noarea", {sprite("bg", "kit/listbg.png", 600, 512)});
  Catcher* below = Catcher::create();
  screen->addChild(below);
  TestList* l = TestList::create("kit/noarea.csb");
  ASSERT_NE(nullptr, l);
  screen->addChild(l);
  // Capture starts after the list is created, so only what fill causes is counted. One line in all
  // means that the calls fill makes after addIconView log nothing more.
  LogCapture log;
  l->fill(3);
  EXPECT_EQ(1, log.lines());
  EXPECT_TRUE(log.contains("LIST: ")) << log.text();
  EXPECT_TRUE(log.contains("quyu")) << log.text();
  EXPECT_EQ(nullptr, l->getTableView());
  tap(Vec2(600, 500));
  // The catcher was added before the list and so lies beneath it. Its one touch shows that a list
  // without a table lets the tap through.
  EXPECT_EQ(1, below->touches);
}
