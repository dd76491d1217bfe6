/*
 * Shows a scrolling list while holding cells just for the part in view. reload() asks the data
 * source for the sizes, caches them with running start positions, resizes the container and picks
 * the starting offset. Each offset change then reaches layoutCells(), which compares the visible
 * span with the cells in live_, drops those outside it and requests the missing ones. create()
 * asks for no sizes, so a new table stays empty until reload() runs. A touch is remembered as a
 * cell and reported if it ends on that cell without a drag.
 */
#include "engine/TableView.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/Log.h"

namespace engine {
namespace {
// NaN, infinite and negative lengths become 0, so starts_ never decreases and the binary search in
// layoutCells() stays valid.
float side(float v) { return std::isfinite(v) && v > 0 ? v : 0; }
}  // namespace

TableViewCell* TableViewCell::create() { return makeObject<TableViewCell>(); }

TableView* TableView::create(TableViewDataSource* source, Size viewSize) {
  TableView* t = makeObject<TableView>();
  if (!t) return nullptr;
  t->source_ = source;
  t->setViewSize(viewSize);
  t->setContainerSize(viewSize);
  return t;
}

TableView::~TableView() {
  // Gives back the reference layoutCells() took on each cell.
  for (auto& entry : live_) entry.second->release();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
  tableDelegate_ = delegate;
  ScrollView::setDelegate(delegate);
}

Rect TableView::cellRect(std::size_t i) const {
  if (i >= sizes_.size()) return {};
  const Size s = sizes_[i];
  if (direction() == Direction::Horizontal) return {starts_[i], 0, s.width, s.height};
  if (fillOrder_ == FillOrder::BottomUp) return {0, starts_[i], s.width, s.height};
  const float top = containerSize().height;
  // Starts count down from the top while y grows upward. In a container 1320 high, cell 0 of
  // height 110 gets y = 1320 - 0 - 110 = 1210 and cell 1 gets 1100.
  return {0, top - starts_[i] - s.height, s.width, s.height};
}

TableViewCell* TableView::cellAt(std::size_t index) const {
  auto it = live_.find(index);
  return it == live_.end() ? nullptr : it->second;
}

TableViewCell* TableView::cellAtPoint(Vec2 worldPoint) const {
  Vec2 p = container()->toLocal(worldPoint);
  if (!p.valid()) return nullptr;
  for (const auto& entry : live_) {
    if (cellRect(entry.first).contains(p)) return entry.second;
  }
  return nullptr;
}

void TableView::removeCell(std::size_t index) {
  auto it = live_.find(index);
  if (it == live_.end()) return;
  TableViewCell* cell = it->second;
  // The entry leaves live_ before the calls below, so code they run can no longer find this cell
  // by its index.
  live_.erase(it);
  cell->index_ = TableViewCell::kNoIndex;
  // Without clean-up: what the cell shows may be shown again in a new cell.
  if (cell->parent() == container()) container()->removeChild(cell, false);
  cell->release();
}

void TableView::reload() {
  while (!live_.empty()) removeCell(live_.begin()->first);
  touched_.reset();
  std::size_t n = source_ ? source_->cellCount(this) : 0;
  if (n > kMaxCells) {
    logf("TABLE", "the data source reports %zu cells; showing the first %zu", n, kMaxCells);
    n = kMaxCells;
  }
  const bool horizontal = direction() == Direction::Horizontal;
  sizes_.assign(n, Size());
  starts_.assign(n, 0);
  total_ = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Size s = source_->cellSize(this, i);
    sizes_[i] = {side(s.width), side(s.height)};
    // Heights of 110, 110 and 110 give starts of 0, 110 and 220 and a total of 330.
    starts_[i] = total_;
    total_ += horizontal ? sizes_[i].width : sizes_[i].height;
  }
  const Size view = viewSize();
  laying_ = true;  // no cells for a half-made layout
  if (horizontal) {
    setContainerSize({std::max(total_, view.width), view.height});
  } else {
    setContainerSize({view.width, std::max(total_, view.height)});
  }
  laying_ = false;
  // Cell 0 sits at the container's origin when horizontal or bottom-up, but at its top edge
  // otherwise, hence the opposite ends of the offset range.
  Vec2 start = (horizontal || fillOrder_ == FillOrder::BottomUp) ? maxContainerOffset() : minContainerOffset();
  Vec2 before = contentOffset();
  setContentOffset(start);
  if (contentOffset() == before) layoutCells();  // no offset change: lay out anyway
}

void TableView::offsetChanged() { layoutCells(); }

void TableView::layoutCells() {
  // A call arriving during a layout is dropped, not queued, so live_ can't change under the loops
  // below.
  if (laying_ || !source_) return;
  laying_ = true;
  const bool horizontal = direction() == Direction::Horizontal;
  const Vec2 offset = contentOffset();
  const Size view = viewSize();
  // The view's span in the container, along the scroll direction and
  // measured from cell 0's end.
  float a, b;
  if (horizontal) {
    a = -offset.x;
    b = a + view.width;
  } else if (fillOrder_ == FillOrder::BottomUp) {
    a = -offset.y;
    b = a + view.height;
  } else {
    const float top = containerSize().height;
    const float visibleTop = -offset.y + view.height;
    // With a container 1320 high, a view of 580 and offset -570, visibleTop is 1150, so the span
    // runs from 170 to 750. Cells of 110 then give indices 1 to 6.
    a = top - visibleTop;
    b = a + view.height;
  }
  std::set<std::size_t> wanted;
  const std::size_t n = sizes_.size();
  // starts_ is ascending: skip to the first cell that ends after a.
  std::size_t lo = 0, hi = n;
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    float len = horizontal ? sizes_[mid].width : sizes_[mid].height;
    if (starts_[mid] + len > a) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  for (std::size_t i = lo; i < n && starts_[i] < b; ++i) {
    float len = horizontal ? sizes_[i].width : sizes_[i].height;
    if (len > 0 && starts_[i] + len > a) wanted.insert(i);
  }

  // Collected first, because removeCell() erases from live_ and would invalidate the iterator of
  // the loop.
  std::vector<std::size_t> leaving;
  for (const auto& entry : live_) {
    // A cell taken out of the container by someone else leaves too, so its
    // index is asked for again.
    if (!wanted.count(entry.first) || entry.second->parent() != container()) leaving.push_back(entry.first);
  }
  for (std::size_t i : leaving) removeCell(i);

  for (std::size_t i : wanted) {
    if (live_.count(i)) continue;
    TableViewCell* cell = source_->cellAt(this, i);
    // An index without a cell stays out of live_, so the next layout asks for it again.
    if (!cell) continue;
    Rect r = cellRect(i);
    if (cell->parent() != container()) {
      // Leaving the old parent may drop the last reference; this one keeps the cell alive until
      // the container has it.
      Strong<TableViewCell> keep(cell);
      cell->removeFromParent(false);
      container()->addChild(cell);
    }
    cell->retain();
    cell->index_ = i;
    // With the anchor at the corner, the position is the rectangle's origin.
    cell->setAnchor({0, 0});
    cell->setContentSize(r.size);
    cell->setPosition(r.origin);
    live_[i] = cell;
  }
  laying_ = false;
}

// ---- touches ----

bool TableView::touchBegan(Touch& touch) {
  // As for the scroll view: a new touch ends whatever the last one left.
  touched_.reset();
  if (!ScrollView::touchBegan(touch)) return false;
  touched_.reset(cellAtPoint(touch.location));
  return true;
}

void TableView::touchMoved(Touch& touch) {
  ScrollView::touchMoved(touch);
  // A drag is never a tap.
  if (dragging()) touched_.reset();
}

void TableView::touchEnded(Touch& touch) {
  if (!touching()) return;
  // The delegate may let go of the table or the cell during the callback; these references keep
  // both alive until it returns.
  Strong<TableView> keep(this);
  Strong<TableViewCell> cell = touched_;
  touched_.reset();
  // Read before the base class ends the touch, which may clear the drag state.
  const bool dragged = dragging();
  ScrollView::touchEnded(touch);
  if (cell && !dragged && tableDelegate_ && cell->parent() == container() && cellAtPoint(touch.location) == cell.get())
    tableDelegate_->cellTouched(this, cell.get());
}

void TableView::touchCancelled(Touch& touch) {
  touched_.reset();
  ScrollView::touchCancelled(touch);
}

}  // namespace engine
