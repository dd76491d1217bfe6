// A scroll view of cells laid out in one column (vertical) or one row
// (horizontal), filled on demand from a data source.
//
// Layout in the container (y up): cell i is a TableViewCell of the data
// source's size for i, anchored at its lower-left corner. Horizontal: cells
// run left to right from x = 0. Vertical, top-down (the default): cell 0 is
// at the top of the container; bottom-up: cell 0 at the bottom. The
// container is the cells' total length along the scroll direction, at least
// the view's length, and the view's size across it.
//
// Cells exist only while they overlap the view: after every change of the
// offset the table asks the data source for each newly visible index and
// removes (without clean-up, so their content keeps its actions) the cells
// that left. A data source may return the cell it made before for an index
// (cellAt(index) answers the live one); a returned cell that has another
// parent is taken from it.
//
// Touches (ScrollView's rules, plus): touch-down remembers the cell under
// the finger as the touched cell (null between cells). A drag (a move beyond
// the scroll view's threshold) forgets it. On release the delegate hears
// cellTouched exactly when a touched cell is still remembered, no drag
// happened, and the finger is over that same cell. clearTouchedCell() lets
// an owner that drives the table take the touch away, so the release
// reports nothing.
#pragma once
#include <cstddef>
#include <map>
#include <vector>

#include "engine/ScrollView.h"

namespace engine {

class TableView;

class TableViewCell : public Node {
public:
  // Returns a not-yet-owned empty cell, or null.
  static TableViewCell* create();
  // The index the cell shows, or kNoIndex when it is not in a table.
  static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
  std::size_t index() const { return index_; }

private:
  friend class TableView;
  std::size_t index_ = kNoIndex;
};

class TableViewDataSource {
public:
  virtual ~TableViewDataSource() = default;
  // Size of cell i (negative or non-finite sides count as 0).
  virtual Size cellSize(TableView* table, std::size_t index) = 0;
  // The cell for index i: a new not-yet-owned cell, or the table's live one
  // (table->cellAt(i)). Null leaves a gap.
  virtual TableViewCell* cellAt(TableView* table, std::size_t index) = 0;
  virtual std::size_t cellCount(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
  // A tap on a cell (see the touch rules above).
  virtual void cellTouched(TableView* table, TableViewCell* cell) {
    (void)table;
    (void)cell;
  }
};

class TableView : public ScrollView {
public:
  enum class FillOrder { TopDown, BottomUp };
  // More cells than this are taken as a broken data source.
  static constexpr std::size_t kMaxCells = 100000;

  // A vertical, top-down table of that view size. The data source is not
  // owned (it must outlive the table or be reset). Call reload() to fill it.
  // Returns a not-yet-owned table, or null.
  static TableView* create(TableViewDataSource* source, Size viewSize);

  void setDataSource(TableViewDataSource* source) { source_ = source; }
  TableViewDataSource* dataSource() const { return source_; }
  // Not owned; also the scroll delegate.
  void setDelegate(TableViewDelegate* delegate);
  TableViewDelegate* delegate() const { return tableDelegate_; }
  void setFillOrder(FillOrder order) { fillOrder_ = order; }
  FillOrder fillOrder() const { return fillOrder_; }

  // Forgets every cell, asks the data source again for the count and sizes,
  // and shows the start: the top (top-down), the bottom (bottom-up) or the
  // left end (horizontal). The touched cell is forgotten.
  void reload();

  std::size_t cellCount() const { return sizes_.size(); }
  // The live cell of index i, or null (not visible, or never made).
  TableViewCell* cellAt(std::size_t index) const;
  // Where cell i lies in the container (y up).
  Rect cellRect(std::size_t index) const;
  // The live cell under a world point, or null.
  TableViewCell* cellAtPoint(Vec2 worldPoint) const;
  // Live cells, by index.
  const std::map<std::size_t, TableViewCell*>& liveCells() const { return live_; }

  // The cell under the finger when the current touch began (null after a
  // drag, after clearTouchedCell, or between cells).
  TableViewCell* touchedCell() const { return touched_.get(); }
  void clearTouchedCell() { touched_.reset(); }

  bool touchBegan(Touch& touch) override;
  void touchMoved(Touch& touch) override;
  void touchEnded(Touch& touch) override;
  void touchCancelled(Touch& touch) override;

protected:
  ~TableView() override;
  void offsetChanged() override;

private:
  void layoutCells();
  void removeCell(std::size_t index);

  TableViewDataSource* source_ = nullptr;
  TableViewDelegate* tableDelegate_ = nullptr;
  FillOrder fillOrder_ = FillOrder::TopDown;
  std::vector<Size> sizes_;
  std::vector<float> starts_;  // along the scroll direction, from cell 0's end
  float total_ = 0;
  // Each retained here too: a cell that others take out of the container
  // stays valid until the next layout finds it gone and asks again.
  std::map<std::size_t, TableViewCell*> live_;
  Strong<TableViewCell> touched_;
  bool laying_ = false;
};

}  // namespace engine
