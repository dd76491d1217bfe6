// Scroll view and table view: layout and offsets, taps against drags, the
// touched cell, an owner that forwards touches, deceleration, bounce,
// animated offsets and clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/ColorLayer.h"
#include "engine/Log.h"
#include "engine/TableView.h"
#include "test_widgets_support.h"

using namespace engine;
using namespace widgets_test;

namespace {

// Cells of fixed sizes; remembers what it was asked and what was tapped.
struct Cells : TableViewDataSource, TableViewDelegate {
  std::vector<Size> sizes;
  std::set<std::size_t> gaps;  // indices without a cell
  std::vector<std::size_t> asked;
  std::vector<std::size_t> tapped;
  int scrolls = 0;
  std::function<void(TableViewCell*, std::size_t)> decorate;

  Size cellSize(TableView*, std::size_t i) override { return sizes[i]; }
  std::size_t cellCount(TableView*) override { return sizes.size(); }
  TableViewCell* cellAt(TableView* table, std::size_t i) override {
    asked.push_back(i);
    if (gaps.count(i)) return nullptr;
    if (TableViewCell* live = table->cellAt(i)) return live;
    TableViewCell* cell = TableViewCell::create();
    if (decorate) decorate(cell, i);
    return cell;
  }
  void cellTouched(TableView*, TableViewCell* cell) override { tapped.push_back(cell->index()); }
  void didScroll(ScrollView*) override { ++scrolls; }
};

std::set<std::size_t> live(const TableView* t) {
  std::set<std::size_t> s;
  for (const auto& e : t->liveCells()) s.insert(e.first);
  return s;
}

class TableTest : public SceneTest {
protected:
  // A vertical, top-down table of ten 100 x 100 cells, 100 x 300 on screen
  // with its lower-left corner at (50, 50): the container is 1000 tall.
  void SetUp() override {
    SceneTest::SetUp();
    cells.sizes.assign(10, Size(100, 100));
    table = TableView::create(&cells, {100, 300});
    ASSERT_NE(table, nullptr);
    table->setDelegate(&cells);
    table->setPosition(50, 50);
    scene->addChild(table);
    table->reload();
  }
  // The world point at the middle of cell i as it is shown now.
  Vec2 middleOf(std::size_t i) {
    Rect r = table->cellRect(i);
    return table->container()->toWorld({r.midX(), r.midY()});
  }
  void tap(Vec2 p) {
    input().touchDown(p);
    input().touchUp(p);
  }
  // A finger path from `from` by `by` in `steps` equal moves, then release.
  void drag(Vec2 from, Vec2 by, int steps, bool release = true) {
    input().touchDown(from);
    for (int i = 1; i <= steps; ++i) input().touchMove(from + by * (static_cast<float>(i) / steps));
    if (release) input().touchUp(from + by);
  }
  Cells cells;
  TableView* table = nullptr;
};

TEST_F(TableTest, ReloadShowsTheTopAndOffsetsStayWithinTheirLimits) {
  EXPECT_EQ(table->containerSize(), Size(100, 1000));
  EXPECT_EQ(table->minContainerOffset(), Vec2(0, -700));
  EXPECT_EQ(table->maxContainerOffset(), Vec2(0, 0));
  EXPECT_EQ(table->contentOffset(), Vec2(0, -700)) << "top-down fill shows cell 0 first";
  EXPECT_EQ(live(table), (std::set<std::size_t>{0, 1, 2}));
  EXPECT_EQ(table->cellAt(0)->index(), 0u);
  // Cell 0 fills the top of the view.
  EXPECT_EQ(table->cellAt(0)->toWorld({0, 0}), Vec2(50, 250));
  EXPECT_EQ(table->cellAt(0)->contentSize(), Size(100, 100));

  const struct {
    Vec2 set;
    Vec2 offset;
    std::set<std::size_t> shown;
  } cases[] = {
      {{0, -650}, {0, -650}, {0, 1, 2, 3}},  // half of cell 3 peeks in at the bottom
      {{0, -400}, {0, -400}, {3, 4, 5}},    {{0, 0}, {0, 0}, {7, 8, 9}},
      {{0, 250}, {0, 0}, {7, 8, 9}},       // beyond the maximum: clamped
      {{0, -5000}, {0, -700}, {0, 1, 2}},  // beyond the minimum: clamped
      {{35, -400}, {0, -400}, {3, 4, 5}},  // a vertical table never moves sideways
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "set " << c.set.x << ", " << c.set.y);
    int before = cells.scrolls;
    table->setContentOffset(c.set);
    EXPECT_EQ(table->contentOffset(), c.offset);
    EXPECT_EQ(live(table), c.shown);
    if (table->contentOffset() != c.offset) continue;
    EXPECT_LE(cells.scrolls - before, 1) << "one notification per change";
  }
  EXPECT_GE(cells.scrolls, 4);
}

TEST_F(TableTest, FillOrdersAndDirectionsPlaceCellZeroAtTheStart) {
  const struct {
    const char* what;
    ScrollView::Direction direction;
    TableView::FillOrder order;
    std::size_t count;
    Vec2 cellZeroAt;  // lower-left corner in the window
    Vec2 offset;
  } cases[] = {
      {"top-down, few cells", ScrollView::Direction::Vertical, TableView::FillOrder::TopDown, 2, {50, 250}, {0, 0}},
      {"bottom-up", ScrollView::Direction::Vertical, TableView::FillOrder::BottomUp, 10, {50, 50}, {0, 0}},
      {"horizontal", ScrollView::Direction::Horizontal, TableView::FillOrder::TopDown, 10, {50, 50}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cells.sizes.assign(c.count, Size(100, 100));
    table->setDirection(c.direction);
    table->setFillOrder(c.order);
    if (c.direction == ScrollView::Direction::Horizontal) table->setViewSize({300, 100});
    table->reload();
    EXPECT_EQ(table->contentOffset(), c.offset);
    ASSERT_NE(table->cellAt(0), nullptr);
    EXPECT_EQ(table->cellAt(0)->toWorld({0, 0}), c.cellZeroAt);
    ASSERT_NE(table->cellAt(1), nullptr);
  }
  // Horizontal: cells run to the right, the far end at the minimum offset.
  table->setContentOffset({-700, 0});
  EXPECT_EQ(live(table), (std::set<std::size_t>{7, 8, 9}));
  EXPECT_EQ(table->cellAt(9)->toWorld({0, 0}), Vec2(250, 50));
}

TEST_F(TableTest, TapIsReportedOnlyWhenTheFingerEndsOnTheCellItBeganOnWithoutADrag) {
  cells.gaps = {1};
  table->reload();
  const Vec2 c0 = middleOf(0), c2 = middleOf(2);
  const Vec2 c1 = table->container()->toWorld({50, table->cellRect(1).midY()});
  const struct {
    const char* what;
    std::function<void()> gesture;
    std::vector<std::size_t> tapped;
  } cases[] = {
      {"tap", [&] { tap(c0); }, {0}},
      // clang-format off
      {"wiggle within the threshold", [&] { drag(c0, {6, -6}, 3); }, {0}},
      {"drag away and back", [&] { drag(c0, {0, 60}, 6); input().touchMove(c0); input().touchUp(c0); }, {}},
      {"sideways drag", [&] { drag(c2, {40, 0}, 4); }, {}},
      // clang-format on
      {"on a gap without a cell", [&] { tap(c1); }, {}},
      {"cancelled",
       [&] {
         input().touchDown(c0);
         input().touchCancel();
       },
       {}},
      {"outside the view",
       [&] {
         tap({20, 100});
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cells.tapped.clear();
    table->setContentOffset(table->minContainerOffset());
    c.gesture();
    EXPECT_EQ(cells.tapped, c.tapped);
    EXPECT_EQ(table->touchedCell(), nullptr) << "forgotten once the touch is over";
    frames(120);  // let any momentum die down
  }
}

TEST_F(TableTest, FingerEndingOnAnotherCellWithoutADragIsNoTap) {
  // Down 2 points above the border of cells 0 and 1, up 2 points below it.
  Vec2 border = table->container()->toWorld({50, table->cellRect(0).minY()});
  input().touchDown(border + Vec2(0, 2));
  EXPECT_EQ(table->touchedCell(), table->cellAt(0));
  input().touchMove(border - Vec2(0, 2));
  EXPECT_FALSE(table->dragging());
  input().touchUp(border - Vec2(0, 2));
  EXPECT_TRUE(cells.tapped.empty());
}

TEST_F(TableTest, ClearedTouchedCellIsNotReported) {
  input().touchDown(middleOf(1));
  ASSERT_NE(table->touchedCell(), nullptr);
  EXPECT_EQ(table->touchedCell()->index(), 1u);
  table->clearTouchedCell();
  EXPECT_EQ(table->touchedCell(), nullptr);
  input().touchUp(middleOf(1));
  EXPECT_TRUE(cells.tapped.empty());
  tap(middleOf(1));
  EXPECT_EQ(cells.tapped, (std::vector<std::size_t>{1})) << "the next touch is a tap again";
}

// An owner that forwards touches may lose the end of one (its listener went
// away): the next touch-down is a new touch, wherever it lands.
TEST_F(TableTest, NewTouchForgetsTheCellOfAnUnfinishedOne) {
  table->setTouchEnabled(false);
  Touch onCell;
  onCell.location = onCell.startLocation = middleOf(1);
  ASSERT_TRUE(table->touchBegan(onCell));
  ASSERT_NE(table->touchedCell(), nullptr);
  Touch outside;
  outside.location = outside.startLocation = Vec2(20, 100);
  EXPECT_FALSE(table->touchBegan(outside));
  EXPECT_EQ(table->touchedCell(), nullptr) << "a touch that began outside the view touched no cell";
  EXPECT_FALSE(table->touching());
}

// An owner that listens at fixed priority -1 and drives the table's hooks
// itself: a sideways pull beyond 60 points takes the touch from the table.
TEST_F(TableTest, OwnerThatForwardsTouchesDrivesTheTable) {
  table->setTouchEnabled(false);
  bool pulling = false;
  int pulls = 0;
  Vec2 start;
  TouchListener* owner = TouchListener::create();
  owner->swallow = true;
  owner->onBegan = [&](Touch& t) {
    if (!table->touchBegan(t)) return false;
    start = t.location;
    pulling = false;
    return true;
  };
  owner->onMoved = [&](Touch& t) {
    if (pulling) return;
    if (std::fabs(t.location.x - start.x) > 60 && table->touchedCell()) {
      table->clearTouchedCell();
      table->touchEnded(t);
      pulling = true;
      ++pulls;
      return;
    }
    table->touchMoved(t);
  };
  owner->onEnded = [&](Touch& t) {
    if (!pulling) table->touchEnded(t);
  };
  owner->onCancelled = [&](Touch& t) {
    if (!pulling) table->touchCancelled(t);
  };
  input().addTouchListener(owner, -1);

  tap(middleOf(2));
  EXPECT_EQ(cells.tapped, (std::vector<std::size_t>{2})) << "a forwarded tap is reported";

  cells.tapped.clear();
  const Vec2 offsetBefore = table->contentOffset();
  drag(middleOf(1), {61, 0}, 1);
  EXPECT_EQ(pulls, 1);
  EXPECT_TRUE(cells.tapped.empty()) << "a pulled-out touch is no tap";
  EXPECT_FALSE(table->touching()) << "the table's touch was ended";
  frames(30);
  EXPECT_EQ(table->contentOffset(), offsetBefore);

  cells.tapped.clear();
  drag(middleOf(1), {60, 0}, 1);  // not beyond 60: the table keeps the touch
  EXPECT_EQ(pulls, 1);
  EXPECT_TRUE(cells.tapped.empty()) << "60 points sideways is still a drag, not a tap";

  // A touch outside the table is not claimed by the owner either.
  int belowTouches = 0;
  TouchListener* below = TouchListener::create();
  below->onBegan = [&](Touch&) { return ++belowTouches > 0; };
  input().addTouchListener(below, 5);
  tap({10, 10});
  EXPECT_EQ(belowTouches, 1);
}

// ---- scrolling ----

TEST_F(TableTest, DragScrollsThenDeceleratesWithinTheLimits) {
  table->setContentOffset({0, -400});
  // Finger up by 60 (and sideways by 15) in six steps: the first step is
  // already beyond the drag threshold.
  drag(middleOf(4), {15, 60}, 6, false);
  EXPECT_TRUE(table->dragging());
  EXPECT_EQ(table->contentOffset(), Vec2(0, -340)) << "the content follows the finger, vertically only";
  input().touchUp(middleOf(4) + Vec2(15, 60));
  EXPECT_TRUE(table->scrolling());
  frames(1);
  EXPECT_NEAR(table->contentOffset().y, -330, 1e-3) << "the last step's speed carries on";
  float last = table->contentOffset().y;
  int frameCount = 0;
  while (table->scrolling() && frameCount < 600) {
    frames(1);
    ++frameCount;
    EXPECT_GE(table->contentOffset().y, last) << "slowing down, never turning back";
    last = table->contentOffset().y;
  }
  EXPECT_FALSE(table->scrolling());
  EXPECT_LT(frameCount, 120);
  EXPECT_GT(last, -330);
  EXPECT_LE(last, 0);
  // The cells follow: the one under the view's middle is where the offset
  // says it must be.
  const Vec2 viewMiddle(100, 200);
  const float middleInContainer = -table->contentOffset().y + 150;
  const std::size_t expected = static_cast<std::size_t>((1000 - middleInContainer) / 100);
  ASSERT_NE(table->cellAtPoint(viewMiddle), nullptr);
  EXPECT_EQ(table->cellAtPoint(viewMiddle)->index(), expected);
}

TEST_F(TableTest, DragBeyondALimitBouncesBack) {
  const struct {
    bool bounceable;
    float peakAbove;  // how far past the maximum the content follows
  } cases[] = {{true, 45}, {false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bounceable ? "bounceable" : "stiff");
    table->setBounceable(c.bounceable);
    table->setContentOffset({0, -50});
    // The drag starts with the second step (20 points), reaches the limit
    // after 50 points at full speed, then follows the last 90 at half speed.
    drag(middleOf(8), {0, 140}, 14, false);
    EXPECT_NEAR(table->contentOffset().y, c.peakAbove, 5);
    input().touchUp(middleOf(8) + Vec2(0, 140));
    frames(120);
    EXPECT_FALSE(table->scrolling());
    EXPECT_EQ(table->contentOffset(), Vec2(0, 0)) << "back at the maximum";
  }
}

// However the finger's path is cut into move events, the content follows
// it at full speed up to the limit and at half speed beyond it: from 50
// below the maximum, a finger 140 points up takes it 90 / 2 = 45 beyond.
TEST_F(TableTest, MoveThatCrossesALimitIsHalvedOnlyBeyondIt) {
  const struct {
    int moves;
    float peakAbove;
  } cases[] = {{1, 45}, {7, 45}, {14, 45}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.moves << " moves");
    table->setContentOffset({0, -50});
    const Vec2 from = middleOf(8);
    drag(from, {0, 140}, c.moves, false);
    ASSERT_TRUE(table->dragging());
    EXPECT_NEAR(table->contentOffset().y, c.peakAbove, 1e-3);
    input().touchUp(from + Vec2(0, 140));
    frames(120);
  }
  // Coming back in one move: half speed while beyond, full speed inside
  // (45 beyond, finger 100 down: 90 of it bring the content back to the
  // limit, the last 10 move it 10 inside).
  table->setContentOffset({0, -50});
  const Vec2 from = middleOf(8);
  drag(from, {0, 140}, 1, false);
  input().touchMove(from + Vec2(0, 40));
  EXPECT_NEAR(table->contentOffset().y, -10, 1e-3);
  input().touchUp(from + Vec2(0, 40));
}

TEST_F(TableTest, AnimatedOffsetMovesLinearlyOverItsDuration) {
  table->setContentOffset(table->maxContainerOffset());
  int before = cells.scrolls;
  table->setContentOffset(table->minContainerOffset(), 0.5f);
  EXPECT_EQ(table->contentOffset(), Vec2(0, 0)) << "nothing moves before time passes";
  frames(15);
  EXPECT_NEAR(table->contentOffset().y, -350, 1e-2);
  EXPECT_TRUE(table->scrolling());
  frames(15);
  EXPECT_EQ(table->contentOffset(), Vec2(0, -700));
  EXPECT_FALSE(table->scrolling());
  EXPECT_EQ(cells.scrolls - before, 30) << "the delegate hears every step";
  EXPECT_EQ(live(table), (std::set<std::size_t>{0, 1, 2}));

  // A touch stops an animation where it is.
  table->setContentOffset({0, 0}, 1.0f);
  frames(30);
  input().touchDown({100, 200});  // the view's middle
  Vec2 stopped = table->contentOffset();
  frames(30);
  EXPECT_EQ(table->contentOffset(), stopped);
  input().touchUp({0, 0});
}

TEST_F(TableTest, CellsComeAndGoAsTheyScrollInAndOut) {
  cells.asked.clear();
  table->setContentOffset({0, 0});
  EXPECT_EQ(live(table), (std::set<std::size_t>{7, 8, 9}));
  EXPECT_EQ(table->container()->childCount(), 3u) << "cells that left the view are gone";
  TableViewCell* back = nullptr;
  table->setContentOffset({0, -700});
  back = table->cellAt(0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->index(), 0u);
  EXPECT_EQ(back->parent(), table->container());
  // Every index became visible again and was asked for once.
  std::multiset<std::size_t> asked(cells.asked.begin(), cells.asked.end());
  for (std::size_t i : {0u, 1u, 2u, 7u, 8u, 9u}) EXPECT_EQ(asked.count(i), 1u) << "index " << i;
}

// Cells that leave the container behind the table's back: a tapped cell
// that removes itself, and a container emptied by its owner. The table must
// neither touch the cells it no longer shows nor keep a gap where they were.
TEST_F(TableTest, CellsRemovedByOthersAreAskedForAgain) {
  struct SelfRemoving : Cells {
    void cellTouched(TableView* t, TableViewCell* cell) override {
      Cells::cellTouched(t, cell);
      cell->removeFromParent();
    }
  } removing;
  removing.sizes = cells.sizes;
  const struct {
    const char* what;
    std::function<void()> removeCells;
    std::vector<std::size_t> gone;
  } cases[] = {
      {"a tapped cell removes itself", [&] { tap(middleOf(1)); }, {1}},
      {"the owner empties the container", [&] { table->container()->removeAllChildren(); }, {0, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    table->setDataSource(&removing);
    table->setDelegate(&removing);
    table->reload();
    c.removeCells();
    ReleasePool::instance().drain();  // nobody else holds the removed cells
    removing.asked.clear();
    table->setContentOffset({0, -690});  // a small scroll: the same cells overlap the view
    for (std::size_t i : c.gone) {
      ASSERT_NE(table->cellAt(i), nullptr) << "index " << i;
      EXPECT_EQ(table->cellAt(i)->parent(), table->container()) << "index " << i;
      EXPECT_EQ(std::count(removing.asked.begin(), removing.asked.end(), i), 1) << "index " << i;
    }
    EXPECT_EQ(table->container()->childCount(), live(table).size());
    table->setContentOffset({0, 0});  // everything scrolls out, and back in
    table->setContentOffset({0, -700});
    EXPECT_EQ(live(table), (std::set<std::size_t>{0, 1, 2}));
    EXPECT_EQ(table->container()->childCount(), 3u);
  }
  table->setDataSource(&cells);  // `removing` goes before the fixture's table
  table->setDelegate(&cells);
}

TEST_F(TableTest, BrokenDataSourceIsContained) {
  struct Huge : TableViewDataSource {
    Size cellSize(TableView*, std::size_t i) override { return i % 2 ? Size(-5, NAN) : Size(100, 50); }
    std::size_t cellCount(TableView*) override { return static_cast<std::size_t>(1) << 40; }
    TableViewCell* cellAt(TableView*, std::size_t) override { return TableViewCell::create(); }
  } huge;
  LogCapture log;
  table->setDataSource(&huge);
  table->reload();
  EXPECT_EQ(log.lines(), 1) << log.text();
  EXPECT_TRUE(log.contains("TABLE:")) << log.text();
  EXPECT_EQ(table->cellCount(), TableView::kMaxCells);
  EXPECT_EQ(table->containerSize().height, 50.0f * TableView::kMaxCells / 2);
  EXPECT_LE(table->liveCells().size(), 7u);
  table->setDataSource(nullptr);
  table->reload();
  EXPECT_EQ(table->cellCount(), 0u);
  EXPECT_TRUE(table->liveCells().empty());
}

// ---- clipping ----

class TableDrawTest : public DrawTest {};

TEST_F(TableDrawTest, DrawsOnlyInsideTheViewRectangle) {
  Cells cells;
  cells.sizes.assign(4, Size(20, 20));
  cells.decorate = [](TableViewCell* cell, std::size_t) {
    cell->addChild(ColorLayer::create(Color4B(0, 255, 0, 255), Size(40, 40)));  // larger than the cell
  };
  TableView* table = TableView::create(&cells, {20, 30});
  table->setPosition(20, 20);  // the view spans 20..40 x 20..50
  scene->addChild(table);
  table->reload();
  frame();
  EXPECT_GT(static_cast<int>(at(30, 45).g), 200) << "inside the view";
  EXPECT_LT(static_cast<int>(at(45, 45).g), 20) << "right of the view: clipped";
  EXPECT_LT(static_cast<int>(at(30, 55).g), 20) << "above the view";
  EXPECT_LT(static_cast<int>(at(30, 15).g), 20) << "below the view";
  table->setClipping(false);
  frame();
  EXPECT_GT(static_cast<int>(at(45, 45).g), 200) << "without clipping the cell shows in full";
}

}  // namespace
